#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds, and runs the whole test suite:
#   1. the test suite through CTest, in build/ (or $NOKTAVAN_BUILD_DIR);
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#      (or $NOKTAVAN_ASAN_BUILD_DIR); skipped with NOKTAVAN_SKIP_SANITIZERS=1;
#   3. the prepared-page reader under libFuzzer for $NOKTAVAN_FUZZ_SECONDS (60) seconds, in
#      build-fuzz/ (fuzz/run.sh); skipped with NOKTAVAN_SKIP_FUZZ=1;
#   4. the Debian package (tests/package/package-test.sh): built in build-package/, checked with
#      lintian, installed with apt-get, run, purged; needs root; skipped with
#      NOKTAVAN_SKIP_PACKAGE=1.
# The tests start what they need themselves: an X server with a window manager, a CUPS server.
# Arguments go to both ctest runs (e.g. -R core_ for a quick look). Every part runs even when an
# earlier one fails; the script fails if any did.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_BUILD_DIR:-$top/build}
asan_build=${NOKTAVAN_ASAN_BUILD_DIR:-$top/build-asan}

"$top/scripts/setup.sh"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/noktavan-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
fi

failed=()
part() {   # part NAME COMMAND...: runs one part, timed, and notes a failure
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then
    echo "=== $name: passed ($((SECONDS - start)) s)"
  else
    echo "=== $name: FAILED ($((SECONDS - start)) s)"
    failed+=("$name")
  fi
}

suite() {
  "$top/scripts/build.sh" && (cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@")
}

# Sanitized code runs slower, so tests without a limit of their own get a longer one.
sanitized_suite() {
  cmake -G Ninja -S "$top" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNOKTAVAN_SANITIZE=ON -DNOKTAVAN_BUILD_BENCHMARKS=OFF >/dev/null \
    && cmake --build "$asan_build" \
    && (cd "$asan_build" && ctest --output-on-failure --timeout 1200 -j "$(nproc)" "$@")
}

part "test suite" suite "$@"
if [ "${NOKTAVAN_SKIP_SANITIZERS:-0}" = 1 ]; then
  echo "=== sanitized test suite: skipped (NOKTAVAN_SKIP_SANITIZERS=1)"
else
  part "sanitized test suite (ASan + UBSan)" sanitized_suite "$@"
fi
if [ "${NOKTAVAN_SKIP_FUZZ:-0}" = 1 ]; then
  echo "=== fuzzing: skipped (NOKTAVAN_SKIP_FUZZ=1)"
else
  part "fuzzing" "$top/fuzz/run.sh"
fi
if [ "${NOKTAVAN_SKIP_PACKAGE:-0}" = 1 ]; then
  echo "=== Debian package: skipped (NOKTAVAN_SKIP_PACKAGE=1)"
else
  part "Debian package" "$top/tests/package/package-test.sh"
fi

if ((${#failed[@]})); then
  printf 'Failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "All passed."
