#!/usr/bin/env bash
# The real program in a real X session (Xvfb + xfwm4), driven with the mouse and the window
# manager's own requests:
#   - the window's outer size is 290 x 210, frame and caption included, at its stored place;
#     on a scaled screen both grow with the scale (580 x 420 at 200 %);
#   - the window manager offers neither maximise nor resize, and refuses both when asked;
#   - the title turns left by one character once a second and keeps its four spaces, also
#     while the About box and the preview are open;
#   - the About box ("Hakkında...") is modal and lies on the screen: clicks on the main window
#     open nothing;
#   - a click on the third choice, then on "Göster!", opens its page in the preview maximised,
#     over the whole work area;
#   - a click on the frame's close box ends the program with exit code 0.
# The scale is the session's: QT_SCALE_FACTOR times Xft.dpi / 96 (x11-session.sh sets Xft.dpi
# from NOKTAVAN_X11_DPI). Scaled runs leave out the title's turning, which no scale changes.
#
# Usage: x11_mainwindow.sh NOKTAVAN_BINARY   (DISPLAY set, QT_QPA_PLATFORM=xcb)
set -euo pipefail

source "$(dirname "$0")/x11-program.sh"

readonly CAPTION='Noktavan    '

# The scale Qt gives the program's windows, and the stored 96-dpi layout pixels at that scale.
xft_dpi=$(xrdb -query 2>/dev/null | awk '$1 == "Xft.dpi:" { print $2 }')
SCALE=$(awk -v f="${QT_SCALE_FACTOR:-1}" -v d="${xft_dpi:-96}" 'BEGIN { print f * d / 96 }')
scaled() { awk -v v="$1" -v s="$SCALE" 'BEGIN { printf "%d\n", v * s + 0.5 }'; }
readonly SCALE OUTER_W=$(scaled 290) OUTER_H=$(scaled 210) LEFT=$(scaled 192) TOP=$(scaled 114)
# Qt sizes the client from frame margins it rounds to layout pixels: at a scale r the outer size
# may miss by up to r device pixels; at 100 % it is exact.
readonly SLACK=$(awk -v s="$SCALE" 'BEGIN { printf "%d\n", (s == 1) ? 0 : s + 0.999 }')

title() { text_property "$1" _NET_WM_NAME; }

