#!/usr/bin/env bash
# The Debian package end to end, as a teacher's machine gets it:
#   1. scripts/package.sh builds it (in build-package/, or $NOKTAVAN_PACKAGE_DIR);
#   2. lintian finds no errors (its warnings are shown);
#   3. its control fields and contents: the two programs, the preview module, the desktop entry,
#      AppStream metadata (appstreamcli validate), icons, manual pages (man renders them), the
#      bash completion, copyright and changelog, and nothing else;
#   4. apt resolves its dependencies as on a fresh Debian 12 (simulated, with an empty dpkg
#      database), and apt-get installs it;
#   5. the installed programs run from /usr/bin: --version and --help; noktavan-export exports a
#      page and prints one to the "PDF" queue of a private cupsd (scripts/cups-server.sh); the
#      completion offers templates and that printer; the desktop entry's command starts the
#      program under Xvfb + xfwm4, its window maps, with Qt's Turkish texts, and "Göster!" opens
#      the preview from the installed module;
#   6. apt-get purge removes it, and nothing dpkg -L listed is left.
# Installs into the running system: needs root and Debian's apt (as in CI). Run by scripts/test.sh
# (skipped there with NOKTAVAN_SKIP_PACKAGE=1).
#
#   package-test.sh            the whole test
#   package-test.sh --window   (internal) step 5's window part, inside scripts/x11-session.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
scripts=$top/scripts
readonly ID=io.github.noktavan.Noktavan
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

# --- inside the X session: the menu entry starts the program --------------------------------
if [[ ${1:-} == --window ]]; then
  # shellcheck source=../../scripts/x11-query.sh
  source "$scripts/x11-query.sh"
  entry=/usr/share/applications/$ID.desktop
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  read -r -a command <<<"${exec_line//%[fFuUick]/}"
  [[ $(command -v "${command[0]}") == /usr/bin/noktavan ]] ||
    fail "the menu entry runs '${command[0]}', which is $(command -v "${command[0]}" || echo 'not found'), not /usr/bin/noktavan"
  log=$(mktemp /tmp/noktavan-package-window.XXXXXX)
  pid=''
  trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -f "$log"' EXIT
  show_log() { sed 's/^/    /' "$log" >&2; }
  "${command[@]}" >"$log" 2>&1 &
  pid=$!
  win=''
  mapped() { win=$(program_windows '^.+$' | head -n 1); [[ -n $win ]]; }
  poll 20000 mapped || { show_log; fail "no window of '${command[*]}' mapped within 20 s"; }
  echo "   main window $win: '$(text_property "$win" _NET_WM_NAME)'"
  # The program says on stderr when Qt's Turkish texts or its icon could not be loaded.
  [[ ! -s $log ]] || { show_log; fail "the installed program complained at start-up"; }
  xdotool mousemove --window "$win" --sync 224 88 click 1
  preview=''
  preview_found() { preview=$(program_windows 'nizleme' | head -n 1); [[ -n $preview ]]; }
  poll 15000 preview_found || { show_log; fail "no preview within 15 s of a click on 'Göster!'"; }
  module=$(grep -o '/usr/lib/[^ ]*/noktavan/noktavan-preview.so' "/proc/$pid/maps" | head -n 1) ||
    fail "the preview is open but no installed preview module is loaded"
  echo "   preview $preview: '$(text_property "$preview" _NET_WM_NAME)', from $module"
  wmctrl -i -c "$preview"
  preview_gone() { [[ -z $(program_windows 'nizleme') ]]; }
  poll 10000 preview_gone || fail "the preview did not close"
  wmctrl -i -c "$win"
  program_ended_within 10000 || fail "the program still runs 10 s after its window was closed"
  ((rc == 0)) || { show_log; fail "the program ended with $rc"; }
  exit 0
fi

# --- the whole test -----------------------------------------------------------------------------
[[ $(id -u) == 0 ]] || fail "the package test installs into the system: run it as root (as CI does)"
for tool in lintian appstreamcli desktop-file-validate dpkg-deb apt-get pdfinfo man; do
  command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/setup.sh installs it)"
done
if dpkg-query -W -f='${Status}' noktavan 2>/dev/null | grep -q 'installed'; then
  fail "a package noktavan is installed already; remove it first (apt-get purge noktavan)"
fi

