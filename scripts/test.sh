#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds, and runs the whole test suite through CTest.
# The tests start what they need themselves: an X server with a window manager, a CUPS server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_BUILD_DIR:-$top/build}

"$top/scripts/setup.sh"
"$top/scripts/build.sh"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/noktavan-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
fi

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
