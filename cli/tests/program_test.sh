#!/usr/bin/env bash
# The program as a shell uses it: the README's commands, exit statuses and
# messages, files, pipes. Usage: program_test.sh PROGRAM [RUNNER]
# (RUNNER, such as scripts/wine-run.sh, runs a Windows program).
set -uo pipefail
program=$1
runner=${2:-}
# Windows programs run under Wine, where the program runs in a Chinese locale.
wine=""; case "$runner" in *wine*) wine=1 ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Under Wine the program runs in a Chinese locale, so its code page is 936; bash
# warns that this machine lacks the locale, which is no message of the program.
cli() {
  [ -z "$wine" ] && { ${runner:+"$runner"} "$program" "$@"; return; }
  local status
  LC_ALL=zh_CN.UTF-8 "$runner" "$program" "$@" 2>"$work/runner-stderr"; status=$?
  grep -v 'warning: setlocale' "$work/runner-stderr" >&2
  return $status
}

# Two runs joined by a pipe; under Wine one after the other through a file,
# since runs in the project's prefix take turns.
piped() {
  local first=$1 second=$2 input=$3 output=$4
  if [ -z "$wine" ]; then
    cli $first <"$input" | cli $second >"$output"
  else
    cli $first <"$input" >"$work/piped" && cli $second <"$work/piped" >"$output"
  fi
}