# The caption turned left by n characters.
rotated() {
  local text=$1 n=$(($2 % ${#1}))
  echo "${text:n}${text:0:n}"
}

# True if $1 is the caption turned by some number of characters: twelve characters, the
# name whole or split across the ends, the four spaces together.
is_turned_caption() {
  local t=$1
  ((${#t} == ${#CAPTION})) && [[ $CAPTION$CAPTION == *"$t"* ]]
}

# Outer size of window $1 from its client size and frame extents: "W H".
outer_size() {
  local x y w h
  read -r x y w h < <(outer_rect "$1") || return 1
  echo "$w $h"
}

# The frame window the window manager put window $1 in.
frame_window() {
  local parent root
  parent=$(xwininfo -tree -id "$1" | awk '/Parent window id:/ { print $4 }')
  root=$(xwininfo -tree -id "$1" | awk '/Root window id:/ { print $4 }')
  [[ -n $parent && $parent != "$root" ]] || return 1
  echo "$parent"
}

# True if $1 lies within SLACK of $2.
near() { (($1 - $2 <= SLACK && $2 - $1 <= SLACK)); }

main_outer_is_fixed() {
  local frame w h
  read -r w h < <(outer_size "$win") || return 1
  near "$w" "$OUTER_W" && near "$h" "$OUTER_H" || return 1
  frame=$(frame_window "$win") || return 1
  read -r _ _ fw fh < <(geometry "$frame") || return 1
  [[ "$fw $fh" == "$w $h" ]]
}

describe_main() {
  local frame
  frame=$(frame_window "$win" 2>/dev/null) || frame='(none)'
  echo "client $(geometry "$win" 2>/dev/null), extents $(frame_extents "$win" 2>/dev/null)," \
    "frame $frame at $(geometry "$frame" 2>/dev/null)"
}

# The size must not leave 290 x 210 for the next $1 ms (a refusal shows only as nothing
# happening, so this one check waits its whole time).
stays_fixed() {
  local deadline=$(($(now_ms) + $1))
  while (($(now_ms) < deadline)); do
    main_outer_is_fixed || return 1
    sleep 0.1
  done
  main_outer_is_fixed
}

# Watches the title of the main window until it has changed $1 times. Every change must turn
# the title left by exactly one character, and changes must come about a second apart.
watch_title_at_scale_1() {
  local changes=$1 what=$2 seen=0 previous current start last t gap expected wm_name
  previous=$(title "$win") || fail "$what: cannot read the main window's title"
  is_turned_caption "$previous" || fail "$what: title '$previous' is not '$CAPTION' turned"
  start=$(now_ms)
  last=''
  while ((seen < changes)); do
    (($(now_ms) - start < 1500 * (changes + 1))) ||
      fail "$what: the title changed $seen times in $(($(now_ms) - start)) ms, expected $changes (stuck at '$previous')"
    current=$(title "$win") || fail "$what: the main window is gone"
    if [[ $current != "$previous" ]]; then
      t=$(now_ms)
      expected=$(rotated "$previous" 1)
      [[ $current == "$expected" ]] ||
        fail "$what: title went from '$previous' to '$current', expected '$expected'"
      # The two names are read one after the other; a tick may fall between the reads.
      wm_name=$(text_property "$win" WM_NAME)
      [[ $wm_name == "$current" || $wm_name == "$(rotated "$current" 1)" ]] ||
        fail "$what: WM_NAME '$wm_name' differs from _NET_WM_NAME '$current'"
      if [[ -n $last ]]; then
        gap=$((t - last))
        ((gap >= 600 && gap <= 1500)) ||
          fail "$what: $gap ms between two title changes, expected about 1000"
        echo "   '$current' after $gap ms"
      else
        echo "   '$current'"
      fi
      last=$t
      previous=$current
      seen=$((seen + 1))
    fi
    sleep 0.05
  done
}

# The same, at 100 % only: no scale changes how the title turns.
watch_title() {
  [[ $SCALE == 1 ]] && watch_title_at_scale_1 "$@"
  return 0
}

# Clicks at (x, y) inside the client area of window $1, given in the stored layout's pixels.
click_in() {
  xdotool mousemove --window "$1" --sync "$(scaled "$2")" "$(scaled "$3")"
  xdotool click 1
}

# True if window $1 lies wholly on the screen, frame included.
on_screen() {
  local x y w h
  read -r x y w h < <(outer_rect "$1") || return 1
  ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h))
}

gone() { [[ -z $(program_windows "$1") ]]; }

# ---------------------------------------------------------------------------------------
read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print w, h }')
step "start $prog on a ${screen_w}x$screen_h screen at scale $SCALE"
"$prog" >"$log" 2>&1 &
pid=$!

main_window_found() {
  program_running || return 1
  win=$(program_windows '^.+$' | head -n 1)
  [[ -n $win ]]
}
win=''
poll 20000 main_window_found || {
  program_running || { wait "$pid" || true; fail "noktavan ended at start-up"; }
  fail "no window of noktavan (pid $pid) appeared within 20 s"
}
((${#win} > 0)) || fail "no main window"
[[ $(program_windows '^.+$' | wc -l) == 1 ]] || fail "more than one window at start: $(program_windows '^.+$')"
echo "   main window $win"

step "outer size $OUTER_W x $OUTER_H, frame at $LEFT, $TOP"
poll 5000 main_outer_is_fixed || fail "outer size is not ${OUTER_W}x$OUTER_H (± $SLACK): $(describe_main)"
frame=$(frame_window "$win")
read -r fx fy _ _ < <(geometry "$frame")
near "$fx" "$LEFT" && near "$fy" "$TOP" || fail "frame at $fx, $fy, expected $LEFT, $TOP: $(describe_main)"
on_screen "$win" || fail "the main window leaves the ${screen_w}x$screen_h screen: $(describe_main)"
echo "   $(describe_main)"

step "no maximise, no resize offered"
actions=$(xprop -id "$win" -notype _NET_WM_ALLOWED_ACTIONS) || fail "cannot read _NET_WM_ALLOWED_ACTIONS"
echo "   $actions"
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
  [[ $actions != *"_NET_WM_ACTION_$action"* ]] || fail "the window manager offers $action"
done
for action in MINIMIZE CLOSE; do
  [[ $actions == *"_NET_WM_ACTION_$action"* ]] || fail "the window manager does not offer $action"
done

step "resize and maximise requests are refused"
xdotool windowsize "$win" 400 300
stays_fixed 1000 || fail "xdotool windowsize changed the size: $(describe_main)"
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
stays_fixed 1000 || fail "the maximise request changed the size: $(describe_main)"
[[ $(xprop -id "$win" -notype _NET_WM_STATE) != *MAXIMIZED* ]] || fail "the window is maximised"

step "dragging the bottom-right corner changes nothing"
read -r fx fy _ _ < <(geometry "$frame")
xdotool mousemove --sync $((fx + OUTER_W - 3)) $((fy + OUTER_H - 3)) mousedown 1
xdotool mousemove --sync $((fx + OUTER_W + 60)) $((fy + OUTER_H + 40))
xdotool mousemove --sync $((fx + OUTER_W + 120)) $((fy + OUTER_H + 80)) mouseup 1
stays_fixed 1000 || fail "dragging the corner changed the size: $(describe_main)"

step "minimise works, and the window comes back at its size"
wm_state() { xprop -id "$win" -notype _NET_WM_STATE 2>/dev/null; }
hidden() { [[ $(wm_state) == *_NET_WM_STATE_HIDDEN* ]]; }
shown_again() { ! hidden && [[ $(xwininfo -id "$win" 2>/dev/null) == *IsViewable* ]]; }
xdotool windowminimize "$win"
poll 5000 hidden || fail "the window did not minimise: $(wm_state)"
wmctrl -i -a "$win"
poll 5000 shown_again || fail "the minimised window did not come back: $(wm_state)"
poll 2000 main_outer_is_fixed || fail "outer size changed after minimising: $(describe_main)"

step "the title turns once a second"
watch_title 3 "main window"

step "About box: modal, and the title goes on turning"
click_in "$win" 116 12
about=''
about_found() { about=$(program_windows '^Hakk.*nda\.\.\.$' | head -n 1); [[ -n $about ]]; }
poll 10000 about_found || fail "no window titled 'Hakkında...' after a click on 'Hakkında'"
echo "   About box $about: '$(title "$about")'"
poll 3000 on_screen "$about" || fail "the About box $(outer_rect "$about") leaves the ${screen_w}x$screen_h screen"
watch_title 2 "About box open"
# The main window takes no input while the box is open: a click on "Kapat" (which the box,
# centred over the window, leaves uncovered) ends nothing.
click_in "$win" 36 12
sleep 1
program_running || fail "a click on 'Kapat' ended the program while the About box was open"
[[ -n $(program_windows '^Hakk.*nda\.\.\.$') ]] || fail "a click on 'Kapat' closed the About box"
# A click on the box gives it the keyboard back (after a click on the blocked window, xfwm4
# at Xft.dpi 144 leaves the keys nowhere, as it does for any Qt program).
xdotool mousemove --window "$about" --sync 8 8 click 1
xdotool windowactivate --sync "$about" 2>/dev/null || true
xdotool key --clearmodifiers Return
poll 5000 gone '^Hakk.*nda\.\.\.$' || fail "the About box did not close on Return"
program_running || fail "noktavan ended when the About box closed"

step "a click on the third choice, then on 'Göster!', opens its page in the preview maximised"
# Once the main window has the focus again: a click while the box is going may be lost.
main_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$win" ]]; }
poll 5000 main_active || fail "the main window did not become active again after the About box"
sleep 0.3
click_in "$win" 84 112
click_in "$win" 224 88
preview=''
preview_found() { preview=$(program_windows 'nizleme' | head -n 1); [[ -n $preview ]]; }
poll 15000 preview_found || fail "no preview window within 15 s of a click on 'Göster!'"
[[ $(title "$preview") == *Koordinat* ]] || fail "the preview shows '$(title "$preview")', not the third choice"
echo "   preview $preview: '$(title "$preview")'"
read -r _ _ area_w area_h _ < <(xprop -root -notype _NET_WORKAREA | sed 's/.*= //; s/,//g') ||
  fail "cannot read _NET_WORKAREA"
preview_maximised() {
  local state size
  state=$(xprop -id "$preview" -notype _NET_WM_STATE) || return 1
  [[ $state == *_NET_WM_STATE_MAXIMIZED_HORZ* && $state == *_NET_WM_STATE_MAXIMIZED_VERT* ]] || return 1
  size=$(outer_size "$preview") || return 1
  [[ $size == "$area_w $area_h" ]]
}
poll 5000 preview_maximised ||
  fail "preview not maximised over the ${area_w}x$area_h work area: $(xprop -id "$preview" -notype _NET_WM_STATE)," \
    "outer $(outer_size "$preview"), client $(geometry "$preview")"
echo "   outer $(outer_size "$preview") = work area ${area_w}x$area_h"
watch_title 2 "preview open"
wmctrl -i -c "$preview"
poll 10000 gone 'nizleme' || fail "the preview did not close"
program_running || fail "noktavan ended when the preview closed"
main_outer_is_fixed || fail "outer size changed after the preview: $(describe_main)"
watch_title 1 "after the preview"

step "a click on the close box ends the program with 0"
# The close box is the frame's rightmost button: a child of the frame as high as the top
# extent, at the top edge, some 12 to 40 pixels wide (narrower ones are border pieces).
read -r _ _ top_extent _ < <(frame_extents "$win")
frame=$(frame_window "$win")
close_box=''
best_x=-1
re='([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) +\+(-?[0-9]+)\+(-?[0-9]+)$'
while IFS= read -r line; do
  [[ $line =~ $re ]] || continue
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  if ((h == top_extent && y == 0 && w >= 12 && w <= 40 && x > best_x)); then
    best_x=$x
    close_box="$((BASH_REMATCH[5] + w / 2)) $((BASH_REMATCH[6] + h / 2))"
  fi
done < <(xwininfo -children -id "$frame")
[[ -n $close_box ]] || fail "no close box found in frame $frame: $(xwininfo -children -id "$frame")"
read -r cx cy <<<"$close_box"
echo "   close box at $cx, $cy"
xdotool mousemove --sync "$cx" "$cy"
xdotool click 1
program_ended_within 10000 || fail "noktavan still runs 10 s after a click on the close box"
((rc == 0)) || fail "noktavan ended with exit code $rc"
echo "PASS: noktavan ended with exit code 0"
