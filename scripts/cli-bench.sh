#!/usr/bin/env bash
# Times morvane-cli against the tools people use today, on the same 64 MiB
# inputs, whole processes, median of 5 runs, with the output to /dev/null and
# to a file; prints the ratios and the program's peak memory.
# Usage: scripts/cli-bench.sh [SIZE_MIB] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-64}
runs=${2:-5}
scripts/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target morvane-cli >/dev/null
cli=$PWD/build/bench/cli/morvane-cli
work=$PWD/build/cli-bench
mkdir -p "$work"
size=$((size_mib << 20))

# Inputs: GBK text (Chinese of GB 2312, ASCII words, line breaks), its hex,
# and signature lines "8B 45 FC ..." that mostly agree.
python3 - "$work" "$size" <<'PY'
import random, sys
work, size = sys.argv[1], int(sys.argv[2])
rng = random.Random(936)
def repeat(chunk, name):
    with open(f"{work}/{name}", "wb") as f:
        left = size
        while left > 0:
            f.write(chunk[:left]); left -= len(chunk[:left])
text = bytearray()
while len(text) < 1 << 20:
    r = rng.random()
    if r < 0.7: text += bytes([rng.randint(0xB0, 0xD6), rng.randint(0xA1, 0xFE)])
    elif r < 0.95: text += rng.choice([b"Morvane ", b"hex ", b"GBK ", b"0x41 ", b"test, "])
    else: text += b"\n"
repeat(bytes(text), "text.gbk")
repeat(bytes(text).hex().upper().encode(), "text.hex")
base = [rng.randrange(256) for _ in range(16)]
lines = bytearray()
while len(lines) < 1 << 20:
    sig = [b if rng.random() < 0.9 else rng.randrange(256) for b in base]
    lines += " ".join(f"{b:02X}" for b in sig).encode() + b"\n"
repeat(bytes(lines), "signatures.txt")
PY
# Cut the text at a whole character, so every converter takes all of it.
python3 - "$work/text.gbk" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
i = 0; n = len(data); last = 0
while i < n:
    last = i
    i += 2 if data[i] >= 0x80 else 1
if i > n: open(path, "wb").write(data[:last])
PY
iconv -f GBK -t UTF-8 "$work/text.gbk" >"$work/text.utf8"

cat >"$work/merge.py" <<'PY'
import sys
pattern = None
for line in sys.stdin.buffer:
    line = line.rstrip(b"\r\n")
    if pattern is None:
        pattern = line
    else:
        pattern = bytes(a if i < len(line) and a == line[i] else 63 for i, a in enumerate(pattern))
sys.stdout.buffer.write(pattern)
PY
cat >"$work/literal.py" <<'PY'
import sys
data = sys.stdin.buffer.read()
sys.stdout.write("{" + ",".join(map(str, data)) + "}" if data else "{")
PY

# Median wall time in seconds of a shell command, run $runs times.
median() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    bash -c "$1"
    end=$(date +%s%N)
    times+=("$(( (end - start) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p" | awk '{ printf "%.3f", $1 / 1e6 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

printf '%-44s %10s %10s %8s %8s\n' "conversion (${size_mib} MiB input)" "ours (s)" "theirs (s)" "ratio" "target"
compare() {
  local name=$1 ours=$2 theirs=$3 target=$4
  local a b
  a=$(median "$ours"); b=$(median "$theirs")
  printf '%-44s %10s %10s %7sx %7sx\n' "$name" "$a" "$b" "$(ratio "$b" "$a")" "$target"
}
out=$work/out
compare "GBK hex vs xxd -p, to /dev/null" "$cli hex --raw $work/text.gbk >/dev/null" "xxd -p $work/text.gbk >/dev/null" 20
compare "GBK hex vs xxd -p, to a file" "$cli hex --raw $work/text.gbk -o $out" "xxd -p $work/text.gbk >$out" 5
compare "decode vs xxd -r -p, to /dev/null" "$cli unhex --raw $work/text.hex >/dev/null" "xxd -r -p $work/text.hex >/dev/null" 10
compare "decode vs xxd -r -p, to a file" "$cli unhex --raw $work/text.hex -o $out" "xxd -r -p $work/text.hex >$out" 3
compare "UTF-16LE hex vs iconv | xxd -p, /dev/null" "$cli hex --raw --encoding utf-16le $work/text.gbk >/dev/null" \
  "iconv -f GBK -t UTF-16LE $work/text.gbk | xxd -p >/dev/null" 3
compare "merge vs Python, to /dev/null" "$cli merge <$work/signatures.txt >/dev/null" \
  "python3 $work/merge.py <$work/signatures.txt >/dev/null" 5
compare "literal vs Python, to /dev/null" "$cli literal --raw $work/text.gbk >/dev/null" \
  "python3 $work/literal.py <$work/text.gbk >/dev/null" 5
compare "GBK hex of UTF-8 text vs xxd -p, /dev/null" "$cli hex <$work/text.utf8 >/dev/null" "xxd -p $work/text.utf8 >/dev/null" -
rm -f "$out"

echo
echo "Peak memory (maximum resident set, KiB):"
peak() { /usr/bin/time -f "%M" bash -c "$2" 2>&1 >/dev/null | tail -1 | xargs printf '  %-36s %8s\n' "$1"; }
peak "hex" "exec $cli hex --raw $work/text.gbk"
peak "hex --encoding utf-16le" "exec $cli hex --raw --encoding utf-16le $work/text.gbk"
peak "hex of UTF-8 text" "exec $cli hex $work/text.utf8"
peak "unhex" "exec $cli unhex --raw $work/text.hex"
peak "unhex --encoding utf-16le" "exec $cli unhex --raw --encoding utf-16le $work/text.hex"
peak "literal" "exec $cli literal --raw $work/text.gbk"
peak "pairs" "exec $cli pairs --raw $work/text.hex"
peak "merge" "exec $cli merge <$work/signatures.txt"
peak "hex, 4x the input through a pipe" "cat $work/text.gbk $work/text.gbk $work/text.gbk $work/text.gbk | exec $cli hex --raw"