work=$(mktemp -d /tmp/noktavan-package.XXXXXX)
chmod 0755 "$work"   # the private cupsd's helpers run as lp and read its folder below
installed=0
cleanup() {
  set +e
  "$scripts/cups-server.sh" stop "$work/cups" >/dev/null 2>&1
  ((installed)) && apt-get purge -y -qq noktavan >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive

step "build the package"
start=$SECONDS
deb=$("$scripts/package.sh" 2>"$work/package.log" | tail -n 1) || { tail -n 40 "$work/package.log" >&2; fail "scripts/package.sh failed"; }
[[ -f $deb && $deb == *.deb ]] || { tail -n 40 "$work/package.log" >&2; fail "scripts/package.sh named no package: '$deb'"; }
echo "   $deb: $(du -k "$deb" | cut -f1) KiB, built in $((SECONDS - start)) s"

step "lintian: no errors"
start=$SECONDS
lintian_rc=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || lintian_rc=$?
sed 's/^/   /' "$work/lintian"
((lintian_rc == 0)) || fail "lintian reports errors (or failed, exit $lintian_rc)"
echo "   $(grep -c '^W:' "$work/lintian" || true) warnings, $((SECONDS - start)) s"

step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(Noktavan VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
[[ $(field Package) == noktavan ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', the project's is $version"
[[ $(field Section) == education ]] || fail "Section is '$(field Section)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
for dependency in libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 libcups2 qt6-translations-l10n fonts-dejavu-core; do
  [[ ", $depends" == *", $dependency"[\ ,]* || ", $depends," == *", $dependency,"* || $depends == *"| $dependency"* ]] ||
    fail "Depends lacks $dependency: $depends"
done
description=$(field Description)
[[ $description == *"dot paper"* && $description == *"noktalı kâğıt"* ]] ||
  fail "the description is not in English and Turkish: $description"
echo "   $(field Package) $(field Version), Depends: $depends"

step "contents"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
dpkg-deb -c "$deb" | awk '{ print substr($1, 1, 1), $NF }' | sed 's| \./| /|' >"$work/contents"
files=$(awk '$1 != "d" { print $2 }' "$work/contents")
expected=(
  /usr/bin/noktavan
  /usr/bin/noktavan-export
  "/usr/lib/$multiarch/noktavan/noktavan-preview.so"
  "/usr/share/applications/$ID.desktop"
  "/usr/share/metainfo/$ID.metainfo.xml"
  "/usr/share/icons/hicolor/16x16/apps/$ID.png"
  "/usr/share/icons/hicolor/32x32/apps/$ID.png"
  "/usr/share/icons/hicolor/48x48/apps/$ID.png"
  "/usr/share/icons/hicolor/128x128/apps/$ID.png"
  "/usr/share/icons/hicolor/scalable/apps/$ID.svg"
  /usr/share/man/man1/noktavan.1.gz
  /usr/share/man/man1/noktavan-export.1.gz
  /usr/share/bash-completion/completions/noktavan-export
  /usr/share/doc/noktavan/copyright
  /usr/share/doc/noktavan/changelog.gz
)
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$files" || fail "the package lacks $path; it holds: $files"
done
unexpected=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$files" || true)
[[ -z $unexpected ]] || fail "the package holds files nobody expects: $unexpected"
echo "   ${#expected[@]} files, as expected"

step "metadata and manual pages, from the package"
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$ID.metainfo.xml" ||
  fail "appstreamcli rejects the metadata"
desktop-file-validate "$work/root/usr/share/applications/$ID.desktop" || fail "desktop-file-validate rejects the entry"
# The screenshots the metadata names are the README's pictures.
while read -r url; do
  [[ -f $top/${url#*/v"$version"/} ]] || fail "screenshot $url is not a picture of the repository"
done < <(grep -o 'https://[^<]*\.png' "$work/root/usr/share/metainfo/$ID.metainfo.xml")
for page in noktavan noktavan-export; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/root/usr/share/man/man1/$page.1.gz" 2>"$work/man.err") ||
    fail "man cannot show $page(1): $(cat "$work/man.err")"
  [[ ! -s $work/man.err ]] || fail "man warns about $page(1): $(cat "$work/man.err")"
  for section in AD KULLANIM SEÇENEKLER 'ÇIKIŞ KODLARI' ÖRNEKLER; do
    grep -q "^$section" <<<"$text" || fail "$page(1) has no section $section"
  done
done
echo "   metainfo and desktop entry valid, both manual pages render"

step "apt-get install"
# First as on a fresh Debian 12 (a dpkg database that knows no installed package): apt must find
# every dependency in Debian's own archive.
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  : >"$work/empty-status"
  apt-get -s -o Dir::State::status="$work/empty-status" install "$deb" >"$work/fresh.log" 2>&1 ||
    { tail -n 20 "$work/fresh.log" >&2; fail "apt cannot resolve the package's dependencies on a fresh system"; }
  echo "   on a fresh system apt would install $(grep -c '^Inst' "$work/fresh.log") packages with it"
else
  echo "   (no apt package lists: the check for a fresh system is skipped; apt-get update gives them)"
fi
start=$SECONDS
apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
installed=1
dpkg-query -W -f='${Status}' noktavan | grep -q 'install ok installed' || fail "noktavan is not installed after apt-get"
dpkg -L noktavan >"$work/paths"
echo "   installed in $((SECONDS - start)) s"

step "the installed programs run from /usr/bin"
export PATH=/usr/bin:/bin:/usr/sbin:/sbin
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
[[ $(noktavan --version) == "noktavan $version" ]] || fail "noktavan --version says '$(noktavan --version)'"
[[ $(noktavan-export --version) == "noktavan-export $version" ]] ||
  fail "noktavan-export --version says '$(noktavan-export --version)'"
noktavan --help | grep -q 'Kullanım: noktavan' || fail "noktavan --help is not the Turkish help"
rc=0
noktavan >/dev/null 2>"$work/nodisplay" || rc=$?
((rc == 1)) && grep -q 'ekran yok' "$work/nodisplay" ||
  fail "without a display noktavan ended with $rc and said: $(cat "$work/nodisplay")"
noktavan-export --help | grep -q 'Kullanım:' || fail "noktavan-export --help is not the Turkish help"
noktavan-export kare -o "$work/kare.pdf" || fail "noktavan-export could not export a page"
info=$(pdfinfo "$work/kare.pdf") || fail "the exported file is no PDF"
grep -q '^Pages: *1$' <<<"$info" || fail "the export is not one page: $info"
grep -q '^Page size: .* pts (A4)$' <<<"$info" || fail "the export is not A4: $info"
echo "   exported kare.pdf: one A4 page"

"$scripts/cups-server.sh" start "$work/cups" >/dev/null
export CUPS_SERVER=$work/cups/cups.sock
before=$("$scripts/cups-job.sh" last-id)
noktavan-export kare --print --printer PDF >"$work/print.log" 2>&1 || { cat "$work/print.log" >&2; fail "noktavan-export --print failed"; }
pdf=$("$scripts/cups-job.sh" wait-pdf "$before" 1 60) || fail "the print job gave no PDF"
grep -q '^Pages: *1$' <<<"$(pdfinfo "$pdf")" || fail "the printed job is not one page: $(pdfinfo "$pdf")"
echo "   printed one page to the queue PDF: $(basename "$pdf")"

# Completion of the installed command, with the queue above among the printers.
completions() {
  # shellcheck disable=SC1091
  bash -c 'source /usr/share/bash-completion/completions/noktavan-export
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _noktavan_export; printf "%s\n" "${COMPREPLY[@]}"' _ "$@"
}
[[ $(completions noktavan-export izo) == $'izometrik\nizometrik-eksen' ]] ||
  fail "completing 'izo' gives '$(completions noktavan-export izo)'"
[[ $(completions noktavan-export kare --printer '') == PDF ]] ||
  fail "completing --printer gives '$(completions noktavan-export kare --printer '')'"
completions noktavan-export --ver | grep -qx -- --version || fail "completing '--ver' does not give --version"
echo "   completion: templates, printers, options"
"$scripts/cups-server.sh" stop "$work/cups" >/dev/null
unset CUPS_SERVER

"$scripts/x11-session.sh" env QT_QPA_PLATFORM=xcb "$0" --window || fail "the menu entry's program did not work"
echo "   the menu entry started the program, its window mapped, the preview opened"

step "apt-get purge leaves nothing behind"
apt-get purge -y -qq noktavan >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
installed=0
if dpkg-query -W -f='${Status}' noktavan 2>/dev/null | grep -q 'installed'; then
  fail "noktavan is still known to dpkg after the purge: $(dpkg-query -W -f='${Status}' noktavan)"
fi
left=()
while read -r path; do
  [[ -e $path || -L $path ]] || continue
  # Folders other packages own, or that still hold other files, rightly stay.
  if [[ -d $path && ! -L $path ]] && { dpkg -S "$path" >/dev/null 2>&1 || [[ -n $(ls -A "$path") ]]; }; then
    continue
  fi
  left+=("$path")
done <"$work/paths"
((${#left[@]} == 0)) || fail "left behind after the purge: ${left[*]}"
echo "   $(wc -l <"$work/paths") paths checked"
echo "PASS: the package builds, passes lintian, installs, runs and purges cleanly"
