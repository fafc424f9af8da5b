#!/usr/bin/env bash
# Makes the Windows zip for one architecture: a folder morvane-VERSION-windows-ARCH
# with Morvane.exe, morvane-cli.exe, LICENSE and README.txt.
#   windows-zip.sh ARCH BUILD_DIR VERSION OUT_DIR    (BUILD_DIR: the win32 or win64 build tree)
# Entries go in name order, each with SOURCE_DATE_EPOCH's time (in UTC, as zip
# keeps local times), a fixed mode and no owner, so the same inputs give the
# same bytes. The texts get Windows line ends, and README.txt a UTF-8 mark so
# that Notepad reads its Chinese as UTF-8.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=$1 build=$2 version=$3 out=$(realpath "$4")
: "${SOURCE_DATE_EPOCH:?windows-zip.sh needs SOURCE_DATE_EPOCH}"
name=morvane-$version-windows-$arch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folder=$work/$name
mkdir -p "$folder"
install -m 755 "$build/ui/Morvane.exe" "$build/cli/morvane-cli.exe" "$folder/"
sed 's/$/\r/' "$here/../LICENSE" >"$folder/LICENSE"
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$here/README.txt"; } >"$folder/README.txt"
chmod 644 "$folder/LICENSE" "$folder/README.txt"
chmod 755 "$folder"
find "$folder" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$out/$name.zip"
(cd "$work" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$out/$name.zip")
