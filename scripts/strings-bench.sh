#!/usr/bin/env bash
# Quality and speed of `morvane-cli strings` on a corpus of real Chinese texts
# planted into machine code, gzip output and random bytes
# (scripts/strings-corpus.py), against binutils' strings (-e S, -e l) on the
# same files in the same run. Prints, per kind and encoding, the planted texts
# of at least 4 characters found whole at their offsets (C strings, and bare
# texts glued to the bytes around them), the false finds per MiB, and the
# speed of each tool (processor seconds, user and system, median of RUNS).
#
#   bash scripts/strings-bench.sh [MIB [RUNS]]     (default 32 MiB, 9 runs)
#   bash scripts/strings-bench.sh --smoke          (1 MiB, 1 run: seconds)
set -euo pipefail
cd "$(dirname "$0")/.."

mib=${1:-32}
runs=${2:-9}
if [ "$mib" = "--smoke" ]; then mib=1; runs=1; fi

cmake --preset bench >/dev/null
cmake --build --preset bench --target morvane-cli >/dev/null
cli=build/bench/cli/morvane-cli
corpus=build/bench/strings-corpus-$mib
# A corpus from before the bare plants has four columns in its plant lists.
[ -f "$corpus/random.plants" ] && [ "$(head -1 "$corpus/random.plants" | awk -F'\t' '{print NF}')" = 5 ] ||
  python3 scripts/strings-corpus.py "$corpus" "$mib"

# Processor seconds of one run of a command, user and system, to the
# millisecond: /usr/bin/time's hundredths and user time alone are too coarse
# for runs of a tenth of a second, and where a tool spends its time between
# the two is its own business.
cpu_seconds() {
  local TIMEFORMAT='%3U %3S' took
  took=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$took" 'BEGIN {split(t, f, " "); printf "%.3f\n", f[1] + f[2]}'
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

printf '%-7s %-9s %8s %8s %8s %8s %8s %8s %12s\n' kind encoding planted found recall bare found recall "false/MiB"
for kind in code gzip random; do
  "$cli" strings --json "$corpus/$kind.bin" >"$corpus/$kind.runs" 2>/dev/null || true
  python3 scripts/strings-score.py "$corpus/$kind.plants" "$corpus/$kind.runs" |
    while IFS=$'\t' read -r encoding planted found bare bareFound false; do
      [ "$planted" = 0 ] && [ "$false" = 0 ] && continue
      awk -v k="$kind" -v e="$encoding" -v p="$planted" -v f="$found" -v b="$bare" -v g="$bareFound" \
        -v x="$false" -v m="$mib" 'function r(n, d) {return d ? 100 * n / d : 0}
        BEGIN {printf "%-7s %-9s %8d %8d %7.2f%% %8d %8d %7.2f%% %12.2f\n", k, e, p, f, r(f, p), b, g, r(g, b), x / m}'
    done
done

echo
printf '%-7s %22s %22s %22s\n' kind "morvane-cli strings" "strings -e S" "strings -e l"
for kind in code gzip random; do
  file=$corpus/$kind.bin
  # The tools take turns, a run each per round after one round not counted,
  # so the drift of this shared machine falls on all three alike.
  ours=() eights=() wide=()
  for round in $(seq 0 "$runs"); do
    a=$(cpu_seconds "$cli" strings "$file") b=$(cpu_seconds strings -e S "$file") c=$(cpu_seconds strings -e l "$file")
    [ "$round" = 0 ] && continue
    ours+=("$a") eights+=("$b") wide+=("$c")
  done
  awk -v k="$kind" -v m="$mib" -v a="$(median "${ours[@]}")" -v b="$(median "${eights[@]}")" -v c="$(median "${wide[@]}")" \
    'function r(t) {return t > 0 ? m / t : 0}
    BEGIN {printf "%-7s %9.3f s %6.0f MiB/s %9.3f s %6.0f MiB/s %9.3f s %6.0f MiB/s\n", k, a, r(a), b, r(b), c, r(c)}'
done
