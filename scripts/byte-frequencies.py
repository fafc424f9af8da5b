#!/usr/bin/env python3
# Prints the byte frequency table of search/byte_frequency.cpp: how often each
# byte value occurs in the files given (the 64-bit DLLs of the Wine that
# scripts/setup.sh installs), in parts of 65536, at least 1.
# Usage: scripts/byte-frequencies.py /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/*.dll
import sys

counts = [0] * 256
total = 0
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    for value in range(256):
        counts[value] += data.count(value)
    total += len(data)
parts = [max(1, round(c * 65536 / total)) for c in counts]
for row in range(0, 256, 16):
    print("    " + " ".join(f"{p:5d}," for p in parts[row:row + 16]))
