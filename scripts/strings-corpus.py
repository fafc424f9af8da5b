#!/usr/bin/env python3
"""Builds the strings benchmark's corpus: real Chinese texts planted at known
offsets into three kinds of bytes that hold no text of their own:

  code    the code sections of Wine's Windows DLLs (64- and 32-bit machine code)
  gzip    gzip output of Wine's DLLs
  random  random bytes

Each text of search/tests/data/zh-cn-texts.txt is planted into each kind in
GBK, in UTF-16LE (every other one at an odd offset) and in UTF-8, twice in
each: once as programs keep strings, a zero character before it and one
after (form "cstring"), and once bare, glued to the bytes around it (form
"bare"). Writes KIND.bin and KIND.plants (offset, encoding, characters,
form, text; tab separated) into the output folder.

  python3 scripts/strings-corpus.py OUTDIR [MIB]
"""
import glob
import gzip
import os
import random
import struct
import sys
from itertools import zip_longest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEXTS = os.path.join(ROOT, "search/tests/data/zh-cn-texts.txt")
WINE = ["/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/x86_64-linux-gnu/wine/i386-windows",
        "/usr/lib/i386-linux-gnu/wine/i386-windows"]
CODE_SECTION = 0x20000000  # IMAGE_SCN_MEM_EXECUTE


def wine_dlls():
    """Wine's DLLs, 64- and 32-bit ones taken in turn."""
    folders = [sorted(glob.glob(os.path.join(folder, "*.dll"))) for folder in WINE]
    files = [f for group in zip_longest(*folders) for f in group if f]
    if not files:
        sys.exit("no Wine DLLs under " + ", ".join(WINE) + " (bash scripts/setup.sh installs wine64)")
    return files


def code_sections(path):
    """The raw bytes of a PE file's executable sections, read from its section table."""
    data = open(path, "rb").read()
    if data[:2] != b"MZ" or len(data) < 64:
        return b""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return b""
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    out = []
    for i in range(sections):
        raw_size, raw_at = struct.unpack_from("<II", data, table + 40 * i + 16)
        flags = struct.unpack_from("<I", data, table + 40 * i + 36)[0]
        if flags & CODE_SECTION:
            out.append(data[raw_at:raw_at + raw_size])
    return b"".join(out)


def fill(size, pieces):
    out = bytearray()
    for piece in pieces:
        out += piece
        if len(out) >= size:
            return out[:size]
    sys.exit(f"not enough data for {size} bytes")


def carriers(size):
    rng = random.Random(19)
    dlls = wine_dlls()
    return {
        "code": fill(size, (code_sections(p) for p in dlls)),
        "gzip": fill(size, (gzip.compress(open(p, "rb").read(), 6, mtime=0) for p in dlls)),
        "random": bytearray(rng.randbytes(size)),
    }


def encodings(text):
    return [("gbk", text.encode("gbk"), b"\0", 1), ("utf-16le", text.encode("utf-16le"), b"\0\0", 2),
            ("utf-8", text.encode("utf-8"), b"\0", 1)]


def plant(data, texts, rng):
    """Plants every text in every encoding and form at spread-out offsets; returns the list."""
    jobs = [(t, e, form) for t in texts for e in encodings(t) for form in ("cstring", "bare")]
    rng.shuffle(jobs)
    slot = len(data) // len(jobs)
    plants = []
    for k, (text, (name, body, zero, unit), form) in enumerate(jobs):
        room = slot - len(body) - 2 * len(zero) - 2
        if room <= 0:
            sys.exit("corpus too small for its plants")
        at = k * slot + rng.randrange(room) + len(zero)
        if name == "utf-16le":
            at += (at % 2) ^ (k % 2)  # half at odd offsets
        if form == "cstring":
            data[at - len(zero):at + len(body) + len(zero)] = zero + body + zero
        else:
            data[at:at + len(body)] = body
        plants.append((at, name, len(text), form, text))
    return sorted(plants)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    size = int(sys.argv[2] if len(sys.argv) == 3 else 32) << 20
    os.makedirs(out, exist_ok=True)
    texts = [line.rstrip("\n") for line in open(TEXTS, encoding="utf-8") if line.strip()]
    rng = random.Random(936)
    for kind, data in carriers(size).items():
        plants = plant(data, texts, rng)
        open(os.path.join(out, kind + ".bin"), "wb").write(data)
        with open(os.path.join(out, kind + ".plants"), "w", encoding="utf-8") as f:
            for at, name, length, form, text in plants:
                f.write(f"{at}\t{name}\t{length}\t{form}\t{text}\n")


if __name__ == "__main__":
    main()
