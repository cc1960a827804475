#!/usr/bin/env bash
# The bash completion of noktavan-export, sourced in a fresh bash and called as bash calls it
# (COMP_WORDS, COMP_CWORD): options from the command's --help, template ids from --list,
# formats, grid kinds, and the printers of the CUPS server in CUPS_SERVER (the test server's
# queue "PDF").
#
# Usage: completion_test.sh COMPLETION_FILE NOKTAVAN_EXPORT
set -euo pipefail
completion=${1:?usage: $0 COMPLETION_FILE NOKTAVAN_EXPORT}
command=${2:?usage: $0 COMPLETION_FILE NOKTAVAN_EXPORT}
failed=0

# complete WORD... : the candidates for the last word, one a line, sorted.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _noktavan_export
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$command" "$@" | sort
}
expect() {   # expect "WORDS" EXPECTED_LINES...
  local words=$1 got want
  shift
  read -r -a line <<<"$words"
  [[ -z $words || $words == *' ' ]] && line+=('')
  got=$(complete_words "${line[@]}")
  want=$(printf '%s\n' "$@" | sort)
  if [[ $got == "$want" ]]; then
    echo "ok   '$words' -> ${got//$'\n'/ }"
  else
    echo "FAIL '$words' -> '${got//$'\n'/ }', expected '${want//$'\n'/ }'" >&2
    failed=1
  fi
}
expect_has() {   # expect_has "WORDS" CANDIDATE...
  local words=$1 got c
  shift
  read -r -a line <<<"$words"
  got=$(complete_words "${line[@]}")
  for c in "$@"; do
    grep -qxF -- "$c" <<<"$got" || { echo "FAIL '$words' lacks '$c': ${got//$'\n'/ }" >&2; failed=1; return; }
  done
  echo "ok   '$words' has $*"
}

expect 'izo' izometrik izometrik-eksen
expect 'kare-' kare-eksen
expect '' kare izometrik kare-eksen izometrik-eksen bos
expect 'kare --format ' pdf png svg json
expect 'kare --format p' pdf png
expect 'kare --print --printer ' PDF
expect 'kare --copies ' ''
expect '--grid kare --pitch-y ' ''
expect '--grid ' kare izometrik kareli ucgen altigen milimetrik kutupsal logaritmik üçgen altıgen
expect '--grid ü' üçgen
expect '--grid kutupsal --angle ' 5 10 15 30 45
expect '--grid logaritmik --decades-y ' 1 2 3
expect '--grid logaritmik --decades-x 2' 2
expect '--ver' --version
expect_has '--' --output --format --dpi --from --print --printer --copies --list --help --version
expect_has '-' -o -h
expect_has '--c' --calibration --correction --copies
expect_has '--no-' --no-correction --no-answers
expect 'kare --print --correction ' 1,1
# Files after -o and --from: a folder of this test's own.
dir=$(mktemp -d /tmp/noktavan-completion.XXXXXX)
trap 'rm -rf "$dir"' EXIT
# Kept grid presets, from a settings folder of this test's own: names with spaces come quoted.
mkdir -p "$dir/config/noktavan"
grid='{"Axes":false,"Color":"#000000","CustomHeightMm":297,"CustomWidthMm":210,"DotMm":1,"Kind":"kare","Landscape":false,"LineMm":0.2,"MajorEvery":0,"MarginMm":10,"Numbers":false,"PaperSize":9,"PitchMm":10,"Ruler":false}'
printf '[gridPresets]\nKare%%252010=%s\nKareli=%s\nodev=%s\n' "\"${grid//\"/\\\"}\"" "\"${grid//\"/\\\"}\"" "\"${grid//\"/\\\"}\"" \
  >"$dir/config/noktavan/noktavan.conf"
export XDG_CONFIG_HOME=$dir/config
expect '--preset ' 'Kare\ 10' Kareli odev
expect '--preset Kare' 'Kare\ 10' Kareli
expect '--preset o' odev
expect_has '--list' --list --list-presets
unset XDG_CONFIG_HOME
touch "$dir/sayfa.noktavan" "$dir/resim.png"
expect "--from $dir/s" "$dir/sayfa.noktavan"
expect "--from $dir/r"
expect "kare -o $dir/r" "$dir/resim.png"
exit "$failed"
