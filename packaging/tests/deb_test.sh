#!/usr/bin/env bash
# The Debian package as a user meets it: dpkg installs it into a scratch root
# (its own database, not this machine's), the installed morvane-cli runs and
# gives the release's version and correct results, `man` renders its page
# without a warning, and the bash completion offers the program's own commands,
# options and values.
#   deb_test.sh DEB VERSION [EMULATOR]   (EMULATOR runs a program of another architecture)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
deb=$(realpath "$1") version=$2 emulator=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
# same NAME ACTUAL EXPECTED
same() { if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', want '$3'"; fi; }

arch=$(dpkg-deb -f "$deb" Architecture)
same "file name" "$(basename "$deb")" "morvane-cli_${version}_${arch}.deb"
same "package name" "$(dpkg-deb -f "$deb" Package)" "morvane-cli"
same "package version" "$(dpkg-deb -f "$deb" Version)" "$version"
description=$(dpkg-deb -f "$deb" Description)
[ "$(wc -l <<<"$description")" -ge 3 ] && pass "description" || fail "description: '$description'"
# The C library it asks for is one this Debian release has.
needed=$(dpkg-deb -f "$deb" Depends | sed -n 's/^libc6 (>= \([^)]*\))$/\1/p')
have=$(dpkg-query -W -f='${Version}' libc6)
if [ -n "$needed" ] && dpkg --compare-versions "$have" ge "$needed"; then pass "depends on libc6 >= $needed"
else fail "depends: '$(dpkg-deb -f "$deb" Depends)' (this machine's libc6: $have)"; fi

# The scratch root has no C library package of its own, hence --force-depends.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
[ "$arch" = "$(dpkg --print-architecture)" ] || dpkg --root="$root" --add-architecture "$arch"
if dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1; then pass "dpkg installs it"
else fail "dpkg -i: $(cat "$work/dpkg.log")"; fi
same "installed" "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' morvane-cli 2>&1)" "install ok installed"
same "files" "$(dpkg-query --admindir="$root/var/lib/dpkg" -L morvane-cli | grep -vx '/\.' | sort | while read -r p; do
                  [ -d "$root$p" ] || echo "$p"; done)" \
"/usr/bin/morvane-cli
/usr/share/bash-completion/completions/morvane-cli
/usr/share/doc/morvane-cli/copyright
/usr/share/man/man1/morvane-cli.1.gz"
[ -x "$root/usr/bin/morvane-cli" ] && pass "program executable" || fail "program not executable"
if grep -qF "$(sed -n '/^Permission/{p;q}' "$here/../../LICENSE")" "$root/usr/share/doc/morvane-cli/copyright" &&
   grep -q '^License: Expat' "$root/usr/share/doc/morvane-cli/copyright"; then pass "licence"
else fail "licence text missing from /usr/share/doc/morvane-cli/copyright"; fi

# The installed program, by that name on the path, as the shell and the completion run it.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$emulator" "$root/usr/bin/morvane-cli" >"$work/bin/morvane-cli"
chmod 755 "$work/bin/morvane-cli"
export PATH=$work/bin:$PATH LC_ALL=C.UTF-8
same "--version" "$(morvane-cli --version)" "morvane-cli $version"
while IFS='|' read -r input args want; do
  # shellcheck disable=SC2086
  same "morvane-cli $args" "$(printf '%s' "$input" | morvane-cli $args 2>&1)" "$want"
done <<'CASES'
A中|hex|41D6D0
A中|hex --encoding utf-16le|41002D4E
41002D4E|unhex --encoding utf-16le|A中
A中|literal|{65,214,208}
CASES

# The manual page: man renders it with no warning, with the commands the program lists.
page=$root/usr/share/man/man1/morvane-cli.1.gz
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err" | col -b)
[ -s "$work/man.err" ] && fail "man warns: $(cat "$work/man.err")" || pass "man renders without warnings"
grep -q "^NAME" <<<"$rendered" && grep -qE "^ +morvane-cli +- " <<<"$rendered" && pass "manual page NAME" ||
  fail "manual page has no NAME line"
commands=$("$here/../command-names.sh" morvane-cli)
[ -n "$commands" ] || fail "the program's help lists no commands"
for command in $commands; do
  # Not grep -q: it would stop at the first match and leave sed a broken pipe, a failure under pipefail.
  sed -n '/^COMMANDS/,/^[A-Z]/p' <<<"$rendered" | grep -E "^ +$command " >/dev/null && pass "manual page: $command" ||
    fail "manual page has no entry for $command"
done

# The completion, as bash loads it, with the program found on the path.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
           function=$(complete -p morvane-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
           "$function"; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$root/usr/share/bash-completion/completions/morvane-cli" morvane-cli "$@" | sort
}
# "morvane-cli h": every command of the program beginning with h, and nothing
# else; each one a command the program takes.
want=$(grep '^h' <<<"$commands" | sort)
[ -n "$want" ] || fail "no command begins with h"
for command in $want; do
  morvane-cli "$command" --help >/dev/null 2>&1 || fail "'$command' is listed but not taken"
done
same "completion of 'morvane-cli h'" "$(complete_words h)" "$want"
# After a command, "-" offers options the command takes (no "unknown option").
before=$failures
for command in $commands; do
  options=$(complete_words "$command" -)
  [ -n "$options" ] || fail "completion offers no option for $command"
  for option in $options; do
    if morvane-cli "$command" "$option" </dev/null 2>&1 >/dev/null | grep "unknown option" >/dev/null; then
      fail "completion offers $option, which $command does not take"
    fi
  done
done
[ "$failures" -eq "$before" ] && pass "completion of each command's options"
# An option's values: each one the program takes.
values=$(complete_words hex --encoding "")
[ -n "$values" ] || fail "completion offers no value for hex --encoding"
for value in $values; do
  printf 'A' | morvane-cli hex --encoding "$value" >/dev/null 2>&1 || fail "hex --encoding $value is refused"
done
same "completion of 'hex --encoding u'" "$(complete_words hex --encoding u)" "$(grep '^u' <<<"$values")"

echo "$failures failed"
[ "$failures" -eq 0 ]
