#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $NOKTAVAN_FUZZ_BUILD_DIR) and fuzzes
# the prepared-page reader for a fixed time.
#
#   fuzz/run.sh [SECONDS] [libFuzzer options...]
#
# SECONDS defaults to $NOKTAVAN_FUZZ_SECONDS or 60. The corpus grows in <build>/corpus/preparedfile
# and is kept between runs; the seeds (the five templates and fuzz/seeds/preparedfile/) are only
# read. A crash, a leak, undefined behaviour, a hang (-timeout) or a failed round trip leaves its
# input in <build>/artifacts/ and makes this script fail. Replay one input with
#   build-fuzz/fuzz/fuzz_preparedfile build-fuzz/artifacts/crash-...
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${1:-${NOKTAVAN_FUZZ_SECONDS:-60}}
shift || true

CC=clang CXX=clang++ cmake -G Ninja -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOKTAVAN_FUZZ=ON -DBUILD_TESTING=OFF -DNOKTAVAN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_preparedfile fuzz_make_seeds

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$build/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

seeds="$build/seeds/preparedfile"
whole="$build/seeds/whole-templates"
corpus="$build/corpus/preparedfile"
artifacts="$build/artifacts"
rm -rf "$seeds" "$whole"
mkdir -p "$seeds" "$whole" "$corpus" "$artifacts"
cp "$top"/fuzz/seeds/preparedfile/* "$seeds"/
"$build/fuzz/fuzz_make_seeds" "$seeds" "$whole"

echo "The five whole templates, once each..."
"$build/fuzz/fuzz_preparedfile" -artifact_prefix="$artifacts/" "$whole"/*

# -max_len covers the seeds; -timeout catches hangs on one input; -rss_limit_mb
# catches runaway memory (the reader caps files at 16 MiB, pages and objects by count).
echo "Fuzzing the prepared-page reader for $seconds s..."
"$build/fuzz/fuzz_preparedfile" "$corpus" "$seeds" \
  -dict="$top/fuzz/preparedfile.dict" \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$@"
