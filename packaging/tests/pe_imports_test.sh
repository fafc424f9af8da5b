#!/usr/bin/env bash
# Every program in a Windows zip needs nothing beyond Windows' own libraries:
# lists each DLL each .exe imports (objdump -p) and allows only the system's.
# objdump lists no delay-loaded DLLs, so a program may have none.
#   pe_imports_test.sh ZIP...
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# DLLs every supported Windows (10 and later) has in its system folder; the
# API sets (api-ms-win-*) are the system's too.
declare -A system_dll
for dll in advapi32 bcrypt comctl32 comdlg32 crypt32 dwmapi gdi32 imm32 kernel32 msvcrt ntdll ole32 \
           oleaut32 shcore shell32 shlwapi ucrtbase user32 userenv uxtheme version winmm ws2_32; do
  system_dll[$dll.dll]=1
done

for zip in "$@"; do
  dir=$work/$(basename "$zip" .zip)
  mkdir -p "$dir" && unzip -q "$zip" -d "$dir"
  programs=$(find "$dir" -iname '*.exe' | sort)
  [ -n "$programs" ] || { echo "FAIL $(basename "$zip"): no program in it"; failures=$((failures + 1)); }
  for program in $programs; do
    name=$(basename "$zip")/$(basename "$program")
    headers=$(x86_64-w64-mingw32-objdump -p "$program")
    if ! grep -qE '^Entry d 0+ 0+ Delay Import Directory' <<<"$headers"; then
      echo "FAIL $name loads DLLs late, which this check cannot list"; failures=$((failures + 1))
    fi
    dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
    if [ -z "$dlls" ]; then echo "FAIL $name: objdump found no imports"; failures=$((failures + 1)); continue; fi
    foreign=""
    for dll in $dlls; do
      case $dll in api-ms-win-*) continue ;; esac
      [ -n "${system_dll[$dll]:-}" ] || foreign+=" $dll"
    done
    if [ -n "$foreign" ]; then echo "FAIL $name imports DLLs Windows does not have:$foreign"; failures=$((failures + 1))
    else echo "ok   $name imports only system DLLs:" $dlls; fi
  done
done
echo "$failures failed"
[ "$failures" -eq 0 ]
