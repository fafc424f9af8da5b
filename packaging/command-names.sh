#!/usr/bin/env bash
# Prints morvane-cli's commands, one a line, as its --help lists them (the
# lines under "Commands:", each "  morvane-cli NAME ..."): what the manual page
# and the packaging tests are made from.
# command-names.sh PROGRAM
set -euo pipefail
"$1" --help | awk '/^Commands:$/ { listed = 1; next } listed && /^$/ { exit } listed && $1 == "morvane-cli" { print $2 }'
