#!/usr/bin/env bash
# Checks the environment a test fixture gives its test.
#   check_env.sh VAR=REGEX...   each VAR must be set and match REGEX as a whole
set -euo pipefail
failures=0
for expectation in "$@"; do
  var=${expectation%%=*} re=${expectation#*=}
  if [[ -z ${!var+set} ]]; then
    echo "FAIL: $var is not set" >&2
    failures=$((failures + 1))
  elif ! [[ ${!var} =~ ^($re)$ ]]; then
    echo "FAIL: $var is '${!var}', expected /$re/" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0))
