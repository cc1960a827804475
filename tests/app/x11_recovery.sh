#!/usr/bin/env bash
# The real program ended by force with unsaved pages (Xvfb + xfwm4):
#   - a change in the preview ("Çalışma kâğıdı...", taken as it opens) is copied for recovery into
#     the user's data folder ($XDG_DATA_HOME) within the copy interval;
#   - after SIGKILL, the next start offers the copy ("Kaydedilmemiş sayfalar bulundu.");
#   - "Geri yükle" shows the pages in the preview, unsaved, and that session keeps its own copy;
#   - closing the preview without saving ("Kaydetme") leaves no copy behind.
#
# Usage: x11_recovery.sh NOKTAVAN_BINARY   (DISPLAY set, QT_QPA_PLATFORM=xcb)
set -euo pipefail

source "$(dirname "$0")/x11-program.sh"

home=$(mktemp -d /tmp/noktavan-recovery.XXXXXX)
trap 'cleanup; rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
# A copy a second after the change, not half a minute.
export NOKTAVAN_RECOVERY_SECONDS=1
copies=$XDG_DATA_HOME/noktavan/kurtarma

win=''
main_window_found() {
  program_running || return 1
  win=$(program_windows '^.+$' | head -n 1)
  [[ -n $win ]]
}
window=''
window_found() { window=$(program_windows "$1" | head -n 1); [[ -n $window ]]; }
# Activates window $1 and presses the keys $2...
keys_to() {
  local target=$1
  shift
  xdotool windowactivate --sync "$target" 2>/dev/null || wmctrl -i -a "$target"
  xdotool key --clearmodifiers "$@"
}
copy_of() { [[ -s $copies/kurtarma-$1.noktavan ]]; }
no_copies() { [[ -z $(ls -A "$copies" 2>/dev/null) ]]; }

step "start $prog, show the page and change it"
"$prog" >"$log" 2>&1 &
pid=$!
poll 20000 main_window_found || fail "no window of noktavan (pid $pid) appeared within 20 s"
keys_to "$win" Return
poll 15000 window_found 'nizleme' || fail "no preview within 15 s of Return in the main window"
preview=$window
no_copies || fail "a copy before any change: $(ls "$copies")"
keys_to "$preview" ctrl+shift+k
poll 15000 window_found 'alışma' || fail "no worksheet dialog within 15 s of Ctrl+Shift+K"
keys_to "$window" Return
poll 10000 copy_of "$pid" || fail "no recovery copy in $copies within 10 s of the change"
first=$pid

step "kill -9, start again: the copy is offered"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=''
copy_of "$first" || fail "the copy did not survive the killed program"
"$prog" >"$log" 2>&1 &
pid=$!
poll 20000 window_found 'Kaydedilmemi' || fail "no offer of the unsaved pages within 20 s of the start"
echo "   offer $window"
keys_to "$window" Return
poll 15000 window_found 'Kurtar' || fail "no preview of the recovered pages within 15 s of \"Geri yükle\""
preview=$window
copy_of "$first" && fail "the restored copy was kept: it would be offered again"
poll 10000 copy_of "$pid" || fail "the preview of the recovered pages keeps no copy of them"

step "closing without saving leaves no copy"
wmctrl -i -c "$preview"
question=''
question_found() { question=$(program_windows 'Kurtar' | grep -vx "$preview" | head -n 1); [[ -n $question ]]; }
poll 10000 question_found || fail "closing the recovered pages did not ask about saving them"
keys_to "$question" alt+m
poll 10000 no_copies || fail "copies left after closing: $(ls "$copies")"
gone() { [[ -z $(program_windows 'Kurtar') ]]; }
poll 10000 gone || fail "the preview did not close"

main_window_found || fail "the main window went"
wmctrl -i -c "$win"
program_ended_within 10000 || fail "noktavan still runs 10 s after closing its window"
((rc == 0)) || fail "noktavan ended with exit code $rc"
echo "PASS"
