#!/usr/bin/env bash
# Runs a command in an X session of its own and ends the session with it:
#
#   x11-session.sh COMMAND [ARG...]
#
# Xvfb (1280x1024x24, or NOKTAVAN_X11_SCREEN, e.g. 1366x768x24) on a display it picks itself
# (-displayfd, so concurrent sessions never race for one), managed by xfwm4 in a D-Bus session.
# NOKTAVAN_X11_DPI (e.g. 144 or 192) scales the session as a desktop set to 150 or 200 % does:
# the screen reports that resolution and the X resources carry it as Xft.dpi, which Qt (and
# xfwm4) read at start.
# COMMAND gets DISPLAY, and a private XDG_RUNTIME_DIR if none is set; the exit status is COMMAND's.
set -euo pipefail

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
(($# > 0)) || die "usage: $me COMMAND [ARG...]"
for tool in Xvfb xfwm4 dbus-run-session xprop setsid; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed (scripts/setup.sh installs it)"
done

dir=$(mktemp -d /tmp/noktavan-x11.XXXXXX)
xvfb='' wm=''
cleanup() {
  set +e
  # The window manager first (without a server it dies on an X error), and its whole process
  # group: killing only dbus-run-session leaves xfwm4 and its helpers running.
  [[ -n $wm ]] && kill -TERM -- "-$wm" 2>/dev/null
  [[ -n $xvfb ]] && kill -TERM "$xvfb" 2>/dev/null
  [[ -n $xvfb ]] && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# No inherited pipes in the servers: ctest waits for those to close.
screen=${NOKTAVAN_X11_SCREEN:-1280x1024x24}
[[ $screen =~ ^[0-9]+x[0-9]+x[0-9]+$ ]] || die "NOKTAVAN_X11_SCREEN must read WIDTHxHEIGHTxDEPTH, not '$screen'"
dpi=${NOKTAVAN_X11_DPI:-}
dpi_option=()
if [[ -n $dpi ]]; then
  [[ $dpi =~ ^[1-9][0-9]*$ ]] || die "NOKTAVAN_X11_DPI must be a whole number of dots per inch, not '$dpi'"
  command -v xrdb >/dev/null || die "'xrdb' is not installed (scripts/setup.sh installs it)"
  dpi_option=(-dpi "$dpi")
fi
Xvfb -displayfd 3 -screen 0 "$screen" "${dpi_option[@]}" -nolisten tcp -noreset 3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
xvfb=$!
for ((i = 0; i < 400; i++)); do
  [[ $(cat "$dir/display" 2>/dev/null) == *[0-9] ]] && break
  kill -0 "$xvfb" 2>/dev/null || die "Xvfb exited at start-up: $(cat "$dir/xvfb.log")"
  sleep 0.05
done
display=:$(tr -d '\n' <"$dir/display")
[[ $display =~ ^:[0-9]+$ ]] || die "Xvfb named no display within 20 s: $(cat "$dir/xvfb.log")"
export DISPLAY=$display
unset WAYLAND_DISPLAY
if [[ -n $dpi ]]; then
  echo "Xft.dpi: $dpi" | xrdb -merge - || die "xrdb could not set Xft.dpi on $DISPLAY"
fi

# setsid makes xfwm4's D-Bus session a process group of its own, with $! as its id.
setsid dbus-run-session xfwm4 </dev/null >"$dir/wm.log" 2>&1 &
wm=$!
# Should this script be killed outright, the session still goes once it has.
# shellcheck disable=SC2016 # expanded by the watchdog's shell
setsid bash -c 'while kill -0 "$1"; do sleep 1; done; kill -- "-$2" "$3"' _ $$ "$wm" "$xvfb" \
  </dev/null >/dev/null 2>&1 &

# xfwm4 has taken over once the root window names a check window that names itself.
wm_running() {
  local check self
  check=$(xprop -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  self=$(xprop -id "${check##* }" -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  [[ ${self##* } == "${check##* }" ]]
}
for ((i = 0; i < 400; i++)); do
  wm_running && break
  kill -0 "$wm" 2>/dev/null || die "xfwm4 exited at start-up: $(cat "$dir/wm.log")"
  sleep 0.05
done
wm_running || die "xfwm4 did not take over $DISPLAY within 20 s: $(cat "$dir/wm.log")"

if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  export XDG_RUNTIME_DIR=$dir/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# In the background, so that a signal to this script ends the command and the session at once.
"$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null; exit 143' TERM INT HUP
rc=0
wait "$child" || rc=$?
exit "$rc"
