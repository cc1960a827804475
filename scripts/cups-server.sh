#!/usr/bin/env bash
# A CUPS server with the cups-pdf queue "PDF" for printing tests.
#
#   cups-server.sh start STATE_DIR        make sure cupsd runs and the PDF queue is ready
#   cups-server.sh stop  STATE_DIR        stop cupsd if this script started it and no
#                                         other test run still uses it
#   cups-server.sh exec  STATE_DIR CMD... run CMD with NOKTAVAN_CUPS_JOB and
#                                         NOKTAVAN_PDF_DIR set, holding the print lock
#
# A running cupsd is used as it is. Otherwise start (as root) runs "cupsd -f" in its
# own process group and notes that this script started it. Test runs of several build
# trees share the one server: each registers its STATE_DIR, and the server this script
# started is stopped by the last run to stop. exec holds a machine-wide lock while CMD
# runs, so that the jobs of concurrent runs cannot be mistaken for each other.
#
# The queue is A4, the default destination, enabled, accepting and not shared. cups-pdf
# writes each job to the folder its configuration names (by default $HOME/PDF of the
# submitting user) as "<title>...-job_<id>.pdf"; `cups-job.sh pdf-dir` prints it.
#
# Environment: NOKTAVAN_CUPS_SHARED_DIR  machine-wide bookkeeping (/run/lock/noktavan-cups
#                                        for root, a folder of one's own for others)
#              NOKTAVAN_CUPS_TIMEOUT     seconds to wait for cupsd (20)
set -euo pipefail

readonly QUEUE=PDF
readonly PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
readonly TIMEOUT_S=${NOKTAVAN_CUPS_TIMEOUT:-20}
# Only root can start cupsd, so other users need no share in root's bookkeeping.
if [[ $(id -u) == 0 ]]; then
  readonly SHARED=${NOKTAVAN_CUPS_SHARED_DIR:-/run/lock/noktavan-cups}
else
  readonly SHARED=${NOKTAVAN_CUPS_SHARED_DIR:-${XDG_RUNTIME_DIR:-/tmp}/noktavan-cups-$(id -u)}
fi
here=$(cd "$(dirname "$0")" && pwd)
readonly JOB_TOOL=$here/cups-job.sh

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
usage() { die "usage: $me start|stop STATE_DIR | exec STATE_DIR COMMAND [ARG...]"; }

(($# >= 2)) || usage
cmd=$1
state_dir=$2
shift 2
case $cmd in
  start | stop | exec) ;;
  *) usage ;;
esac
state_file=$state_dir/cups.env

for tool in lpstat lpadmin cupsenable cupsaccept lpoptions flock sha1sum; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed (scripts/setup.sh installs it)"
done

scheduler_running() { LC_ALL=C lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }

# The pid of the cupsd this script started, if it still runs.
our_cupsd() {
  local pid
  [[ -f $SHARED/cupsd.pid ]] || return 1
  pid=$(<"$SHARED/cupsd.pid")
  [[ $pid =~ ^[0-9]+$ ]] && [[ $(ps -o comm= -p "$pid" 2>/dev/null) == cupsd ]] || return 1
  echo "$pid"
}

# The id under which this build tree's run is registered with the shared server.
user_entry() {
  local abs
  abs=$(cd "$state_dir" && pwd -P) || die "cannot resolve $state_dir"
  echo "$SHARED/users/$(printf '%s' "$abs" | sha1sum | cut -c1-16)"
}

lock_shared() {
  mkdir -p "$SHARED/users" || die "cannot create $SHARED"
  exec 9>>"$SHARED/lock" || die "cannot open $SHARED/lock"
  flock -w 120 9 || die "another test run has held $SHARED/lock for 120 s"
}

