#!/usr/bin/env bash
# Starts a private X session next to any other, and checks that start is idempotent,
# that stop leaves no process behind and that a session killed from outside is
# replaced by the next start.
#   session_lifecycle.sh SCRIPTS_DIR WORK_DIR
set -euo pipefail
scripts=$1
state=$2/session-lifecycle
session=$scripts/x11-session.sh
fail() { echo "FAIL: $*" >&2; "$session" stop "$state" >/dev/null 2>&1 || true; exit 1; }

value() { sed -n "s/^$1=//p" "$state/session.env"; }
# Live processes of a process group; zombies wait for init to reap them.
# shellcheck disable=SC2009 # pgrep cannot leave out zombies
live() { ps -o stat=,pid=,comm= -g "$1" 2>/dev/null | grep -v '^Z' || true; }

rm -rf "$state"
"$session" start "$state" >/dev/null || fail "start failed"
display=$(value DISPLAY) xvfb=$(value XVFB_PGID) wm=$(value WM_PGID)
[[ $("$session" env "$state") == "DISPLAY=$display" ]] || fail "env does not print DISPLAY=$display"
# Run inside the suite's own session, so DISPLAY is a display that is taken.
[[ $display != "${DISPLAY:-none}" ]] || fail "took the display $display that was already in use"
[[ -n $(live "$xvfb") && -n $(live "$wm") ]] || fail "Xvfb or xfwm4 is not running after start"

"$session" start "$state" >/dev/null || fail "second start failed"
[[ $(value DISPLAY) == "$display" && $(value XVFB_PGID) == "$xvfb" && $(value WM_PGID) == "$wm" ]] ||
  fail "second start did not keep the live session"

# shellcheck disable=SC2016 # expanded inside the session
seen=$("$session" exec "$state" sh -c 'echo "$DISPLAY"') || fail "exec failed"
[[ $seen == "$display" ]] || fail "exec gave DISPLAY=$seen, expected $display"

"$session" stop "$state" || fail "stop failed"
[[ -z $(live "$xvfb") ]] || fail "Xvfb left running after stop: $(live "$xvfb")"
[[ -z $(live "$wm") ]] || fail "processes of the window manager's group left after stop: $(live "$wm")"
[[ ! -e $state/session.env ]] || fail "stop left the state file"
"$session" stop "$state" || fail "stop without a session is not a no-op"
if "$session" env "$state" 2>/dev/null; then fail "env succeeded without a session"; fi

# Killed from outside: the next start replaces the dead session.
"$session" start "$state" >/dev/null || fail "start failed"
kill -KILL -- "-$(value WM_PGID)" "-$(value XVFB_PGID)"
"$session" start "$state" >/dev/null || fail "start after a killed session failed"
"$session" env "$state" >/dev/null || fail "no live session after restarting a killed one"
"$session" stop "$state" || fail "stop failed"
echo "session lifecycle ok"
