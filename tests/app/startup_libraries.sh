#!/usr/bin/env bash
# The program starts without the print stack: Qt Print Support, CUPS and Qt SVG are needed by
# the preview module it loads at the first show, never by the program itself; neither links
# Qt's form loader.
#
# Usage: startup_libraries.sh NOKTAVAN_BINARY PREVIEW_MODULE
set -euo pipefail

prog=${1:?usage: $0 NOKTAVAN_BINARY PREVIEW_MODULE}
module=${2:?usage: $0 NOKTAVAN_BINARY PREVIEW_MODULE}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v readelf >/dev/null || fail "readelf is not installed (binutils)"

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

prog_needs=$(needed "$prog") || fail "cannot read $prog"
module_needs=$(needed "$module") || fail "cannot read $module"
for lib in libQt6PrintSupport libcups libQt6Svg libQt6UiTools; do
  if grep -q "^$lib\.so" <<<"$prog_needs"; then
    fail "$prog links $lib at start-up: $(tr '\n' ' ' <<<"$prog_needs")"
  fi
done
for lib in libQt6PrintSupport libcups; do
  grep -q "^$lib\.so" <<<"$module_needs" || fail "$module does not link $lib"
done
if grep -q "^libQt6UiTools\.so" <<<"$module_needs"; then
  fail "$module links libQt6UiTools"
fi
echo "PASS: $(basename "$prog") needs $(wc -l <<<"$prog_needs") libraries, none of the print stack"
