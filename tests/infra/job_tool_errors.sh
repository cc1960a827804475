#!/usr/bin/env bash
# cups-job.sh refuses bad input and gives up on a job that never comes, each time
# with a non-zero exit and a message that says why.
set -euo pipefail
job=${NOKTAVAN_CUPS_JOB:?not run through the CUPS test fixture}
failures=0

last=$("$job" last-id) || { echo "FAIL: last-id failed" >&2; exit 1; }
never=$((last + 100000))

# name | arguments | expected part of the message
cases=(
  "no job comes|wait-pdf $never 1 1|timed out after 1 s"
  "several jobs never come|wait-pdf $never 3 1|waiting for 3 job(s)"
  "job id is not a number|wait-pdf first|AFTER_ID must be a job id"
  "negative job id|wait-pdf -1|AFTER_ID must be a job id"
  "zero jobs|wait-pdf 0 0|COUNT must be a positive whole number"
  "timeout is not a number|wait-pdf 0 1 soon|TIMEOUT_S must be a whole number"
  "unknown queue|last-id NOSUCHQUEUE|cannot list the jobs of queue 'NOSUCHQUEUE'"
  "no command||usage:"
  "unknown command|print|usage:"
  "too many arguments|last-id PDF PDF|usage:"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name args expected <<<"$c"
  read -ra argv <<<"$args"
  if err=$("$job" "${argv[@]}" 2>&1 >/dev/null); then
    echo "FAIL: $name: exit status 0" >&2
    failures=$((failures + 1))
  elif [[ $err != *"$expected"* ]]; then
    echo "FAIL: $name: message '$err' lacks '$expected'" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "all ${#cases[@]} cases refused"
