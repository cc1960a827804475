#!/usr/bin/env bash
# cups-job.sh pdf-dir reads the output folder from cups-pdf's configuration and fills
# in the user's home folder from the password database.
#   pdf_dir.sh SCRIPTS_DIR
set -euo pipefail
job=$1/cups-job.sh
user=$(id -un)
home=$(getent passwd "$user" | cut -d: -f6)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name | configuration lines (\n between them) | expected folder
cases=(
  "default when Out is missing|Grp lpadmin|$home/PDF"
  "home placeholder|Out \${HOME}/PDF|$home/PDF"
  "user placeholder|Out /var/spool/cups-pdf/\${USER}|/var/spool/cups-pdf/$user"
  "commented line ignored|#Out /nowhere\nOut /srv/pdf|/srv/pdf"
  "last setting wins, trailing slash dropped|Out /first\n  Out   /second/  |/second"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name lines expected <<<"$c"
  printf '%b\n' "$lines" >"$work/cups-pdf.conf"
  got=$(env -u NOKTAVAN_PDF_DIR CUPS_PDF_CONF="$work/cups-pdf.conf" HOME=/elsewhere "$job" pdf-dir) || got="(failed)"
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $name: got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done

got=$(NOKTAVAN_PDF_DIR=/given "$job" pdf-dir) || got="(failed)"
[[ $got == /given ]] || { echo "FAIL: NOKTAVAN_PDF_DIR not honoured: got '$got'" >&2; failures=$((failures + 1)); }
((failures == 0)) || exit 1
echo "pdf-dir ok"
