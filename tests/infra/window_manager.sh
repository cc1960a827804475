#!/usr/bin/env bash
# Runs inside the test X session: the server has the agreed screen and xfwm4 manages it.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ ${DISPLAY:-} =~ ^:[0-9]+$ ]] || fail "DISPLAY is '${DISPLAY:-}', expected :N"
[[ ${QT_QPA_PLATFORM:-} == xcb ]] || fail "QT_QPA_PLATFORM is '${QT_QPA_PLATFORM:-}', expected xcb"

info=$(xdpyinfo) || fail "the X server on $DISPLAY does not answer"
grep -q 'dimensions: *1280x1024 pixels' <<<"$info" || fail "screen is not 1280x1024: $(grep dimensions <<<"$info")"
grep -q 'depth of root window: *24 planes' <<<"$info" || fail "root window depth is not 24"

# The root window names the manager's check window, which names itself and the manager.
root=$(xprop -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK) || fail "xprop on the root window failed"
check=${root##* }
[[ $check =~ ^0x[0-9a-fA-F]+$ ]] || fail "no window manager: _NET_SUPPORTING_WM_CHECK is missing ($root)"
self=$(xprop -id "$check" -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK) || fail "check window $check is gone"
[[ ${self##* } == "$check" ]] || fail "stale _NET_SUPPORTING_WM_CHECK: $check names '${self##* }'"
name=$(xprop -id "$check" -notype _NET_WM_NAME) || fail "cannot read the window manager's name"
[[ $name == *'"Xfwm4"'* ]] || fail "window manager is not xfwm4: $name"
echo "xfwm4 manages $DISPLAY"