start_cupsd() {
  [[ $(id -u) == 0 ]] ||
    die "cupsd is not running and only root can start it; start CUPS (for example 'sudo service cups start') or run the tests as root"
  command -v cupsd >/dev/null || die "'cupsd' is not installed (scripts/setup.sh installs cups)"
  local log=$SHARED/cupsd.log pid deadline
  rm -f "$SHARED/cupsd.pid"
  # Own session and process group, no inherited pipes (ctest waits for those to
  # close) and not the lock descriptor.
  # shellcheck disable=SC2016 # expanded by the inner shell
  setsid bash -c 'echo $$ >"$0"; exec cupsd -f' "$SHARED/cupsd.pid" </dev/null >"$log" 2>&1 9>&- &
  deadline=$((SECONDS + TIMEOUT_S))
  until scheduler_running; do
    pid=$(cat "$SHARED/cupsd.pid" 2>/dev/null || true)
    if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$SHARED/cupsd.pid"
      die "cupsd exited during start-up; see $log and /var/log/cups/error_log"
    fi
    if ((SECONDS >= deadline)); then
      [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null
      rm -f "$SHARED/cupsd.pid"
      die "cupsd did not answer within ${TIMEOUT_S} s; see $log and /var/log/cups/error_log"
    fi
    sleep 0.05
  done
}

queue_ready() {
  local out
  out=$(LC_ALL=C lpstat -v "$QUEUE" 2>/dev/null) && [[ $out == *" cups-pdf:/" ]] || return 1
  out=$(LC_ALL=C lpstat -p "$QUEUE" 2>/dev/null) && [[ $out == *" is idle."* || $out == *" now printing "* ]] || return 1
  out=$(LC_ALL=C lpstat -a "$QUEUE" 2>/dev/null) && [[ $out == "$QUEUE accepting requests"* ]] || return 1
  out=$(LC_ALL=C lpstat -d 2>/dev/null) && [[ $out == *": $QUEUE" ]] || return 1
  out=$(lpoptions -p "$QUEUE" -l 2>/dev/null) && grep -Eq '^PageSize.*[*]A4( |$)' <<<"$out"
}

run_admin() {
  local out
  out=$("$@" 2>&1) || die "'$*' failed: $out"
}

# Left alone when it is already right, so that jobs of another run are not disturbed.
ensure_queue() {
  queue_ready && return 0
  run_admin lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$PPD" -o printer-is-shared=false -o PageSize=A4
  run_admin lpadmin -d "$QUEUE"
  run_admin cupsenable "$QUEUE"
  run_admin cupsaccept "$QUEUE"
  queue_ready || die "queue $QUEUE is still not ready after setting it up: $(lpstat -l -p "$QUEUE" 2>&1)"
}

start() {
  mkdir -p "$state_dir" || die "cannot create $state_dir"
  lock_shared
  local started=0 pid
  if ! scheduler_running; then
    start_cupsd
    started=1
  elif [[ -f $state_file ]] && grep -qx 'STARTED_CUPSD=1' "$state_file" && our_cupsd >/dev/null; then
    started=1
  fi
  ensure_queue
  local entry pdf_dir
  entry=$(user_entry)
  pdf_dir=$("$JOB_TOOL" pdf-dir) || die "cannot tell where cups-pdf writes"
  printf '%s\n' "$(cd "$state_dir" && pwd -P)" >"$entry" || die "cannot write $entry"
  pid=$(our_cupsd || true)
  if ! printf 'STARTED_CUPSD=%s\nCUPSD_PID=%s\nPDF_DIR=%s\n' "$started" "$pid" "$pdf_dir" >"$state_file.tmp" ||
    ! mv "$state_file.tmp" "$state_file"; then
    die "cannot write $state_file"
  fi
  echo "cupsd $([[ $started == 1 ]] && echo started || echo 'already running'); queue $QUEUE ready; PDFs land in $pdf_dir"
}

stop() {
  [[ -d $state_dir ]] || return 0
  lock_shared
  rm -f "$(user_entry)" "$state_file"
  # Drop the entries of build trees that are gone or were stopped by hand.
  local entry dir pid i
  for entry in "$SHARED"/users/*; do
    [[ -f $entry ]] || continue
    dir=$(<"$entry")
    [[ -f $dir/cups.env ]] || rm -f "$entry"
  done
  compgen -G "$SHARED/users/*" >/dev/null && return 0
  pid=$(our_cupsd) || { rm -f "$SHARED/cupsd.pid"; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 200; i++)); do
    [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* || -z $(ps -o pid= -p "$pid" 2>/dev/null) ]] && break
    sleep 0.05
  done
  if ((i == 200)); then
    echo "$me: cupsd ($pid) ignored SIGTERM for 10 s; sending SIGKILL" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$SHARED/cupsd.pid"
}

case $cmd in
  start)
    (($# == 0)) || usage
    start
    ;;
  stop)
    (($# == 0)) || usage
    stop
    ;;
  exec)
    (($# > 0)) || usage
    [[ -f $state_file ]] || die "no CUPS state in $state_dir (run '$me start $state_dir' first)"
    scheduler_running || die "cupsd is not running (run '$me start $state_dir' first)"
    pdf_dir=$(sed -n 's/^PDF_DIR=//p' "$state_file")
    [[ -n $pdf_dir ]] || die "state file $state_file names no PDF folder"
    export NOKTAVAN_CUPS_JOB=$JOB_TOOL NOKTAVAN_PDF_DIR=$pdf_dir
    mkdir -p "$SHARED" 2>/dev/null || true
    # The descriptor stays open in CMD, so the lock lasts exactly as long as CMD.
    { exec 8>>"$SHARED/print.lock"; } 2>/dev/null || exec 8<"$SHARED/print.lock" ||
      die "cannot open $SHARED/print.lock"
    flock -w 600 8 || die "another test run has held the print lock $SHARED/print.lock for 600 s"
    exec "$@"
    ;;
esac
