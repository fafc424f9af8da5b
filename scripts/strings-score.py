#!/usr/bin/env python3
"""Scores a strings run against the plants of scripts/strings-corpus.py.

  python3 scripts/strings-score.py KIND.plants RUNS [--margins]

RUNS holds one run a line, tab separated: offset (decimal), encoding,
characters, bytes, margin, context, score, text. A planted text counts as found when a run
of its encoding starts at its offset with exactly its characters; every other
run is a false find. Prints, per encoding: planted texts of at least 4
characters, how many were found, and the false finds. With --margins it
prints instead each run's margin and whether it was planted, for choosing
thresholds.
"""
import sys

MIN_COUNTED = 4


def main():
    plants_path, runs_path = sys.argv[1], sys.argv[2]
    margins = "--margins" in sys.argv
    plants = {}
    for line in open(plants_path, encoding="utf-8"):
        at, encoding, length, text = line.rstrip("\n").split("\t", 3)
        plants[(int(at), encoding)] = text
    found, false = set(), {}
    for line in open(runs_path, encoding="utf-8", errors="replace"):
        at, encoding, length, size, margin, context, score, text = line.rstrip("\n").split("\t", 7)
        key = (int(at), encoding)
        planted = plants.get(key)
        hit = planted is not None and planted.replace("\t", " ") == text
        if hit:
            found.add(key)
        else:
            false[encoding] = false.get(encoding, 0) + 1
        if margins:
            print(f"{encoding}\t{int(at) % 2}\t{margin}\t{'plant' if hit else 'false'}\t{context}\t{score}\t{text}")
    if margins:
        return
    for encoding in ("gbk", "utf-16le", "utf-8", "ascii"):
        counted = [k for k, t in plants.items() if k[1] == encoding and len(t) >= MIN_COUNTED]
        hits = sum(1 for k in counted if k in found)
        print(f"{encoding}\t{len(counted)}\t{hits}\t{false.get(encoding, 0)}")


if __name__ == "__main__":
    main()
