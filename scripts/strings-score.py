#!/usr/bin/env python3
"""Scores a strings run against the plants of scripts/strings-corpus.py.

  python3 scripts/strings-score.py KIND.plants RUNS [--margins]

RUNS holds one run a line, tab separated: offset (decimal), encoding,
characters, bytes, margin, context, score, text (as the scanner program
search/bench/text_runs_scan prints them), or the JSON lines of
`morvane-cli strings --json`. A planted text counts as
found when a run of its encoding starts at its offset with exactly its
characters. A run that overlaps no planted text is a false find; one that
overlaps a planted text without being it is neither (the plant is missed).
Prints, per encoding: the planted C strings of at least 4 characters and how
many were found, the same for the bare plants, and the false finds. With
--margins it prints instead each run's margin and whether it was planted, for
choosing thresholds.
"""
import bisect
import json
import sys

MIN_COUNTED = 4
CODECS = {"gbk": "gbk", "utf-16le": "utf-16le", "utf-8": "utf-8"}


def main():
    plants_path, runs_path = sys.argv[1], sys.argv[2]
    margins = "--margins" in sys.argv
    plants = {}
    spans = []
    for line in open(plants_path, encoding="utf-8"):
        at, encoding, length, form, text = line.rstrip("\n").split("\t", 4)
        plants[(int(at), encoding)] = (form, text)
        spans.append((int(at), int(at) + len(text.encode(CODECS[encoding]))))
    spans.sort()
    starts = [s for s, _ in spans]

    def overlaps(at, size):
        k = bisect.bisect_right(starts, at + size - 1) - 1
        return k >= 0 and spans[k][1] > at

    found, false = set(), {}
    for line in open(runs_path, encoding="utf-8", errors="replace"):
        if line.startswith("{"):
            run = json.loads(line)
            at, encoding, text = run["offset"], run["encoding"], run["text"].replace("\t", " ")
            size = len(text.encode(CODECS.get(encoding, "utf-8"), errors="replace"))
            margin = context = score = ""
        else:
            at, encoding, length, size, margin, context, score, text = line.rstrip("\n").split("\t", 7)
        key = (int(at), encoding)
        planted = plants.get(key)
        hit = planted is not None and planted[1].replace("\t", " ") == text
        if hit:
            found.add(key)
        elif not overlaps(int(at), int(size)):
            false[encoding] = false.get(encoding, 0) + 1
        if margins:
            print(f"{encoding}\t{int(at) % 2}\t{margin}\t{'plant' if hit else 'false'}\t{context}\t{score}\t{text}")
    if margins:
        return
    for encoding in ("gbk", "utf-16le", "utf-8", "ascii"):
        counts = []
        for form in ("cstring", "bare"):
            counted = [k for k, (f, t) in plants.items() if k[1] == encoding and f == form and len(t) >= MIN_COUNTED]
            counts += [len(counted), sum(1 for k in counted if k in found)]
        print("\t".join(str(n) for n in [encoding, *counts, false.get(encoding, 0)]))


if __name__ == "__main__":
    main()
