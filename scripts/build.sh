#!/usr/bin/env bash
# Configures and builds the project into build/ (or $NOKTAVAN_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_BUILD_DIR:-$top/build}
cmake -G Ninja -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
