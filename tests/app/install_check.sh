#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and checks what lands there: the program, the
# export command (which must run from there), the preview module where the program looks for
# it, the desktop entry, the AppStream metadata and the hicolor icons (all three named by the
# one id), the manual pages and the bash completion.
#
# Usage: install_check.sh BUILD_DIR CMAKE MODULE_DIR_FROM_BIN
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR CMAKE MODULE_DIR_FROM_BIN}
cmake=${2:-cmake}
module_dir=${3:?usage: $0 BUILD_DIR CMAKE MODULE_DIR_FROM_BIN}
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$(mktemp -d /tmp/noktavan-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
  { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

for program in noktavan noktavan-export; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done
"$prefix/bin/noktavan-export" --list >/dev/null ||
  fail "the installed noktavan-export does not run"

module=$prefix/bin/$module_dir/noktavan-preview.so
[[ -f $module ]] || fail "the preview module is not installed at bin/$module_dir"
if command -v readelf >/dev/null; then
  readelf -d "$module" | grep -q 'libQt6PrintSupport' || fail "$module is not the preview module"
fi

id=io.github.noktavan.Noktavan
entry=$prefix/share/applications/$id.desktop
[[ -f $entry ]] || fail "share/applications/$id.desktop is not installed"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[[ $(value Type) == Application ]] || fail "Type is '$(value Type)'"
[[ $(value Exec) == noktavan* ]] || fail "Exec is '$(value Exec)'"
[[ $(value Icon) == "$id" ]] || fail "Icon is '$(value Icon)'"
[[ $(value Name) == Noktavan ]] || fail "Name is '$(value Name)'"
# The comment is Turkish: it says what the program does with "noktalı kâğıt".
[[ $(value Comment) == *"noktalı kâğıd"* || $(value Comment) == *"noktalı kâğıt"* ]] ||
  fail "Comment is not the Turkish one: '$(value Comment)'"
[[ ";$(value Categories)" == *";Education;"* ]] || fail "Categories '$(value Categories)' lack Education"

for size in 16 32 48 128; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  [[ -f $icon ]] || fail "${size}x$size icon is not installed"
  got=$(identify -format '%wx%h' "$icon") || fail "cannot read $icon"
  [[ $got == "${size}x$size" ]] || fail "${size}x$size icon is $got"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
[[ -f $svg ]] || fail "scalable icon is not installed"
grep -q '<svg' "$svg" || fail "$svg is not an SVG file"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[[ -f $metainfo ]] || fail "share/metainfo/$id.metainfo.xml is not installed"
grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo does not carry the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "$metainfo does not launch $id.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo" >&2; fail "appstreamcli rejects $metainfo"; }
fi

# Manual pages (built only with scdoc, which scripts/setup.sh installs).
for page in noktavan noktavan-export; do
  man=$prefix/share/man/man1/$page.1
  [[ -f $man ]] || fail "share/man/man1/$page.1 is not installed"
  grep -q '^\.TH "'"$page"'" "1"' "$man" || fail "$man is not the manual page of $page"
done

completion=$prefix/share/bash-completion/completions/noktavan-export
[[ -f $completion ]] || fail "share/bash-completion/completions/noktavan-export is not installed"
bash -n "$completion" || fail "$completion is not valid bash"
echo "PASS: installed into $prefix"
