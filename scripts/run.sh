#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds, and starts the program on the current desktop.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NOKTAVAN_BUILD_DIR:-$top/build}

"$top/scripts/setup.sh"
"$top/scripts/build.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Noktavan bir masaüstü programıdır: ekran bulunamadı (DISPLAY tanımlı değil)." >&2
  echo "Ekransız bir sayfa için: $build/src/cli/noktavan-export kare -o kare.pdf" >&2
  exit 1
fi
exec "$build/src/app/noktavan"
