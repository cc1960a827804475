#!/usr/bin/env bash
# A private X session for window tests: Xvfb plus the xfwm4 window manager.
#
#   x11-session.sh start STATE_DIR        start a session (no-op if one is already live)
#   x11-session.sh stop  STATE_DIR        stop it and remove its state (no-op if none)
#   x11-session.sh env   STATE_DIR        print DISPLAY=:N of the live session
#   x11-session.sh exec  STATE_DIR CMD... run CMD with DISPLAY set to the live session
#
# Each session takes the first free display from 70 upwards, so several test runs
# can have their own sessions on one machine; displays in use are never touched.
# Xvfb and the D-Bus session running xfwm4 each get their own process group, and
# stop kills both groups whole: killing only dbus-run-session leaves xfwm4 behind.
#
# Environment: NOKTAVAN_X11_TIMEOUT  seconds to wait for server and window manager (20)
set -euo pipefail

readonly FIRST_DISPLAY=70
readonly LAST_DISPLAY=469
readonly SCREEN=1280x1024x24
readonly TIMEOUT_S=${NOKTAVAN_X11_TIMEOUT:-20}

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
usage() { die "usage: $me start|stop|env STATE_DIR | exec STATE_DIR COMMAND [ARG...]"; }

(($# >= 2)) || usage
cmd=$1
state_dir=$2
shift 2
state_file=$state_dir/session.env

for tool in Xvfb xfwm4 dbus-run-session xdpyinfo xprop setsid flock; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed (scripts/setup.sh installs it)"
done

# Loads DISPLAY_NUM, XVFB_PGID and WM_PGID from the state file; fails if there is none.
load_state() {
  [[ -f $state_file ]] || return 1
  DISPLAY_NUM='' XVFB_PGID='' WM_PGID=''
  local key value
  while IFS='=' read -r key value; do
    case $key in
      DISPLAY) DISPLAY_NUM=${value#:} ;;
      XVFB_PGID) XVFB_PGID=$value ;;
      WM_PGID) WM_PGID=$value ;;
    esac
  done <"$state_file"
  [[ $DISPLAY_NUM =~ ^[0-9]+$ && $XVFB_PGID =~ ^[0-9]+$ && $WM_PGID =~ ^[0-9]+$ ]] ||
    die "state file $state_file is damaged; remove it and stop any leftover Xvfb by hand"
}

# True if process group $1 still has a live process whose command is one of $2 (a
# regex): guards against killing an unrelated group that reused a stale id.
group_alive() {
  local pgid=$1 names=$2
  # shellcheck disable=SC2009 # pgrep cannot tell zombies from live processes
  ps -o stat=,comm= -g "$pgid" 2>/dev/null | grep -Eq "^[^Z][^ ]* +($names)\$"
}

# True while process group $1 has any process that is not a zombie; the leader's
# zombie lingers until init reaps it, which can take a while.
group_running() {
  # shellcheck disable=SC2009 # as above
  ps -o stat= -g "$1" 2>/dev/null | grep -qv '^Z'
}
readonly XVFB_NAMES='Xvfb'
# ps shows at most 15 characters of a command name.
readonly WM_NAMES='xfwm4|dbus-run-sessio|dbus-daemon|xfconfd|at-spi-bus-laun|at-spi2-registr'

server_answers() { xdpyinfo -display ":$1" >/dev/null 2>&1; }

