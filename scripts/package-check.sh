#!/usr/bin/env bash
# Makes the release twice, from two copies of this tree in two different
# folders, each with fresh build trees, and compares what they made byte for
# byte; when all agree the files go to dist/. On a difference it says which
# files and which entries in them differ, and keeps both copies to look at.
# Run through scripts/package.sh --check, which sets SOURCE_DATE_EPOCH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
: "${SOURCE_DATE_EPOCH:?package-check.sh needs SOURCE_DATE_EPOCH}"
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-check.XXXXXX")
# Folders of different depths and names, so that no path can hide in padding.
copies=("$work/a/morvane" "$work/second-copy/of/the-sources")

for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  # The files git knows or would add: what a fresh clone of this tree would hold.
  git ls-files -z --cached --others --exclude-standard |
    tar -c --null --ignore-failed-read -T - -f - 2>/dev/null | tar -x -C "$copy" -f -
done

for copy in "${copies[@]}"; do
  start=$(date +%s)
  echo "== package in $copy"
  if ! (cd "$copy" && bash scripts/package.sh) >"$copy.log" 2>&1; then
    tail -n 30 "$copy.log" >&2
    echo "package-check: the run in $copy failed; its log: $copy.log" >&2
    exit 1
  fi
  echo "   took $(( $(date +%s) - start )) s"
done

first=${copies[0]}/dist second=${copies[1]}/dist
if diff <(cd "$first" && ls) <(cd "$second" && ls) >/dev/null && \
   diff -q -r "$first" "$second" >/dev/null; then
  rm -rf "$root/dist" && cp -r "$first" "$root/dist"
  rm -rf "$work"
  echo "package-check: both runs made the same bytes:"
  cat "$root/dist/SHA256SUMS"
  exit 0
fi

echo "package-check: the two runs differ:" >&2
diff <(cd "$first" && ls) <(cd "$second" && ls) >&2 || true
for file in "$first"/*; do
  name=$(basename "$file")
  cmp -s "$file" "$second/$name" 2>/dev/null && continue
  echo "-- $name" >&2
  case $name in
    *.zip) diff <(unzip -Z -v "$file" | grep -E '^(Central|  file last modified|  32-bit CRC|  Unix file attributes)') \
                <(unzip -Z -v "$second/$name" | grep -E '^(Central|  file last modified|  32-bit CRC|  Unix file attributes)') >&2 || true ;;
    *.deb) mkdir -p "$work/diff/$name/1" "$work/diff/$name/2"
           dpkg-deb -R "$file" "$work/diff/$name/1" && dpkg-deb -R "$second/$name" "$work/diff/$name/2"
           diff -r "$work/diff/$name/1" "$work/diff/$name/2" >&2 || true
           diff <(dpkg-deb -c "$file") <(dpkg-deb -c "$second/$name") >&2 || true ;;
    *) cmp "$file" "$second/$name" >&2 || true ;;
  esac
done
echo "package-check: both copies are kept in $work" >&2
exit 1
