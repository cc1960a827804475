# Shell functions for asking an X session about a program's windows; sourced by the window tests
# and the screenshot script. The program's process id is in $pid.

# Milliseconds since the epoch, from a shell builtin: no process per reading.
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }

# Runs "$@" every 50 ms until it succeeds or $1 ms pass; the last try decides.
poll() {
  local timeout_ms=$1 deadline
  shift
  deadline=$(($(now_ms) + timeout_ms))
  until "$@"; do
    (($(now_ms) < deadline)) || { "$@"; return; }
    sleep 0.05
  done
}

# Visible top-level windows of the program whose title matches the regex $1.
program_windows() {
  LC_ALL=C.UTF-8 xdotool search --all --pid "$pid" --onlyvisible --name "$1" 2>/dev/null || true
}

# A text property $2 of window $1, without quotes ("" if it is not set).
text_property() {
  local line
  line=$(LC_ALL=C.UTF-8 xprop -id "$1" -notype "$2" 2>/dev/null) || return 1
  [[ $line == *' = "'*'"' ]] || { echo ''; return 0; }
  line=${line#*' = "'}
  echo "${line%'"'}"
}

# Absolute position and size of window $1: "X Y W H".
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^  Width:/ { w = $NF } /^  Height:/ { h = $NF }
    END { if (w == "") exit 1; print x, y, w, h }'
}

program_gone() { ! kill -0 "$pid" 2>/dev/null; }

# Waits up to $1 ms for the program to end (false if it still runs), then reaps it: its exit
# code is left in $rc and $pid is cleared.
program_ended_within() {
  poll "$1" program_gone || return 1
  rc=0
  wait "$pid" || rc=$?
  pid=''
}