# The window manager has taken over once the root window names a check window that
# names itself as well (a stale property from a dead manager would not).
wm_running() {
  local root child
  root=$(xprop -display ":$1" -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  root=${root##* }
  [[ $root =~ ^0x[0-9a-fA-F]+$ ]] || return 1
  child=$(xprop -display ":$1" -id "$root" -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  [[ ${child##* } == "$root" ]]
}

session_live() {
  load_state &&
    group_alive "$XVFB_PGID" "$XVFB_NAMES" &&
    group_alive "$WM_PGID" "$WM_NAMES" &&
    server_answers "$DISPLAY_NUM" &&
    wm_running "$DISPLAY_NUM"
}

# Sends TERM to a process group, then KILL if it has not gone within 5 s.
kill_group() {
  local pgid=$1 names=$2 what=$3 i
  group_alive "$pgid" "$names" || return 0
  kill -TERM -- "-$pgid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    group_running "$pgid" || return 0
    sleep 0.05
  done
  echo "$me: $what (process group $pgid) ignored SIGTERM; sending SIGKILL" >&2
  kill -KILL -- "-$pgid" 2>/dev/null || true
  for ((i = 0; i < 40; i++)); do
    group_running "$pgid" || return 0
    sleep 0.05
  done
  die "could not stop $what (process group $pgid)"
}

stop_session() {
  load_state || return 0
  # Window manager first: with the server gone first it would die on an X error instead.
  kill_group "$WM_PGID" "$WM_NAMES" "xfwm4"
  kill_group "$XVFB_PGID" "$XVFB_NAMES" "Xvfb :$DISPLAY_NUM"
  # A server killed with SIGKILL leaves its lock file; only remove one that is ours.
  local lock=/tmp/.X$DISPLAY_NUM-lock
  if [[ -f $lock && $(tr -d ' ' <"$lock") == "$XVFB_PGID" ]]; then
    rm -f "$lock" "/tmp/.X11-unix/X$DISPLAY_NUM"
  fi
  rm -f "$state_file" "$state_dir/xvfb.pid" "$state_dir/wm.pid"
}

# Starts "$@" as the leader of a new session and process group, with no inherited
# terminal, pipes or lock descriptor (ctest would otherwise wait for the pipes to
# close), and writes the leader's pid, which is also the group id, to $pid_file.
spawn_group() {
  local pid_file=$1 log=$2
  shift 2
  rm -f "$pid_file"
  # shellcheck disable=SC2016 # expanded by the inner shell
  setsid bash -c 'echo $$ >"$0"; exec "$@"' "$pid_file" "$@" </dev/null >"$log" 2>&1 9>&- &
}

read_pid() {
  local pid_file=$1 i pid
  for ((i = 0; i < 100; i++)); do
    if [[ -s $pid_file ]]; then
      pid=$(<"$pid_file")
      [[ $pid =~ ^[0-9]+$ ]] && { echo "$pid"; return 0; }
    fi
    sleep 0.02
  done
  return 1
}

log_tail() {
  if [[ -f $1 ]]; then sed 's/^/    /' "$1" | tail -n 15 >&2; fi
}

# Tries display :$1. Returns 0 when our Xvfb serves it, 2 if the display is taken
# (our Xvfb gave up), 1 on a real failure. Sets XVFB_PGID.
try_display() {
  local n=$1 deadline lock_owner
  spawn_group "$state_dir/xvfb.pid" "$state_dir/xvfb.log" \
    Xvfb ":$n" -screen 0 "$SCREEN" -nolisten tcp -noreset
  XVFB_PGID=$(read_pid "$state_dir/xvfb.pid") || { echo "$me: Xvfb did not start" >&2; return 1; }
  deadline=$((SECONDS + TIMEOUT_S))
  while ((SECONDS < deadline)); do
    if ! kill -0 "$XVFB_PGID" 2>/dev/null; then
      grep -Eq 'already active|already running|Cannot establish any listening' "$state_dir/xvfb.log" && return 2
      echo "$me: Xvfb on :$n exited during start-up; its output:" >&2
      log_tail "$state_dir/xvfb.log"
      return 1
    fi
    # Another run's server may answer on the same number before ours gives up:
    # the lock file tells whose server it is.
    lock_owner=$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock" || true)
    if [[ $lock_owner == "$XVFB_PGID" ]] && server_answers "$n"; then
      return 0
    fi
    sleep 0.05
  done
  kill_group "$XVFB_PGID" "$XVFB_NAMES" "Xvfb :$n"
  echo "$me: Xvfb on :$n did not answer within ${TIMEOUT_S} s; its output:" >&2
  log_tail "$state_dir/xvfb.log"
  return 1
}

start_session() {
  if session_live; then
    return 0
  fi
  # Leftovers of a session that died half-way.
  [[ -f $state_file ]] && stop_session

  local n rc=2 deadline
  for ((n = FIRST_DISPLAY; n <= LAST_DISPLAY; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    rc=0
    try_display "$n" || rc=$?
    ((rc == 2)) && continue
    break
  done
  ((rc == 0)) || {
    ((rc == 2)) && die "no free X display between :$FIRST_DISPLAY and :$LAST_DISPLAY"
    die "could not start Xvfb"
  }
  DISPLAY_NUM=$n

  DISPLAY=":$n" spawn_group "$state_dir/wm.pid" "$state_dir/wm.log" dbus-run-session xfwm4
  WM_PGID=$(read_pid "$state_dir/wm.pid") || {
    kill_group "$XVFB_PGID" "$XVFB_NAMES" "Xvfb :$n"
    die "dbus-run-session xfwm4 did not start"
  }
  # Written before the wait so that stop can clean up even if the wait fails.
  if ! printf 'DISPLAY=:%s\nXVFB_PGID=%s\nWM_PGID=%s\n' "$n" "$XVFB_PGID" "$WM_PGID" >"$state_file.tmp" ||
    ! mv "$state_file.tmp" "$state_file"; then
    kill_group "$WM_PGID" "$WM_NAMES" "xfwm4"
    kill_group "$XVFB_PGID" "$XVFB_NAMES" "Xvfb :$n"
    die "cannot write $state_file"
  fi

  deadline=$((SECONDS + TIMEOUT_S))
  until wm_running "$n"; do
    if ! group_running "$WM_PGID" || ((SECONDS >= deadline)); then
      echo "$me: xfwm4 did not take over display :$n within ${TIMEOUT_S} s; its output:" >&2
      log_tail "$state_dir/wm.log"
      stop_session
      exit 1
    fi
    sleep 0.05
  done
}

case $cmd in
  start | stop | env | exec) ;;
  *) usage ;;
esac

if [[ $cmd == start || $cmd == stop ]]; then
  mkdir -p "$state_dir" || die "cannot create $state_dir"
  exec 9>"$state_dir/lock" || die "cannot open $state_dir/lock"
  flock -w 60 9 || die "another start or stop on $state_dir has held its lock for 60 s"
fi

case $cmd in
  start)
    (($# == 0)) || usage
    start_session
    echo "DISPLAY=:$DISPLAY_NUM"
    ;;
  stop)
    (($# == 0)) || usage
    stop_session
    ;;
  env)
    (($# == 0)) || usage
    session_live || die "no live X session in $state_dir (run '$me start $state_dir' first)"
    echo "DISPLAY=:$DISPLAY_NUM"
    ;;
  exec)
    (($# > 0)) || usage
    session_live || die "no live X session in $state_dir (run '$me start $state_dir' first)"
    export DISPLAY=":$DISPLAY_NUM"
    unset WAYLAND_DISPLAY
    if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
      # Qt warns without one; a private folder keeps test runs apart.
      export XDG_RUNTIME_DIR=$state_dir/runtime
      mkdir -p "$XDG_RUNTIME_DIR" || die "cannot create $XDG_RUNTIME_DIR"
      chmod 700 "$XDG_RUNTIME_DIR" || die "cannot make $XDG_RUNTIME_DIR private"
    fi
    exec "$@"
    ;;
esac