# expect NAME EXPECTED-STATUS EXPECTED-STDOUT INPUT ARGS...: stdout compared whole.
expect() {
  local name=$1 status=$2 want=$3 input=$4; shift 4
  local got code
  got=$(printf '%s' "$input" | cli "$@" 2>"$work/stderr"; echo "|$?")
  code=${got##*|}; got=${got%|*}
  if [ "$code" != "$status" ] || [ "$got" != "$want" ]; then
    echo "FAIL $name: status $code (want $status), output '$got' (want '$want'), stderr: $(cat "$work/stderr")"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# expect_error NAME STATUS STDERR-SUBSTRING INPUT ARGS...
expect_error() {
  local name=$1 status=$2 want=$3 input=$4; shift 4
  local code
  printf '%s' "$input" | cli "$@" >"$work/stdout" 2>"$work/stderr"; code=$?
  if [ "$code" != "$status" ] || { [ -n "$want" ] && ! grep -qF -- "$want" "$work/stderr"; } ||
     { [ -z "$want" ] && [ -s "$work/stderr" ]; }; then
    echo "FAIL $name: status $code (want $status), stderr '$(cat "$work/stderr")' (want '$want')"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# Text in the terminal's encoding: UTF-8 here, code page 936 under Wine.
zhong_gbk=$'\xd6\xd0'
if [ -z "$wine" ]; then zhong='中'; else zhong=$zhong_gbk; fi
expect "hex" 0 "41D6D0" "A$zhong" hex
expect "hex --pairs" 0 "41 D6 D0" "A$zhong" hex --pairs
expect "hex utf-16le" 0 "41002D4E" "A$zhong" hex --encoding utf-16le
expect "hex utf-8" 0 "41E4B8AD" "A$zhong" hex --encoding utf-8
expect "hex --raw" 0 "41D6D0" "A$zhong_gbk" hex --raw
expect "unhex" 0 "A$zhong" "41D6D0" unhex
expect "unhex lower case" 0 "$zhong" "d6d0" unhex
expect "unhex utf-16le" 0 "A$zhong" "41002D4E" unhex --encoding utf-16le
expect "unhex utf-16le ends at 0000" 0 "A" "410000004200" unhex --encoding=utf-16le
expect "unhex --raw" 0 "A$zhong_gbk" "41D6D0" unhex --raw
expect "utf16-to-gbk" 0 "41 D6 D0" "41002D4E" utf16-to-gbk --pairs
expect "gbk-to-utf16" 0 "41002D4E" "41 D6 D0" gbk-to-utf16
expect "unhex of echo's line" 0 "$zhong" $'D6D0\n' unhex
expect "unhex spaced" 0 "abc" "61 62 63" unhex
expect "literal" 0 "{65,214,208}" "A$zhong" literal
expect "literal of nothing" 0 "{" "" literal
expect "unliteral" 0 "A$zhong" "{65,214,208}" unliteral
expect "unliteral lenient" 0 "AB" "[65,66]" unliteral
expect "pairs" 0 "AB CD E" "ABCDE" pairs
expect "pack" 0 "ABCDEF" " AB CD EF " pack
expect "merge arguments" 0 "8B45F?" "" merge 8B45FC 8B45F8
expect "merge three" 0 "8B?5F?9?" "" merge 8B45FC90 8B45F890 8B55FC91
expect "merge lines" 0 "8B 45 F?" $'8B 45 FC\r\n8B 45 F8\r\n' merge
expect "version" 0 $'morvane-cli 1.0.0\n' "" --version
expect_error "help" 0 "" "" --help
grep -q "Usage: morvane-cli COMMAND" "$work/stdout" || { echo "FAIL help text"; failures=$((failures + 1)); }
expect_error "command help" 0 "" "" unhex --help
grep -q -- "--strict" "$work/stdout" || { echo "FAIL command help text"; failures=$((failures + 1)); }

expect_error "unknown command" 2 "unknown command 'frob'" "" frob
expect_error "unknown option" 2 "Usage: morvane-cli COMMAND" "" hex --frob
expect_error "strict" 1 "standard input: line 1, column 3: 'G' is not a hex digit" "41G2" unhex --strict
expect_error "strict literal" 1 "line 1, column 5: ',' where a decimal value" "{65,,66}" unliteral --strict
if [ -z "$wine" ]; then
  expect_error "no code page 936 form" 1 "standard input: byte offset 1: U+1F600 has no code page 936 form" \
    $'A\xf0\x9f\x98\x80' hex
  expect "hex utf-16le of any character" 0 "5CD5E9002D4E" "한é中" hex --encoding utf-16le
  expect "unhex utf-16le of a pair" 0 $'a\xf0\x9f\x98\x80b' "61003DD800DE6200" unhex --encoding utf-16le
  expect_error "lone surrogate" 1 "the result: byte offset 0: U+D83D, a lone surrogate, has no UTF-8 form" \
    "3DD8" unhex --encoding utf-16le
fi
expect_error "result not in the terminal's encoding" 1 "the result: byte offset 1: not valid code page 936" "41D6" unhex
expect_error "no UTF-16LE form" 1 "standard input: byte offset 1: not a code page 936 character" $'A\x81' \
  hex --raw --encoding utf-16le
expect_error "missing input" 1 "nowhere.txt: cannot open" "" hex "$work/nowhere.txt"

# Files: the output is whole or absent.
printf 'A%s' "$zhong" >"$work/in.txt"
cli hex "$work/in.txt" -o "$work/out.txt"
[ "$(cat "$work/out.txt" 2>/dev/null)" = "41D6D0" ] && echo "ok   -o FILE" || { echo "FAIL -o FILE"; failures=$((failures + 1)); }
{ head -c $((1 << 20)) /dev/zero; printf '\x81'; } >"$work/bad.txt"
cli hex --raw --encoding utf-16le "$work/bad.txt" -o "$work/bad-out.txt" 2>/dev/null
[ $? = 1 ] && [ ! -e "$work/bad-out.txt" ] && echo "ok   failed run leaves no file" ||
  { echo "FAIL failed run leaves no file"; failures=$((failures + 1)); }
cli hex "$work/in.txt" -o "$work/no-such-dir/out.txt" 2>"$work/stderr"
[ $? = 1 ] && grep -qF "out.txt: cannot write" "$work/stderr" && echo "ok   unwritable output" ||
  { echo "FAIL unwritable output: $(cat "$work/stderr")"; failures=$((failures + 1)); }
leftovers=$(find "$work" -name '*.tmp' -o -name 'out.txt.*' -o -name 'bad-out.txt*' | wc -l)
[ "$leftovers" = 0 ] && echo "ok   no temporary files left" || { echo "FAIL temporary files left"; failures=$((failures + 1)); }

# A large file through pipes there and back, in constant memory.
head -c $((24 << 20)) /dev/urandom >"$work/big.bin"
piped "hex --raw" "unhex --raw" "$work/big.bin" "$work/big.back" 2>"$work/stderr"
# unhex turns 00 into a line feed, as the window does; compare with that.
tr '\000' '\n' <"$work/big.bin" | cmp -s - "$work/big.back" && echo "ok   24 MiB through pipes" ||
  { echo "FAIL 24 MiB through pipes: $(cat "$work/stderr")"; failures=$((failures + 1)); }
piped "literal --raw" "unliteral --raw" "$work/big.bin" "$work/big.lit"
cmp -s "$work/big.lit" "$work/big.bin" && echo "ok   24 MiB literal there and back" ||
  { echo "FAIL 24 MiB literal there and back"; failures=$((failures + 1)); }

# A reader that stops early: the program ends quietly.
cli hex --raw <"$work/big.bin" 2>"$work/stderr" | head -c 100 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 0 ] && [ ! -s "$work/stderr" ] && echo "ok   closed pipe" ||
  { echo "FAIL closed pipe: status $status, stderr $(cat "$work/stderr")"; failures=$((failures + 1)); }

echo "$failures failures"
[ "$failures" = 0 ]
