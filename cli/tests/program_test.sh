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
expect_error "unknown option" 2 "Try 'morvane-cli hex --help'" "" hex --frob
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


# find as a shell uses it: hits, exit statuses, standard input, JSON, sources that
# fail, and a DLL against another tool (the report's every form: find_test.cpp).
printf '\x55\x8B\x45\xF8\x89\x45\xFC\x8B\x55\xF0' >"$work/code.bin"
code=$work/code.bin
expect "find" 0 "$code:0x1"$'\n'"$code:0x7"$'\n' "" find '8B ?5 F?' "$code"
expect "find nothing" 1 "" "" find '8B ?5 F? 00' "$code"
expect "find overlapping hits in standard input" 0 "standard input:0x0"$'\n'"standard input:0x1"$'\n' $'\xAA\xAA\xAA' find 'AA AA'
expect_error "find --unique with two hits" 1 "not unique: 2 hits" "" find --unique '8B ?5' "$code"
expect_error "find bad pattern" 2 "pattern '8B 4G': column 5: 'G' is not a hex digit" "" find '8B 4G' "$code"
mkdir -p "$work/tree/sub" && cp "$code" "$work/tree/sub/a.bin"
got=$(cli find '8B ?5 F8' "$code" "$work/missing.bin" "$work/tree" 2>"$work/stderr"; echo "|$?")
if [ "${got##*|}" = 2 ] && [ "${got%|*}" = "$code:0x1"$'\n' ] && grep -q "missing.bin: " "$work/stderr" &&
   grep -q "tree: Is a directory" "$work/stderr"; then echo "ok   find goes on past sources it cannot read"
else echo "FAIL find past unreadable sources: $got, $(cat "$work/stderr")"; failures=$((failures + 1)); fi
expect "find -r" 0 "$work/tree/sub/a.bin:0x1"$'\n' "" find -r '8B ?5 F8' "$work/tree"

# JSON lines: exactly these bytes, and (where Python is) each line parses.
printf 'A\xd6\xd0\xce\xc4B\x2d\x4e\x87\x65C\xe4\xb8\xad\xe6\x96\x87' >"$work/texts.bin"
# Arguments reach Windows programs as UTF-16, which Wine makes from the
# locale's encoding: UTF-8, where this machine has the Chinese locale or not.
if [ -n "$wine" ] && ! locale -a 2>/dev/null | grep -ix 'zh_CN.utf-\?8' >/dev/null; then
  LC_ALL=C.UTF-8 "$runner" "$program" find --json -C 1 -e 41 --text 中 "$work/texts.bin" >"$work/find.json" 2>"$work/stderr"
else
  cli find --json -C 1 -e 41 --text 中 "$work/texts.bin" >"$work/find.json" 2>"$work/stderr"
fi
want_json='{"source":"'$work'/texts.bin","offset":0,"pattern":"41","context":{"before":"","match":"41","after":"D6"}}
{"source":"'$work'/texts.bin","offset":1,"pattern":"中","encoding":"gbk","context":{"before":"41","match":"D6D0","after":"CE"}}
{"source":"'$work'/texts.bin","offset":6,"pattern":"中","encoding":"utf-16le","context":{"before":"42","match":"2D4E","after":"87"}}
{"source":"'$work'/texts.bin","offset":11,"pattern":"中","encoding":"utf-8","context":{"before":"43","match":"E4B8AD","after":"E6"}}'
if [ "$(tr -d '\r' <"$work/find.json")" = "$want_json" ]; then echo "ok   find --json"
else echo "FAIL find --json: $(cat "$work/find.json" "$work/stderr")"; failures=$((failures + 1)); fi
if command -v python3 >/dev/null; then
  python3 -c '
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    hit = json.loads(line)
    assert isinstance(hit["offset"], int) and hit["source"].endswith("texts.bin"), hit
' "$work/find.json" && echo "ok   find --json lines parse" || { echo "FAIL find --json lines parse"; failures=$((failures + 1)); }
fi

