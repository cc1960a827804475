#!/usr/bin/env bash
# Helpers for tests that print to the cups-pdf queue.
#
#   cups-job.sh last-id [QUEUE]
#       Prints the id of the newest job of QUEUE (default PDF), or 0 if it has none.
#   cups-job.sh wait-pdf AFTER_ID [COUNT] [TIMEOUT_S]
#       Waits until COUNT (1) jobs of the queue with an id above AFTER_ID have
#       completed, then prints the paths of their PDFs, oldest job first, one a line.
#       Fails after TIMEOUT_S (30) seconds.
#   cups-job.sh pdf-dir
#       Prints the folder cups-pdf writes the current user's PDFs to.
#
# Typical use: id=$(cups-job.sh last-id); lp -d PDF file; pdf=$(cups-job.sh wait-pdf "$id")
#
# Environment: NOKTAVAN_CUPS_QUEUE  queue for wait-pdf (PDF)
#              NOKTAVAN_PDF_DIR     where the PDFs land (default: from cups-pdf.conf)
#              CUPS_PDF_CONF        cups-pdf configuration (/etc/cups/cups-pdf.conf)
set -euo pipefail

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
usage() {
  die "usage: $me last-id [QUEUE] | wait-pdf AFTER_ID [COUNT] [TIMEOUT_S] | pdf-dir"
}

queue=${NOKTAVAN_CUPS_QUEUE:-PDF}

is_count() { [[ $1 =~ ^[0-9]+$ ]]; }

# Job ids of QUEUE in the job set $2 (all, completed, not-completed), ascending.
job_ids() {
  local q=$1 which=$2 out
  out=$(LC_ALL=C lpstat -W "$which" -o "$q" 2>&1) || die "cannot list the jobs of queue '$q': $out"
  # Lines read "PDF-12  root  1024  <date>"; the queue name may itself contain dashes.
  awk -v prefix="$q-" 'index($1, prefix) == 1 { id = substr($1, length(prefix) + 1); if (id ~ /^[0-9]+$/) print id }' \
    <<<"$out" | sort -n
}

# The folder from cups-pdf's "Out" setting, with ${HOME} and ${USER} of the current
# user: cups-pdf takes the home folder from the password database, not from $HOME.
pdf_dir() {
  if [[ -n ${NOKTAVAN_PDF_DIR:-} ]]; then
    echo "$NOKTAVAN_PDF_DIR"
    return
  fi
  # shellcheck disable=SC2016 # cups-pdf's own placeholder, expanded below
  local conf=${CUPS_PDF_CONF:-/etc/cups/cups-pdf.conf} out='${HOME}/PDF' user home line
  if [[ -r $conf ]]; then
    line=$(grep -E '^[[:space:]]*Out[[:space:]]' "$conf" | tail -n 1 || true)
    [[ -n $line ]] && out=$(sed -E 's/^[[:space:]]*Out[[:space:]]+//; s/[[:space:]]+$//' <<<"$line")
  fi
  user=$(id -un) || die "cannot tell the current user's name"
  home=$(getent passwd "$user" | cut -d: -f6)
  [[ -n $home ]] || die "user '$user' has no home folder in the password database"
  out=${out//\$\{HOME\}/$home}
  out=${out//\$\{USER\}/$user}
  echo "${out%/}"
}

# Newest file of the PDF folder for job $1, empty if there is none.
pdf_of_job() {
  local dir=$1 id=$2
  find "$dir" -maxdepth 1 -type f -name "*-job_$id.pdf" -printf '%T@ %p\n' 2>/dev/null |
    sort -rn | head -n 1 | cut -d' ' -f2-
}

cmd=${1:-}
[[ -n $cmd ]] || usage
shift
command -v lpstat >/dev/null || die "'lpstat' is not installed (scripts/setup.sh installs cups-client)"

case $cmd in
  last-id)
    (($# <= 1)) || usage
    [[ $# == 1 ]] && queue=$1
    [[ -n $queue ]] || usage
    last=$(job_ids "$queue" all | tail -n 1)
    echo "${last:-0}"
    ;;

  pdf-dir)
    (($# == 0)) || usage
    pdf_dir
    ;;

  wait-pdf)
    (($# >= 1 && $# <= 3)) || usage
    after=$1 count=${2:-1} timeout=${3:-30}
    is_count "$after" || die "AFTER_ID must be a job id (a whole number), not '$after'"
    [[ $count =~ ^[1-9][0-9]*$ ]] || die "COUNT must be a positive whole number, not '$count'"
    is_count "$timeout" || die "TIMEOUT_S must be a whole number of seconds, not '$timeout'"
    dir=$(pdf_dir)
    deadline=$((SECONDS + timeout))
    while :; do
      missing=()
      ids=$(job_ids "$queue" completed) || exit 1
      mapfile -t done_ids < <(awk -v a="$after" '$1 > a' <<<"$ids")
      if ((${#done_ids[@]} >= count)); then
        # cups-pdf has written the file by the time the job completes; a job that
        # was cancelled or aborted has none.
        paths=()
        for id in "${done_ids[@]:0:count}"; do
          p=$(pdf_of_job "$dir" "$id")
          if [[ -n $p ]]; then paths+=("$p"); else missing+=("$id"); fi
        done
        if ((${#missing[@]} == 0)); then
          printf '%s\n' "${paths[@]}"
          exit 0
        fi
      fi
      if ((SECONDS >= deadline)); then
        ids=$(job_ids "$queue" not-completed) || exit 1
        pending=$(awk -v a="$after" '$1 > a' <<<"$ids" | tr '\n' ' ')
        msg="timed out after ${timeout} s waiting for $count job(s) of queue '$queue' after job $after:"
        msg+=" completed: ${done_ids[*]:-none}; still pending: ${pending:-none}"
        ((${#missing[@]} == 0)) ||
          msg+="; no PDF in $dir for job(s) ${missing[*]} (cancelled or aborted? see /var/log/cups/error_log)"
        die "$msg"
      fi
      sleep 0.1
    done
    ;;

  *) usage ;;
esac
