#!/usr/bin/env bash
# The real program on a laptop's 1366 x 768 screen (Xvfb + xfwm4, whose title bar the window
# manager adds to the window's own height):
#   - Return in the main window opens the preview, maximised, as a click on "Göster!" does;
#   - un-maximised, the preview lies wholly inside the work area, frame and title bar included;
#   - Return on the keypad opens it again after it is closed.
#
# Usage: x11_smallscreen.sh NOKTAVAN_BINARY   (DISPLAY set, QT_QPA_PLATFORM=xcb)
set -euo pipefail

source "$(dirname "$0")/x11-program.sh"

read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print w, h }')
((screen_h == 768)) || fail "the session's screen is ${screen_w}x$screen_h, expected 768 pixels high"

step "start $prog on a ${screen_w}x$screen_h screen"
"$prog" >"$log" 2>&1 &
pid=$!
win=''
main_window_found() {
  program_running || return 1
  win=$(program_windows '^.+$' | head -n 1)
  [[ -n $win ]]
}
poll 20000 main_window_found || fail "no window of noktavan (pid $pid) appeared within 20 s"
read -r area_x area_y area_w area_h _ < <(xprop -root -notype _NET_WORKAREA | sed 's/.*= //; s/,//g') ||
  fail "cannot read _NET_WORKAREA"
echo "   main window $win, work area ${area_w}x$area_h+$area_x+$area_y"

preview=''
preview_found() { preview=$(program_windows 'nizleme' | head -n 1); [[ -n $preview ]]; }
gone() { [[ -z $(program_windows "$1") ]]; }
wm_state() { xprop -id "$preview" -notype _NET_WM_STATE 2>/dev/null; }
maximised() { [[ $(wm_state) == *MAXIMIZED_HORZ* && $(wm_state) == *MAXIMIZED_VERT* ]]; }
restored() { [[ $(wm_state) != *MAXIMIZED* ]] && outer_rect "$preview" >/dev/null; }

# Presses key $1 in the main window and waits for the preview.
show_with() {
  xdotool windowactivate --sync "$win" 2>/dev/null || wmctrl -i -a "$win"
  xdotool key --clearmodifiers "$1"
  poll 15000 preview_found || fail "no preview window within 15 s of $1 in the main window"
  echo "   preview $preview after $1"
}

step "Return opens the preview, maximised"
show_with Return
poll 5000 maximised || fail "the preview is not maximised: $(wm_state)"

step "un-maximised, the preview lies inside the work area with its frame"
wmctrl -i -r "$preview" -b remove,maximized_vert,maximized_horz
poll 5000 restored || fail "the preview did not come back from maximised: $(wm_state)"
inside() {
  local x y w h
  read -r x y w h < <(outer_rect "$preview") || return 1
  ((x >= area_x && y >= area_y && x + w <= area_x + area_w && y + h <= area_y + area_h))
}
# The window manager may move a new frame into place once; the result is what counts.
poll 3000 inside || fail "the preview's frame $(outer_rect "$preview") leaves the ${area_w}x$area_h work area"
read -r _ _ _ client_h < <(geometry "$preview")
echo "   frame $(outer_rect "$preview"), client height $client_h"
((client_h < 760)) || fail "the preview kept its 760-pixel height on a 768-pixel screen"

wmctrl -i -c "$preview"
poll 10000 gone 'nizleme' || fail "the preview did not close"

step "the keypad's Enter opens it again"
show_with KP_Enter
wmctrl -i -c "$preview"
poll 10000 gone 'nizleme' || fail "the preview did not close"

wmctrl -i -c "$win"
program_ended_within 10000 || fail "noktavan still runs 10 s after closing its window"
((rc == 0)) || fail "noktavan ended with exit code $rc"
echo "PASS"
