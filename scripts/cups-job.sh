#!/usr/bin/env bash
# Jobs and PDFs of the private test print server (scripts/cups-server.sh) that CUPS_SERVER
# names, or NOKTAVAN_CUPS_SERVER when CUPS_SERVER is not set.
#
#   cups-job.sh last-id [QUEUE]      the id of the newest job of QUEUE (PDF), 0 if none
#   cups-job.sh wait-pdf AFTER_ID [COUNT] [TIMEOUT_S]
#                                    waits until COUNT (1) jobs of the PDF queue after job
#                                    AFTER_ID have completed and prints their PDFs, oldest
#                                    first, one a line; fails after TIMEOUT_S (30) seconds
#   cups-job.sh pdf-dir              the folder the server's PDFs land in
#
# Typical use: id=$(cups-job.sh last-id); lp -d PDF file; pdf=$(cups-job.sh wait-pdf "$id")
set -euo pipefail

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
usage() { die "usage: $me last-id [QUEUE] | wait-pdf AFTER_ID [COUNT] [TIMEOUT_S] | pdf-dir"; }

export CUPS_SERVER=${CUPS_SERVER:-${NOKTAVAN_CUPS_SERVER:-}}
server_dir=$(dirname "$CUPS_SERVER")
[[ -f $server_dir/tag && -d $server_dir/pdf ]] ||
  die "CUPS_SERVER='$CUPS_SERVER' is not a server of scripts/cups-server.sh (run under the CUPS test fixture)"
tag=$(<"$server_dir/tag")

# Job ids of a queue in the job set $2 (all, completed, not-completed), ascending.
job_ids() {
  local out
  out=$(LC_ALL=C lpstat -W "$2" -o "$1" 2>&1) || die "cannot list the jobs of queue '$1': $out"
  # Lines read "PDF-12  root  1024  <date>"; a queue name may itself contain dashes.
  awk -v prefix="$1-" 'index($1, prefix) == 1 { id = substr($1, length(prefix) + 1); if (id ~ /^[0-9]+$/) print id }' \
    <<<"$out" | sort -n
}

# The PDF of job $1: the server's wrapper backend moved it here under this start's tag.
pdf_of_job() {
  local pdf
  for pdf in "$server_dir/pdf/${tag}_"*"-job_$1.pdf"; do
    [[ -f $pdf ]] && echo "$pdf"
  done
}

case ${1:-} in
  last-id)
    (($# <= 2)) || usage
    last=$(job_ids "${2:-PDF}" all | tail -n 1)
    echo "${last:-0}"
    ;;
  pdf-dir)
    (($# == 1)) || usage
    echo "$server_dir/pdf"
    ;;
  wait-pdf)
    (($# >= 2 && $# <= 4)) || usage
    after=$2 count=${3:-1} timeout=${4:-30}
    [[ $after =~ ^[0-9]+$ ]] || die "AFTER_ID must be a job id (a whole number), not '$after'"
    [[ $count =~ ^[1-9][0-9]*$ ]] || die "COUNT must be a positive whole number, not '$count'"
    [[ $timeout =~ ^[0-9]+$ ]] || die "TIMEOUT_S must be a whole number of seconds, not '$timeout'"
    deadline=$((SECONDS + timeout))
    while :; do
      mapfile -t done_ids < <(job_ids PDF completed | awk -v a="$after" '$1 > a' | head -n "$count")
      paths=()
      for id in "${done_ids[@]}"; do
        pdf=$(pdf_of_job "$id")
        [[ -n $pdf ]] && paths+=("$pdf")
      done
      if ((${#paths[@]} == count)); then
        printf '%s\n' "${paths[@]}"
        exit 0
      fi
      if ((SECONDS >= deadline)); then
        pending=$(job_ids PDF not-completed | awk -v a="$after" '$1 > a' | tr '\n' ' ')
        die "timed out after $timeout s waiting for $count job(s) after job $after: completed ${done_ids[*]:-none}," \
          "PDFs found ${#paths[@]}, pending ${pending:-none} (see $server_dir/log/error_log)"
      fi
      sleep 0.1
    done
    ;;
  *) usage ;;
esac
