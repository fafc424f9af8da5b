#!/usr/bin/env bash
# The i386 Debian package on a machine whose kernel runs 32-bit programs and
# whose 32-bit C library is Debian's own (the test machine): dpkg installs it
# with its dependencies met, no force, and morvane-cli converts Chinese text
# through that C library's code page 936 tables.
#   deb-machine-check.sh DEB [RUNNER]   (RUNNER is ignored; runs as root, on a disk that is thrown away)
set -uo pipefail
deb=$1
failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
same() { if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', want '$3'"; fi; }

if dpkg -i "$deb" >dpkg.log 2>&1; then pass "dpkg -i"; else fail "dpkg -i: $(cat dpkg.log)"; fi
same "installed" "$(dpkg-query -W -f='${Status}' morvane-cli 2>&1)" "install ok installed"
same "--version" "$(morvane-cli --version 2>&1)" "morvane-cli $(dpkg-query -W -f='${Version}' morvane-cli)"
export LC_ALL=zh_CN.UTF-8
while IFS='|' read -r input args want; do
  # shellcheck disable=SC2086
  same "morvane-cli $args" "$(printf '%s' "$input" | morvane-cli $args 2>&1)" "$want"
done <<'CASES'
A中文|hex|41D6D0CEC4
A中文|hex --encoding utf-16le|41002D4E8765
41002D4E8765|unhex --encoding utf-16le|A中文
D6D0CEC4|unhex|中文
CASES
echo "$failures failed"
[ "$failures" -eq 0 ]
