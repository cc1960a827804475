#!/usr/bin/env bash
# Prints a text file and a PostScript file to the PDF queue and checks that each job
# comes back as a one-page A4 PDF, in submission order.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

job=${NOKTAVAN_CUPS_JOB:?not run through the CUPS test fixture}
[[ -n ${NOKTAVAN_PDF_DIR:-} ]] || fail "NOKTAVAN_PDF_DIR is not set"

work=$(mktemp -d)
pdfs=()
cleanup() { rm -rf "$work"; ((${#pdfs[@]} == 0)) || rm -f "${pdfs[@]}"; }
trap cleanup EXIT

printf 'Noktavan\n' >"$work/page.txt"
cat >"$work/page.ps" <<'PS'
%!PS
/Helvetica findfont 24 scalefont setfont
72 720 moveto (Noktavan) show
showpage
PS

before=$("$job" last-id) || fail "last-id failed"
ids=()
for file in page.txt page.ps; do
  out=$(LC_ALL=C lp -d PDF -t "noktavan-infra-$file" "$work/$file") || fail "lp refused $file: $out"
  [[ $out =~ request\ id\ is\ PDF-([0-9]+) ]] || fail "unexpected answer from lp: $out"
  ids+=("${BASH_REMATCH[1]}")
done

mapfile -t pdfs < <("$job" wait-pdf "$before" 2 60) || true
((${#pdfs[@]} == 2)) || fail "wait-pdf gave ${#pdfs[@]} PDF(s) for 2 jobs: ${pdfs[*]}"
[[ $("$job" last-id) == "${ids[1]}" ]] || fail "last-id is not the newest job ${ids[1]}"

for i in 0 1; do
  pdf=${pdfs[i]}
  [[ $pdf == "$NOKTAVAN_PDF_DIR"/*-job_"${ids[i]}".pdf ]] ||
    fail "PDF $i is $pdf, expected $NOKTAVAN_PDF_DIR/...-job_${ids[i]}.pdf"
  info=$(pdfinfo "$pdf") || fail "pdfinfo cannot read $pdf"
  grep -Eq '^Pages: +1$' <<<"$info" || fail "$pdf does not have exactly one page"
  grep -Eq '^Page size: +595(\.[0-9]+)? x 842(\.[0-9]+)? pts' <<<"$info" ||
    fail "$pdf is not A4: $(grep '^Page size' <<<"$info")"
done
echo "jobs ${ids[*]} printed as A4 PDFs"
