# What the window tests share: the program's path and the X tools, its log, clean-up, failure
# report and the X queries. Sourced after `set -euo pipefail`; sets prog, log and pid.

prog=${1:?usage: $0 NOKTAVAN_BINARY}
[[ -x $prog ]] || { echo "FAIL: $prog is not an executable" >&2; exit 1; }
for tool in xdotool xprop xwininfo wmctrl; do
  command -v "$tool" >/dev/null || { echo "FAIL: '$tool' is not installed" >&2; exit 1; }
done

log=$(mktemp /tmp/noktavan-x11.XXXXXX)
pid=''
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $log ]]; then
    echo "--- output of noktavan:" >&2
    sed 's/^/    /' "$log" >&2
  fi
  exit 1
}
step() { echo "== $*"; }

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x11-query.sh"

program_running() { kill -0 "$pid" 2>/dev/null; }

# _NET_FRAME_EXTENTS of window $1: "LEFT RIGHT TOP BOTTOM" (fails until the frame is known).
frame_extents() {
  local line
  line=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  [[ $line =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

# The window $1 with its frame, on the screen: "X Y W H".
outer_rect() {
  local x y w h l r t b
  read -r x y w h < <(geometry "$1") || return 1
  read -r l r t b < <(frame_extents "$1") || return 1
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