# strings as a shell uses it: a run in each encoding, --raw and JSON (the same
# bytes whatever the terminal), exit statuses, standard input, sources that fail
# (the report's every form: strings_test.cpp).
# 文件已保存 in GBK, 正在下载更新 in UTF-16LE at an odd offset, 连接已断开 in UTF-8, among code.
c='\x55\x8B\x45\xF8\x89\x45\xFC\x8B\x55\xF0\xC3'
printf "$c"'\x00\xce\xc4\xbc\xfe\xd2\xd1\xb1\xa3\xb4\xe6\x00'"$c"'\x90\x63\x6b\x28\x57\x0b\x4e\x7d\x8f\xf4\x66\xb0\x65\x00\x00'"$c"'\xe8\xbf\x9e\xe6\x8e\xa5\xe5\xb7\xb2\xe6\x96\xad\xe5\xbc\x80\x00'"$c" >"$work/three.bin"
three=$work/three.bin
want_raw="$three:0xC encoding=gbk length=5 text="$'\xce\xc4\xbc\xfe\xd2\xd1\xb1\xa3\xb4\xe6'"
$three:0x23 encoding=utf-16le length=6 text="$'\xd5\xfd\xd4\xda\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2'"
$three:0x3C encoding=utf-8 length=5 text="$'\xc1\xac\xbd\xd3\xd2\xd1\xb6\xcf\xbf\xaa'
expect "strings --raw" 0 "$want_raw"$'\n' "" strings --raw "$three"
got=$(cli strings --raw --encoding gbk <"$three" 2>"$work/stderr"; echo "|$?")
if [ "$got" = "standard input:0xC encoding=gbk length=5 text="$'\xce\xc4\xbc\xfe\xd2\xd1\xb1\xa3\xb4\xe6\n|0' ]; then
  echo "ok   strings in standard input"
else echo "FAIL strings in standard input: $got, $(cat "$work/stderr")"; failures=$((failures + 1)); fi
expect "strings in machine code" 1 "" "" strings "$code"
got=$(cli strings --raw --encoding gbk "$work/missing.bin" "$three" 2>"$work/stderr"; echo "|$?")
if [ "${got##*|}" = 2 ] && [ "${got%|*}" = "$three:0xC encoding=gbk length=5 text="$'\xce\xc4\xbc\xfe\xd2\xd1\xb1\xa3\xb4\xe6\n' ] &&
   grep -q "missing.bin: " "$work/stderr"; then echo "ok   strings goes on past sources it cannot read"
else echo "FAIL strings past unreadable sources: $got, $(cat "$work/stderr")"; failures=$((failures + 1)); fi
cli strings --json "$three" >"$work/strings.json" 2>"$work/stderr"
want_json='{"source":"'$three'","offset":12,"encoding":"gbk","length":5,"text":"文件已保存"}
{"source":"'$three'","offset":35,"encoding":"utf-16le","length":6,"text":"正在下载更新"}
{"source":"'$three'","offset":60,"encoding":"utf-8","length":5,"text":"连接已断开"}'
if [ "$(tr -d '\r' <"$work/strings.json")" = "$want_json" ]; then echo "ok   strings --json"
else echo "FAIL strings --json: $(cat "$work/strings.json" "$work/stderr")"; failures=$((failures + 1)); fi

# A DLL nobody here wrote: each hit's section, RVA and address against the
# section table as binutils reads it.
dll=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernel32.dll
if [ -f "$dll" ] && command -v objdump >/dev/null; then
  cli find --json -e '48 8B ?? 24 ?0' --text GetProcAddress --encoding utf-16le "$dll" >"$work/dll.json" 2>"$work/stderr"
  objdump -h "$dll" >"$work/sections.txt"
  base=$(objdump -p "$dll" | awk '$1 == "ImageBase" {print $2}')
  # Every hit with its offset, section, RVA and address, checked against the table in awk.
  bad=$(tr -d '\r' <"$work/dll.json" | awk -v base="$base" -v table="$work/sections.txt" '
    function hex(s,  v, i, c) { v = 0; s = tolower(s); for (i = 1; i <= length(s); i++) { c = index("0123456789abcdef", substr(s, i, 1)) - 1; v = v * 16 + c } return v }
    function field(line, key,  m) { if (match(line, "\"" key "\":\"?[^,\"}]*")) { m = substr(line, RSTART, RLENGTH); sub(/^"[^"]*":"?/, "", m); return m } return "" }
    BEGIN { while ((getline l < table) > 0) { split(l, f, " "); if (f[1] ~ /^[0-9]+$/ && f[2] ~ /^\./) { n++; name[n] = f[2]; size[n] = hex(f[3]); vma[n] = hex(f[4]); off[n] = hex(f[6]) } } b = hex(base) }
    { hits++; o = field($0, "offset") + 0; want = ""
      for (i = 1; i <= n; i++) if (o >= off[i] && o < off[i] + size[i]) { want = name[i]; w_rva = vma[i] - b + o - off[i] }
      if (want == "" || field($0, "section") != want || field($0, "rva") + 0 != w_rva || field($0, "address") + 0 != b + w_rva) print "bad: " $0 }
    END { if (hits < 10) print "too few hits: " hits }')
  if [ -z "$bad" ]; then echo "ok   find places $(wc -l <"$work/dll.json") hits in kernel32.dll as objdump's section table does"
  else echo "FAIL find in kernel32.dll: $(echo "$bad" | head -3) $(cat "$work/stderr")"; failures=$((failures + 1)); fi
fi

echo "$failures failures"
[ "$failures" = 0 ]
