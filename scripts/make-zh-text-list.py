#!/usr/bin/env python3
"""Writes the list of real Chinese texts that the strings benchmark plants
into binary data: lines of the zh_CN translations that Debian packages
install (/usr/share/locale/zh_CN/LC_MESSAGES/*.mo), one text a line, UTF-8.

Run once; the list is committed so the benchmark needs no translations:
  python3 scripts/make-zh-text-list.py > search/tests/data/zh-cn-texts.txt
"""
import glob
import random
import struct
import sys

CATALOGS = "/usr/share/locale/zh_CN/LC_MESSAGES/*.mo"
WANTED = 400
PER_CATALOG = 12  # so no one package's style fills the list


def translations(path):
    """The translated strings of one compiled message catalog."""
    data = open(path, "rb").read()
    order = "<" if struct.unpack("<I", data[:4])[0] == 0x950412DE else ">"
    count, _, table = struct.unpack(order + "3I", data[8:20])
    for i in range(count):
        length, offset = struct.unpack(order + "2I", data[table + 8 * i:table + 8 * i + 8])
        if length == 0:
            continue
        for form in data[offset:offset + length].split(b"\0"):  # plural forms
            try:
                yield form.decode("utf-8")
            except UnicodeDecodeError:
                pass


def usable(line):
    if not any("\u4e00" <= c <= "\u9fff" for c in line):
        return False
    if any(ord(c) < 0x20 and c != "\t" or 0x7F <= ord(c) < 0xA0 for c in line):
        return False
    if not 2 <= len(line) <= 60:
        return False
    try:
        line.encode("gbk")
    except UnicodeEncodeError:
        return False
    return True


def main():
    rng = random.Random(936)
    chosen = set()
    for path in sorted(glob.glob(CATALOGS)):
        lines = sorted({l.strip() for t in translations(path) for l in t.split("\n")})
        lines = [l for l in lines if usable(l) and l not in chosen]
        chosen.update(rng.sample(lines, min(PER_CATALOG, len(lines))))
    if len(chosen) < WANTED:
        sys.exit(f"only {len(chosen)} usable lines under {CATALOGS}")
    for line in sorted(rng.sample(sorted(chosen), WANTED)):
        print(line)


if __name__ == "__main__":
    main()
