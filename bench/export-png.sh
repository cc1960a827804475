#!/usr/bin/env bash
# Times the whole process of the 600 dpi PNG of the isometric page with axes, start to exit.
# Usage: bench/export-png.sh [path/to/noktavan-export] [extra hyperfine options]
set -euo pipefail

exe=${1:-build/src/cli/noktavan-export}
shift || true
[ -x "$exe" ] || { echo "noktavan-export not found: $exe (build it first or pass its path)" >&2; exit 1; }
exe=$(realpath "$exe")
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
hyperfine --warmup 3 --min-runs 20 "$@" "$exe izometrik-eksen -o x.png --dpi 600"
