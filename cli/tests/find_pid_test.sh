#!/usr/bin/env bash
# find --pid against a running program that holds a planted pattern in its
# heap and in a file it maps: both hits at the right addresses, the mapped
# one with its module and offset; and strings --pid against the same program,
# whose heap holds a Chinese text in GBK and one in UTF-16LE.
# Usage: find_pid_test.sh PROGRAM [RUNNER] [--holder HOLDER] [--wine-holder WINDOWS_HOLDER]
#   RUNNER (scripts/wine-run.sh, or wine in the x86 machine) runs Windows programs;
#   HOLDER is the holding program, by default pattern_holder(.exe) beside PROGRAM;
#   --wine-holder also searches a Windows holder under Wine with the native PROGRAM.
set -uo pipefail
program=$1; shift
runner="" holder="" wine_holder=""
while [ $# -gt 0 ]; do
  case $1 in
    --holder) holder=$2; shift 2 ;;
    --wine-holder) wine_holder=$2; shift 2 ;;
    *) runner=$1; shift ;;
  esac
done
if [ -z "$holder" ]; then
  case $program in *.exe) holder=$(dirname "$program")/pattern_holder.exe ;; *) holder=$(dirname "$program")/pattern_holder ;; esac
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
program=$(absolute "$program") holder=$(absolute "$holder")
[ -z "$wine_holder" ] || wine_holder=$(absolute "$wine_holder")
case $runner in */*) runner=$(absolute "$runner") ;; esac
work=$(mktemp -d)
trap 'exec 7>&- 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# A pattern of this run only, so no copy of it lies anywhere beforehand.
hex=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F)

# The holder's lines "name value" as variables held_NAME; find's lines follow them.
read_holder() {
  local name value
  while read -r name value; do
    value=${value%$'\r'}
    case $name in heap|mapped|file|pid) printf -v "held_$name" '%s' "$value" ;; file_offset) break ;; esac
  done <"$1"
}

# expect_hits NAME FILE SOURCE: the hits of find's lines in FILE against the holder's places.
expect_hits() {
  local name=$1 out=$2 source=$3 module=$4
  local heap_hit mapped_hit
  heap_hit=$(printf '%s:0x%X' "$source" $((held_heap + 0x345)))
  mapped_hit=$(printf '%s:0x%X module=%s module_offset=0x1234' "$source" $((held_mapped + 0x1234)) "$module")
  if ! tr -d '\r' <"$out" | grep -xF "$heap_hit" >/dev/null; then fail "$name: no heap hit '$heap_hit' in: $(cat "$out")"; return; fi
  # Matched without regard to case: Windows names files so.
  if ! tr -d '\r' <"$out" | grep -ixF "$mapped_hit" >/dev/null; then fail "$name: no mapped hit '$mapped_hit' in: $(cat "$out")"; return; fi
  echo "ok   $name"
}

# expect_texts NAME FILE SOURCE: the holder's two heap texts among strings' --json lines in FILE.
expect_texts() {
  local name=$1 out=$2 source=$3 want
  for want in \
    "$(printf '{"source":"%s","offset":%d,"encoding":"gbk","length":5,"text":"文件已保存"}' "$source" $((held_heap + 0x1000)))" \
    "$(printf '{"source":"%s","offset":%d,"encoding":"utf-16le","length":6,"text":"正在下载更新"}' "$source" $((held_heap + 0x2000)))"; do
    # Not grep -q: it would stop at the first match and leave tr a broken pipe, a failure under pipefail.
    if ! tr -d '\r' <"$out" | grep -xF "$want" >/dev/null; then fail "$name: no line '$want' in: $(grep -F '"source"' "$out" | head -20)"; return; fi
  done
  echo "ok   $name"
}

# The holder runs find on itself, so both run alike (natively, or under Wine).
${runner:+"$runner"} "$holder" "$hex" held.bin -- "$program" find --pid '{pid}' "$hex" >"$work/self.out" 2>"$work/self.err"
status=$?
read_holder "$work/self.out"
if [ "$status" != 0 ] || [ -z "${held_heap:-}" ]; then
  fail "holder and find: status $status, $(cat "$work/self.out" "$work/self.err")"
else
  expect_hits "find --pid finds the heap and the mapped file" "$work/self.out" "pid $held_pid" "$held_file"
fi

# --json: the same hits as numbers, and a process that is not there.
${runner:+"$runner"} "$holder" "$hex" held2.bin -- "$program" find --json --pid '{pid}' "$hex" >"$work/json.out" 2>&1
read_holder "$work/json.out"
want=$(printf '"address":%d,"module":' $((${held_mapped:-0} + 0x1234)))
if tr -d '\r' <"$work/json.out" | grep -F "$want" | grep -F '"module_offset":4660}' >/dev/null; then echo "ok   --json"; else fail "--json: $(cat "$work/json.out")"; fi
${runner:+"$runner"} "$program" find --pid 999999999 "$hex" >/dev/null 2>"$work/none.err"
status=$?
[ "$status" = 2 ] && grep -q "pid 999999999: " "$work/none.err" && echo "ok   no such process" ||
  fail "no such process: status $status, $(cat "$work/none.err")"

# strings --pid: the heap's texts at their addresses, whole, as the holder wrote them.
${runner:+"$runner"} "$holder" "$hex" held4.bin -- "$program" strings --json --pid '{pid}' >"$work/strings.out" 2>"$work/strings.err"
status=$?
held_heap=""
read_holder "$work/strings.out"
if [ "$status" != 0 ] || [ -z "$held_heap" ]; then
  fail "holder and strings: status $status, $(head -5 "$work/strings.out") $(cat "$work/strings.err")"
else
  expect_texts "strings --pid finds the heap's GBK and UTF-16LE texts" "$work/strings.out" "pid $held_pid"
fi

# A Windows program under Wine, seen from Linux through /proc.
if [ -n "$wine_holder" ]; then
  mkfifo "$work/hold"
  "$here/../../scripts/wine-run.sh" "$wine_holder" "$hex" held3.bin <"$work/hold" >"$work/wine.out" 2>/dev/null &
  exec 7>"$work/hold"
  for _ in $(seq 240); do grep -q file_offset "$work/wine.out" 2>/dev/null && break; sleep 0.5; done
  # Wine's process for the holder: the one whose command line names it and its file.
  unix_pid=""
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/exe" 2>/dev/null)::$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)" in
      *wine*::*"$(basename "$wine_holder")"*held3.bin*) unix_pid=${p#/proc/} ;;
    esac
  done 2>/dev/null
  read_holder "$work/wine.out"
  if [ -z "$unix_pid" ]; then
    fail "no Wine process for the holder: $(cat "$work/wine.out")"
  else
    "$program" find --pid "$unix_pid" "$hex" >"$work/from-linux.out" 2>&1
    expect_hits "native find reads a program running under Wine" "$work/from-linux.out" "pid $unix_pid" "$work/held3.bin"
    "$program" strings --json --pid "$unix_pid" >"$work/strings-from-linux.out" 2>&1
    expect_texts "native strings reads a program running under Wine" "$work/strings-from-linux.out" "pid $unix_pid"
  fi
  exec 7>&-
  wait
fi

echo "$failures failures"
[ "$failures" = 0 ]
