#!/usr/bin/env bash
# What N copies of the densest grid page (square dots, 3 mm pitch, A3) cost against one copy, in
# the two ways the preview prints: to a file from the print dialog ("print to file"), and as a
# job for the print service. For each count it runs build/bench/print_copies in a process of its
# own and prints the peak resident memory of the whole process, the time of the work and the
# bytes it made, and the memory against one copy ("ratio"; 1.00 is the memory of one). A
# measurement, not a test: the exit code says only whether the runs worked.
#
# Usage: bench/print-copies.sh [build dir] [COUNTS...]     (defaults build, 1 10 999)
set -euo pipefail

build=${1:-build}
shift || true
counts=("$@")
((${#counts[@]})) || counts=(1 10 999)
exe=$build/bench/print_copies
[ -x "$exe" ] || { echo "$exe not found (build the target print_copies, or pass the build directory)" >&2; exit 1; }
exe=$(realpath "$exe")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

for mode in file job; do
    echo "$mode:"
    printf '  %6s %12s %8s %12s %7s\n' copies peak_kib seconds bytes ratio
    base=
    for n in "${counts[@]}"; do
        if [ "$mode" = file ]; then
            read -r copies kib seconds bytes < <("$exe" file "$n" "$work/copies.pdf")
            rm -f "$work/copies.pdf"
        else
            read -r copies kib seconds bytes < <("$exe" job "$n")
        fi
        base=${base:-$kib}
        printf '  %6d %12d %8s %12d %7s\n' "$copies" "$kib" "$seconds" "$bytes" \
            "$(awk -v a="$kib" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
    done
done
