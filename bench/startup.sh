#!/usr/bin/env bash
# Start-up of noktavan against the floor of a bare Qt Widgets window (bench/startup_bare.cpp):
# the time from start to the mapped main window, in a private X session (Xvfb + xfwm4) that
# the script starts and stops itself. Runs N pairs, alternating which program goes first, and
# reports the medians and the median of the per-pair ratios, with the number of shared objects
# each program had loaded when its window was mapped. The CPU time each program had used by
# then comes too (on a busy machine the wall times scatter, the CPU times far less), and the
# time to the painted window: mapped is what the window system shows first, painted is when the
# window's own content is there.
#
# Usage: bench/startup.sh [BUILD_DIR] [PAIRS]     (defaults: build, 21)
#   NOKTAVAN_PROGRAM=PATH       time this noktavan instead of BUILD_DIR's (e.g. an older build)
#   NOKTAVAN_STARTUP_LIBS=DIR   also keep the lists of loaded shared objects in DIR
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
pairs=${2:-21}
wait_tool=$build/bench/startup_wait
bare=$build/bench/startup_bare
program=${NOKTAVAN_PROGRAM:-$build/src/app/noktavan}
for f in "$wait_tool" "$bare" "$program"; do
  [[ -x $f ]] || { echo "startup.sh: $f not found (build first: scripts/build.sh)" >&2; exit 1; }
done
[[ $pairs =~ ^[1-9][0-9]*$ ]] || { echo "startup.sh: PAIRS must be a positive number" >&2; exit 1; }

# Outside the session: run this script again inside one of its own.
if [[ -z ${NOKTAVAN_STARTUP_SESSION:-} ]]; then
  export NOKTAVAN_STARTUP_SESSION=1
  exec "$top/scripts/x11-session.sh" "$top/bench/$(basename "$0")" "$@"
fi

state=$(mktemp -d /tmp/noktavan-startup.XXXXXX)
trap 'rm -rf "$state"' EXIT

run() { # name program -> "ms libraries cpu_ms painted_ms"
  QT_QPA_PLATFORM=xcb "$wait_tool" --libraries "$state/$1.libs" "$2"
}

# Warm the page cache and the font cache before anything is timed.
run bare "$bare" >/dev/null
run noktavan "$program" >/dev/null

: >"$state/times"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    read -r tb lb cb pb < <(run bare "$bare")
    read -r tn ln cn pn < <(run noktavan "$program")
  else
    read -r tn ln cn pn < <(run noktavan "$program")
    read -r tb lb cb pb < <(run bare "$bare")
  fi
  echo "$tb $tn $cb $cn $pb $pn" >>"$state/times"
  printf 'pair %2d: bare %7.1f ms (CPU %5.1f, painted %7.1f), noktavan %7.1f ms (CPU %5.1f, painted %7.1f)\n' \
    $((i + 1)) "$tb" "$cb" "$pb" "$tn" "$cn" "$pn"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mb=$(awk '{ print $1 }' "$state/times" | median)
mn=$(awk '{ print $2 }' "$state/times" | median)
ratio=$(awk '{ printf "%.4f\n", $2 / $1 }' "$state/times" | median)
cpu_b=$(awk '{ print $3 }' "$state/times" | median)
cpu_n=$(awk '{ print $4 }' "$state/times" | median)
cpu_ratio=$(awk '{ printf "%.4f\n", $4 / $3 }' "$state/times" | median)
painted_b=$(awk '{ print $5 }' "$state/times" | median)
painted_n=$(awk '{ print $6 }' "$state/times" | median)
painted_ratio=$(awk '{ printf "%.4f\n", $6 / $5 }' "$state/times" | median)
echo "shared objects at the mapped window: bare $lb, noktavan $ln"
printf 'median CPU time to mapped window: bare %.1f ms, noktavan %.1f ms, ratio %.2f\n' "$cpu_b" "$cpu_n" "$cpu_ratio"
printf 'median start to painted window: bare %.1f ms, noktavan %.1f ms, ratio %.2f\n' "$painted_b" "$painted_n" "$painted_ratio"
printf 'median start to mapped window: bare %.1f ms, noktavan %.1f ms\n' "$mb" "$mn"
printf 'median ratio noktavan / bare over %d pairs: %.2f\n' "$pairs" "$ratio"
if [[ -n ${NOKTAVAN_STARTUP_LIBS:-} ]]; then
  mkdir -p "$NOKTAVAN_STARTUP_LIBS"
  cp "$state/bare.libs" "$state/noktavan.libs" "$NOKTAVAN_STARTUP_LIBS/"
fi
