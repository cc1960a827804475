#!/usr/bin/env bash
# Times the whole process of the PDF of the isometric page with axes, start to exit, against a
# floor in the same run: a bare QPdfWriter process writing the same dots as single ellipses.
# Usage: bench/export-pdf.sh [build dir] [extra hyperfine options]
set -euo pipefail

build=${1:-build}
shift || true
exe=$build/src/cli/noktavan-export
floor=$build/bench/bench_export
for f in "$exe" "$floor"; do
    [ -x "$f" ] || { echo "$f not found (build it first or pass the build directory)" >&2; exit 1; }
done
exe=$(realpath "$exe")
floor=$(realpath "$floor")
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
hyperfine --warmup 3 --min-runs 20 "$@" -n floor "$floor --floor-pdf floor.pdf" -n noktavan-export "$exe izometrik-eksen -o x.pdf"
ls -l floor.pdf x.pdf
