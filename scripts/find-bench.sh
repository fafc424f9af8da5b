#!/usr/bin/env bash
# Times morvane-cli find against ripgrep and YARA on the same inputs, whole
# processes, median of 5 runs on page-cached files, and prints times, GB/s,
# ratios, the page-cache limit (cat FILE >/dev/null) and peak memory.
# Inputs: 1 GiB of random bytes with planted hits, and the 64-bit DLLs of the
# Wine that scripts/setup.sh installs, concatenated.
# Usage: scripts/find-bench.sh [--smoke]   (--smoke: small inputs, one run)
set -euo pipefail
cd "$(dirname "$0")/.."
smoke=""; [ "${1:-}" = "--smoke" ] && smoke=1
runs=5 random_mib=1024 dll_limit=""
[ -n "$smoke" ] && runs=1 random_mib=16 dll_limit=$((32 << 20))

scripts/setup.sh
# The yardsticks, from Debian's packages, run as whole programs.
for tool in rg:ripgrep yara:yara; do
  command -v "${tool%%:*}" >/dev/null || {
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${tool##*:}" >/dev/null
  }
done
cmake --preset bench >/dev/null
cmake --build --preset bench --target morvane-cli pattern_holder >/dev/null
cli=$PWD/build/bench/cli/morvane-cli
holder=$PWD/build/bench/cli/pattern_holder
work=$PWD/build/find-bench
mkdir -p "$work"

# The DLLs, concatenated.
dlls=$work/dlls.bin
cat /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/*.dll >"$dlls"
[ -z "$dll_limit" ] || truncate -s "$dll_limit" "$dlls"

# The patterns: each case's signatures, and the same as a byte regex for
# ripgrep and a rule for YARA. 16 signatures come from the DLLs themselves,
# with free nibbles and bytes as a merge leaves them.
python3 - "$work" "$dlls" "$random_mib" <<'PY'
import os, random, sys
work, dlls, random_mib = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(18)
data = open(dlls, "rb").read()

def signature_from(at, length):
    out = []
    for b in data[at:at + length]:
        r = rng.random()
        out.append("??" if r < 0.1 else f"?{b & 15:X}" if r < 0.2 else f"{b >> 4:X}?" if r < 0.3 else f"{b:02X}")
    return " ".join(out)

sixteen = []
while len(sixteen) < 16:
    at = rng.randrange(len(data) - 16)
    if data[at:at + 10].count(0) <= 2:
        sixteen.append(signature_from(at, 10))

text = "中文字符"
text_forms = [text.encode("gbk").hex(" ").upper(), text.encode("utf-16-le").hex(" ").upper(), text.encode("utf-8").hex(" ").upper()]
cases = {
    "merged": ["8B ?5 F? 89 45 F8"],
    "wildlead": ["?? ?? 45 F8 ?? 89"],
    "sixteen": sixteen,
    "text": text_forms,
}

def regex(signature):
    parts = []
    for pair in signature.split():
        if pair == "??": parts.append(".")
        elif pair[0] == "?": parts.append("[" + "".join(f"\\x{h:X}{pair[1]}" for h in range(16)) + "]")
        elif pair[1] == "?": parts.append(f"[\\x{pair[0]}0-\\x{pair[0]}F]")
        else: parts.append(f"\\x{pair}")
    return "".join(parts)

for name, signatures in cases.items():
    with open(f"{work}/{name}.txt", "w") as f:
        f.write("\n".join(signatures) + "\n")
    with open(f"{work}/{name}.regex", "w") as f:
        f.write("(?s-u:" + "|".join(f"(?:{regex(s)})" for s in signatures) + ")")
    with open(f"{work}/{name}.yar", "w") as f:
        f.write("rule find {\n  strings:\n")
        for i, s in enumerate(signatures):
            f.write(f"    $s{i} = {{ {s} }}\n")
        f.write("  condition:\n    any of them\n}\n")
open(f"{work}/text.word", "w").write(text)

# 1 GiB of random bytes, each case's signatures planted (free places filled in) at known offsets.
path = f"{work}/random-{random_mib}.bin"
size = random_mib << 20
if not os.path.exists(path) or os.path.getsize(path) != size:
    with open(path, "wb") as f:
        for _ in range(random_mib):
            f.write(os.urandom(1 << 20))
planted = 0
with open(path, "r+b") as f:
    for k, s in enumerate([cases["merged"][0], cases["wildlead"][0]] + sixteen[:4] + text_forms):
        for copy in range(3):
            f.seek((k * 3 + copy + 1) * (size // 40) + 12345)
            f.write(bytes(int(p.replace("?", "7"), 16) for p in s.split()))
            planted += 1
open(f"{work}/planted", "w").write(str(planted))
PY

random=$work/random-$random_mib.bin
# Page-cached inputs: read once before timing.
cat "$random" "$dlls" >/dev/null

# Runs a command $runs times: the median wall seconds in $med, the median
# processor seconds (user and system, which other users of a shared machine
# disturb less) in $cpu, the largest resident set (KiB) in $peak_kib.
median() {
  local walls=() cpus=()
  peak_kib=0
  for _ in $(seq "$runs"); do
    # Bash's time keyword reads the clock and the children's resource use in
    # milliseconds (time(1), which also gives the peak, counts hundredths).
    local TIMEFORMAT='%3R %3U %3S'
    { time /usr/bin/time -f "%M" -o "$work/peak.out" bash -c "exec $1" >/dev/null 2>"$work/stderr"; } 2>"$work/time.out" || true
    read -r wall user system <"$work/time.out"
    kib=$(tail -1 "$work/peak.out")
    used=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }')
    walls+=("$wall")
    cpus+=("$used")
    [ "$kib" -gt "$peak_kib" ] && peak_kib=$kib
  done
  local middle=$(( (runs + 1) / 2 ))
  med=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "${middle}p")
  cpu=$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n "${middle}p")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
gbps() { awk -v s="$1" -v t="$2" 'BEGIN { printf "%.2f", s / t / 1e9 }'; }

peak_all=0
declare -A took
bench_input() {
  local input=$1 label=$2 size
  size=$(stat -c %s "$input")
  local cat_s cat_cpu; median "cat $input >/dev/null"; cat_s=$med cat_cpu=$cpu
  echo
  echo "== $label: $(awk -v s="$size" 'BEGIN { printf "%.0f", s / 1048576 }') MiB; cat FILE >/dev/null:" \
       "$cat_s s, $cat_cpu s of processor ($(gbps "$size" "$cat_s") GB/s, the page-cache limit)"
  echo "   seconds as wall/processor; ratios of wall and of processor seconds"
  printf '%-9s %11s %6s %11s %11s %12s %12s %9s\n' "case" "find (s)" "GB/s" "rg (s)" "rg/find" "yara (s)" "yara/find" "peak KiB"
  local case opts
  for case in merged wildlead sixteen text; do
    case $case in
      text) opts="--text $(cat "$work/text.word")" ;;
      *) opts="-f $work/$case.txt" ;;
    esac
    local ours ours_cpu theirs theirs_cpu yara_s yara_cpu ours_peak
    median "$cli find -c $opts $input"; ours=$med ours_cpu=$cpu
    ours_peak=$peak_kib
    [ "$ours_peak" -gt "$peak_all" ] && peak_all=$ours_peak
    median "rg -a -c -f $work/$case.regex $input"; theirs=$med theirs_cpu=$cpu
    median "yara -c $work/$case.yar $input"; yara_s=$med yara_cpu=$cpu
    took[$label.$case]=$ours
    took[$label.$case.cpu]=$ours_cpu
    printf '%-9s %11s %6s %11s %11s %12s %12s %9s\n' "$case" "$ours/$ours_cpu" "$(gbps "$size" "$ours")" \
      "$theirs/$theirs_cpu" "$(ratio "$theirs" "$ours")/$(ratio "$theirs_cpu" "$ours_cpu")" "$yara_s/$yara_cpu" \
      "$(ratio "$yara_s" "$ours")/$(ratio "$yara_cpu" "$ours_cpu")" "$ours_peak"
  done
  local relative=""
  for case in wildlead sixteen text; do
    relative+=" $case/merged $(ratio "${took[$label.$case]}" "${took[$label.merged]}")/$(ratio "${took[$label.$case.cpu]}" "${took[$label.merged.cpu]}"),"
  done
  echo "  times against the merged signature's:${relative%,} (targets: wildlead <= 1.5, sixteen <= 3, text <= 2)"
}

echo "morvane-cli find against ripgrep $(rg --version | head -1 | cut -d' ' -f2) and YARA $(yara --version)," \
     "median of $runs runs; targets: rg/find >= 1.0 (16 signatures: >= 2), yara/find >= 10"
echo "cases: merged = 8B ?5 F? 89 45 F8; wildlead = ?? ?? 45 F8 ?? 89; sixteen = 16 signatures of" \
     "10 bytes from the DLLs (-f); text = --text $(cat "$work/text.word") in gbk, utf-16le and utf-8"
bench_input "$random" "random bytes"
found=$("$cli" find -c -f "$work/merged.txt" -f "$work/wildlead.txt" -f "$work/text.txt" "$random" | cut -d: -f2)
echo "  one search for the merged, wildcard-led and text signatures: $found hits, 15 of them planted" \
     "(the wildcards also match a few random places)"
bench_input "$dlls" "Wine's 64-bit DLLs"

# A running program of 256 MiB of committed memory.
echo
mib=256; [ -n "$smoke" ] && mib=16
mkfifo "$work/hold" 2>/dev/null || true
"$holder" --commit "$mib" 8B45F8FACE5A17C3D2 "$work/held.bin" <"$work/hold" >"$work/holder.out" &
holder_pid=$!
exec 7>"$work/hold"
for _ in $(seq 100); do grep -q file_offset "$work/holder.out" 2>/dev/null && break; sleep 0.1; done
rss=$(awk '/VmRSS/ {print $2}' "/proc/$holder_pid/status")
median "$cli find -c --pid $holder_pid 8B45F8FACE5A17C3D2"; ours=$med ours_cpu=$cpu
ours_peak=$peak_kib
median "yara -c $work/merged.yar $holder_pid"; yara_s=$med yara_cpu=$cpu
found=$("$cli" find -c --pid "$holder_pid" 8B45F8FACE5A17C3D2 | cut -d: -f2)
exec 7>&-
wait "$holder_pid" || true
echo "== --pid over a program holding $((rss / 1024)) MiB: find $ours/$ours_cpu s ($(gbps $((rss << 10)) "$ours") GB/s)," \
     "yara $yara_s/$yara_cpu s (yara/find $(ratio "$yara_s" "$ours")/$(ratio "$yara_cpu" "$ours_cpu")), $found hits (2 planted)," \
     "peak $ours_peak KiB"
echo
echo "Peak memory of find over every file case: $peak_all KiB (target <= 32768)"
