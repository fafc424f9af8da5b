#!/usr/bin/env bash
# Writes the manual page morvane-cli(1) to standard output, made from the
# program's own words: help2man over --help and --version, and a COMMANDS
# section of every command's own help, so that a new command shows up in the
# page without any change here. The page's date is SOURCE_DATE_EPOCH's.
# manual-page.sh PROGRAM   (PROGRAM may be a wrapper that runs it under an emulator)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plain text as roff: backslashes and dashes escaped, no line read as a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\([.']\)/\\\\\&\1/"; }

whole=$("$program" --help)
{
  echo "[COMMANDS]"
  "$here/command-names.sh" "$program" | while read -r command; do
    help=$("$program" "$command" --help)
    synopsis=$(sed -n "1s/^Usage: morvane-cli $command *//p" <<<"$help")
    echo ".TP"
    echo "\\fB$(roff <<<"$command")\\fR $(roff <<<"$synopsis")"
    # The description runs from the usage line to the first empty line.
    sed -n '2,/^$/p' <<<"$help" | sed '/^$/d' | roff
    # Then the options of this command alone: those of every command are in
    # the help above already.
    own=$(sed -n '/^Options:$/,$p' <<<"$help" | sed 1d | grep -vxF -f <(printf '%s\n' "$whole") || true)
    # An option line is "  -x, --name ARG  what it does", further lines of
    # its text indented deeper: each becomes a tagged paragraph.
    if [ -n "$own" ]; then
      echo ".RS"
      roff <<<"$own" | awk '/^ *\\-/ { sub(/^ +/, ""); split($0, part, /  +/); print ".TP"; print "\\fB" part[1] "\\fR"
                                    sub(/^[^ ]+( [^ ]+)*  +/, ""); print; next }
                           { sub(/^ +/, ""); print }'
      echo ".RE"
    fi
  done
  echo "[COPYRIGHT]"
  echo "Copyright (c) The Morvane developers. Distributed under the MIT licence:"
  echo "see /usr/share/doc/morvane-cli/copyright."
} >"$work/include.h2m"

# help2man flows the lines of the command list into one paragraph; a break
# before each keeps one command a line.
help2man --no-info --section 1 --locale C.UTF-8 \
  --name "Chinese text to and from the hexadecimal of its GBK and UTF-16LE bytes" \
  --include "$work/include.h2m" "$program" |
  sed '/^\.SS "Commands:"/,/^\.S[HS] /{/^morvane\\-cli /i\
.br
}'
