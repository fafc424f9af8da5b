#!/usr/bin/env bash
# Makes the Debian package of morvane-cli for one architecture:
#   deb.sh ARCH PROGRAM VERSION OUT_DIR [EMULATOR]
# It installs /usr/bin/morvane-cli, the manual page morvane-cli(1), the bash
# completion and the licence as /usr/share/doc/morvane-cli/copyright. EMULATOR
# runs PROGRAM here when it is built for another machine (qemu-i386-static).
# Every file gets SOURCE_DATE_EPOCH's time, a fixed mode and root as owner, so
# the same inputs give the same bytes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=$1 program=$(realpath "$2") version=$3 out=$4 emulator=${5:-}
: "${SOURCE_DATE_EPOCH:?deb.sh needs SOURCE_DATE_EPOCH}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

# The program as this machine runs it, for the manual page.
mkdir -p "$work/run"
printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$emulator" "$program" >"$work/run/morvane-cli"
chmod 755 "$work/run/morvane-cli"

install -D -m 755 "$program" "$root/usr/bin/morvane-cli"
mkdir -p "$root/usr/share/man/man1"
"$here/manual-page.sh" "$work/run/morvane-cli" | gzip -9n >"$root/usr/share/man/man1/morvane-cli.1.gz"
install -D -m 644 "$here/morvane-cli.bash" "$root/usr/share/bash-completion/completions/morvane-cli"
# The licence in Debian's copyright format, its text taken from LICENSE.
mkdir -p "$root/usr/share/doc/morvane-cli"
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: Morvane\n\nFiles: *\nCopyright: The Morvane developers\nLicense: Expat\n'
  sed -n '/^Permission/,$p' "$here/../LICENSE" | sed 's/^$/./; s/^/ /'
} >"$root/usr/share/doc/morvane-cli/copyright"

# The C library version the program needs: the newest symbol version it uses.
glibc=$(objdump -T "$program" | grep -oE 'GLIBC_[0-9]+(\.[0-9]+)+' | sed 's/GLIBC_//' | sort -uV | tail -n 1)
# Installed-Size: the files' sizes in KiB, each rounded up.
size=$(find "$root" -type f -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@INSTALLED_SIZE@/$size/" \
    -e "s/@DEPENDS@/libc6 (>= $glibc)/" "$here/deb-control.in" >"$root/DEBIAN/control"

chmod -R u=rwX,go=rX "$root"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
# One compression thread: xz's output depends on how it splits the work.
dpkg-deb --root-owner-group --threads-max=1 -Zxz --build "$root" \
  "$out/morvane-cli_${version}_${arch}.deb" >/dev/null
