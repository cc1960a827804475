#!/usr/bin/env bash
# Regenerates the two pictures in docs/ from the real program in an X session of its own
# (Xvfb + xfwm4, see x11-session.sh):
#   docs/mainwindow.png   the main window with its frame, cut to the frame
#   docs/preview-100.png  the whole screen with the preview at 100 % after "Göster!"
#
# Builds the program first unless NOKTAVAN_NO_BUILD=1. Uses build/ or $NOKTAVAN_BUILD_DIR.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_BUILD_DIR:-$top/build}
prog=$build/src/app/noktavan
out=$top/docs

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }

for tool in xdotool xprop xwininfo wmctrl import; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed (scripts/setup.sh installs it)"
done
# ImageMagick's own convert (another one may come first on PATH).
magick_convert=''
for candidate in /usr/bin/convert-im6.q16 /usr/bin/convert; do
  if [[ -x $candidate ]] && "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
    magick_convert=$candidate
    break
  fi
done
[[ -n $magick_convert ]] || die "ImageMagick's convert is not installed (scripts/setup.sh installs it)"

# Outside the session: build, then run this script again inside one.
if [[ -z ${NOKTAVAN_SCREENSHOT_SESSION:-} ]]; then
  if [[ ${NOKTAVAN_NO_BUILD:-0} != 1 ]]; then
    NOKTAVAN_BUILD_DIR=$build "$top/scripts/build.sh"
  fi
  [[ -x $prog ]] || die "$prog is missing: build the project first"
  export NOKTAVAN_SCREENSHOT_SESSION=1 NOKTAVAN_BUILD_DIR=$build
  exec "$top/scripts/x11-session.sh" "$top/scripts/$me" "$@"
fi

state=$(mktemp -d /tmp/noktavan-screenshots.XXXXXX)
pid=''
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$state"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb

source "$top/scripts/x11-query.sh"
# True if two grabs of the screen $1 seconds apart are the same: nothing is being drawn.
screen_settled() {
  local a b
  a=$(import -window root rgb:- | md5sum) || return 1
  sleep "$1"
  b=$(import -window root rgb:- | md5sum) || return 1
  [[ $a == "$b" ]]
}
# Grabs the screen, optionally cut to WxH+X+Y, into a PNG without time stamps.
# With a third argument, a command that must still hold once the screen is read (else grab
# fails and writes nothing).
grab() {
  local target=$1 crop=${2:-} still=${3:-true}
  local tmp=$state/grab.miff
  import -window root "$tmp"
  $still || return 1
  if [[ -n $crop ]]; then
    "$magick_convert" "$tmp" -crop "$crop" +repage -strip "$target.tmp.png"
  else
    "$magick_convert" "$tmp" -strip "$target.tmp.png"
  fi
  mv "$target.tmp.png" "$target"
}

# Out of the way, so that no control shows its hover look.
xdotool mousemove --sync 1279 1023

"$prog" >"$state/noktavan.log" 2>&1 &
pid=$!
win=''
main_found() { win=$(program_windows '^.+$' | head -n 1); [[ -n $win ]]; }
poll 20000 main_found || die "the main window did not appear; output: $(cat "$state/noktavan.log")"

# The frame and the title as at start: wait for the title to come round once (12 s), so
# that the picture shows "Noktavan" whole and everything has long been drawn.
frame=''
framed() {
  frame=$(xwininfo -tree -id "$win" | awk '/Parent window id:/ { print $4 }')
  [[ -n $frame ]] && [[ $(geometry "$frame") == *" 290 210" ]]
}
poll 10000 framed || die "the main window has no 290 x 210 frame"
turned() { [[ $(text_property "$win" _NET_WM_NAME) != 'Noktavan    ' ]]; }
at_start() { [[ $(text_property "$win" _NET_WM_NAME) == 'Noktavan    ' ]]; }
poll 3000 turned || die "the title does not turn"
# On a busy machine the next turn may come before the grab: then once more, a turn later.
for ((attempt = 1; ; attempt++)); do
  poll 15000 at_start || die "the title did not come round to 'Noktavan    '"
  # The window manager redraws the title a moment after it changes; the window itself has
  # long been drawn.
  sleep 0.15
  read -r fx fy fw fh < <(geometry "$frame")
  grab "$out/mainwindow.png" "${fw}x$fh+$fx+$fy" at_start && break
  ((attempt < 3)) || die "the title turned during each of three grabs"
done
echo "$me: wrote $out/mainwindow.png (${fw}x$fh)"

xdotool mousemove --window "$win" --sync 224 88 click 1
xdotool mousemove --sync 1279 1023
preview=''
preview_found() { preview=$(program_windows 'nizleme' | head -n 1); [[ -n $preview ]]; }
poll 15000 preview_found || die "the preview did not open"
maximised() { [[ $(xprop -id "$preview" -notype _NET_WM_STATE) == *MAXIMIZED_VERT* ]]; }
poll 5000 maximised || die "the preview is not maximised"
poll 15000 screen_settled 0.5 || die "the preview never stopped drawing"
grab "$out/preview-100.png"
echo "$me: wrote $out/preview-100.png"

wmctrl -i -c "$preview"
windows_gone() { [[ -z $(program_windows 'nizleme') ]]; }
poll 10000 windows_gone || die "the preview did not close"
wmctrl -i -c "$win"
program_ended_within 10000 || die "the program did not end"
((rc == 0)) || die "the program ended with exit code $rc"
