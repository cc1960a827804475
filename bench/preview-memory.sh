#!/usr/bin/env bash
# Resident memory of the real program over many shows of the preview: in a private X session
# (Xvfb + xfwm4, see scripts/x11-session.sh) it starts noktavan, then CYCLES times clicks
# "Göster!", waits for the (maximised) preview to appear, leaves it up a moment to be drawn,
# closes it with Esc and reads VmRSS from /proc/PID/status once it has gone. It prints the series (cycle, VmRSS in KiB)
# and the growth from the end of the warm-up to the last cycle. A measurement, not a test: the
# exit code says only whether the run worked.
#
# Usage: bench/preview-memory.sh [CYCLES [WARMUP]]     (defaults 400 and 100)
# Environment: NOKTAVAN_BUILD_DIR (build/); NOKTAVAN_MEMORY_DWELL seconds the preview stays up
# before Esc (0.3: long enough to be drawn); NOKTAVAN_MEMORY_SERIES=FILE also writes the series
# there as "cycle kib" lines.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_BUILD_DIR:-$top/build}
prog=$build/src/app/noktavan
cycles=${1:-400}
warmup=${2:-100}
dwell=${NOKTAVAN_MEMORY_DWELL:-0.3}

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }

if ! [[ $cycles =~ ^[0-9]+$ && $warmup =~ ^[0-9]+$ && $dwell =~ ^[0-9]+(\.[0-9]+)?$ ]] || ((cycles <= warmup)); then
  die "usage: $me [CYCLES [WARMUP]] with CYCLES > WARMUP, and NOKTAVAN_MEMORY_DWELL a number of seconds"
fi
for tool in xdotool xprop xwininfo wmctrl; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed (scripts/setup.sh installs it)"
done
[[ -x $prog ]] || die "$prog is missing: build the project first (scripts/build.sh)"

# Outside the session: run this script again inside one of its own.
if [[ -z ${NOKTAVAN_MEMORY_SESSION:-} ]]; then
  export NOKTAVAN_MEMORY_SESSION=1
  exec "$top/scripts/x11-session.sh" "$top/bench/$(basename "$0")" "$@"
fi

state=$(mktemp -d /tmp/noktavan-memory.XXXXXX)
pid=''
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$state"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$state/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The program's settings stay in the session's folder, not in the user's home.
export XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache

# shellcheck source=SCRIPTDIR/../scripts/x11-query.sh
source "$top/scripts/x11-query.sh"

output() { sed 's/^/    /' "$state/noktavan.log" | tail -n 20; }

# On a busy machine every process started costs a good part of a second, so each cycle starts
# as few as it can: the clock and VmRSS are read with shell builtins, and xdotool runs once to
# click, once to press Esc, and then as often as it takes to see the preview come and go
# (now_ms and poll come from x11-query.sh).
rss_kib() {
  local key value _
  while read -r key value _; do
    [[ $key == VmRSS: ]] && { echo "$value"; return 0; }
  done <"/proc/$pid/status"
  return 1
}

"$prog" >"$state/noktavan.log" 2>&1 &
pid=$!
win=''
main_found() { win=$(program_windows '^.+$' | head -n 1); [[ -n $win ]]; }
poll 20000 main_found || die "the main window did not appear; output:$(echo; output)"
framed() { xprop -id "$win" -notype _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
poll 10000 framed || die "the window manager did not frame the main window"

preview=''
preview_found() { preview=$(program_windows 'nizleme' | head -n 1); [[ -n $preview ]]; }
preview_gone() { [[ -z $(program_windows 'nizleme') ]]; }

series=()
echo "cycle VmRSS_KiB"
echo "0 $(rss_kib)"
for ((i = 1; i <= cycles; i++)); do
  # "Göster!" takes no keyboard focus: it is clicked, as a user does. The preview opens
  # maximised and takes the focus; Esc then goes to it through the X test extension, as a key
  # typed on the keyboard would.
  xdotool mousemove --window "$win" 224 88 click 1
  poll 15000 preview_found || die "cycle $i: the preview did not open; output:$(echo; output)"
  timeout 10 xdotool windowfocus --sync "$preview" sleep "$dwell" key Escape >/dev/null 2>&1 || true
  if ! poll 5000 preview_gone; then
    # A key lost on the way is the driver's problem, not the program's: the close command.
    wmctrl -i -c "$preview"
    poll 10000 preview_gone || die "cycle $i: the preview did not close"
    echo "$me: cycle $i: Esc did not close the preview; closed it with the window's close command" >&2
  fi
  kill -0 "$pid" 2>/dev/null || die "cycle $i: the program ended; output:$(echo; output)"
  series[i]=$(rss_kib)
  echo "$i ${series[i]}"
done

if [[ -n ${NOKTAVAN_MEMORY_SERIES:-} ]]; then
  for ((i = 1; i <= cycles; i++)); do echo "$i ${series[i]}"; done >"$NOKTAVAN_MEMORY_SERIES"
fi

wmctrl -i -c "$win"
program_ended_within 10000 || die "the program did not end when its window was closed"
((rc == 0)) || die "the program ended with exit code $rc"

growth=$((series[cycles] - series[warmup]))
echo "VmRSS after cycle $warmup: ${series[warmup]} KiB, after cycle $cycles: ${series[cycles]} KiB"
awk -v g="$growth" -v n="$((cycles - warmup))" -v w="$warmup" -v c="$cycles" 'BEGIN {
  printf "growth over cycles %d-%d: %d KiB (%.2f MiB), %.2f KiB a cycle\n", w, c, g, g / 1024, g / n }'
