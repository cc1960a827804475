#!/usr/bin/env bash
# A private CUPS server for printing tests, with the cups-pdf queue "PDF" (A4, the default).
#
#   cups-server.sh start DIR   start cupsd with its configuration, spool and socket in DIR
#                              (nothing to do if it already runs) and set up the queue
#   cups-server.sh stop DIR    stop it (nothing to do if it does not run)
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock; its PDFs land in DIR/pdf. Needs root.
#
# cups-pdf writes every job to one folder for all servers ($HOME/PDF), named from the job's
# title, and each server numbers its jobs from 1. So the queue's backend is a wrapper that
# puts a tag unique to this start into the title, runs cups-pdf and moves the file with that
# title into DIR/pdf before the job counts as completed: a run never sees another's PDF.
set -euo pipefail

me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
(($# == 2)) && [[ $1 == start || $1 == stop ]] || die "usage: $me start|stop DIR"
cmd=$1
mkdir -p "$2" || die "cannot create $2"
dir=$(cd "$2" && pwd)
export CUPS_SERVER=$dir/cups.sock

running() { [[ -f $dir/cupsd.pid ]] && kill -0 "$(<"$dir/cupsd.pid")" 2>/dev/null; }
answers() { LC_ALL=C lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }

stop() {
  running || return 0
  local pid i
  pid=$(<"$dir/cupsd.pid")
  kill -TERM "$pid"
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$dir/cupsd.pid"
}

# cups-pdf's folder for the current user: its "Out" setting with the home folder from the
# password database (as cups-pdf takes it), ${HOME}/PDF if it has none.
shared_pdf_dir() {
  # shellcheck disable=SC2016 # cups-pdf's own placeholders, filled in below
  local out='${HOME}/PDF' line home
  line=$(grep -E '^[[:space:]]*Out[[:space:]]' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1 || true)
  [[ -n $line ]] && out=$(sed -E 's/^[[:space:]]*Out[[:space:]]+//; s/[[:space:]]+$//' <<<"$line")
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  out=${out//\$\{HOME\}/$home}
  out=${out//\$\{USER\}/$(id -un)}
  echo "${out%/}"
}

write_config() {
  local tag
  tag=nk$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')
  mkdir -p "$dir"/{log,pdf,serverbin/backend} && install -d -m 0770 -g lp "$dir"/{cache,state} &&
    install -d -m 0710 -g lp "$dir/spool" && install -d -m 1770 -g lp "$dir/tmp" || die "cannot populate $dir"
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing Off
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin $dir/serverbin
DataDir /usr/share/cups
User lp
Group lp
EOF
  local entry
  for entry in /usr/lib/cups/*; do
    [[ $entry == */backend ]] || ln -sfn "$entry" "$dir/serverbin/"
  done
  # Run as root (mode 0700) like cups-pdf itself.
  cat >"$dir/serverbin/backend/cups-pdf" <<EOF
#!/bin/bash
# cups-pdf for the private server in $dir (written by $me).
(( \$# >= 5 )) || exec /usr/lib/cups/backend/cups-pdf "\$@"
# cups-pdf would drop the tag with any folder part of the title.
/usr/lib/cups/backend/cups-pdf "\$1" "\$2" "${tag}_\${3//\//_}" "\${@:4}" || exit
for pdf in "$(shared_pdf_dir)"/${tag}_*-job_"\$1".pdf; do
  [[ -f \$pdf ]] && mv -f "\$pdf" "$dir/pdf/" || { echo "ERROR: no PDF of job \$1 (\$pdf)" >&2; exit 1; }
done
EOF
  chmod 0700 "$dir/serverbin/backend/cups-pdf"
  echo "$tag" >"$dir/tag"
}

start() {
  if running && answers; then
    return 0
  fi
  stop
  [[ $(id -u) == 0 ]] || die "a private cupsd needs root; run the printing tests as root"
  command -v cupsd >/dev/null || die "cupsd is not installed (scripts/setup.sh installs cups)"
  [[ -x /usr/lib/cups/backend/cups-pdf ]] || die "cups-pdf is not installed (scripts/setup.sh installs it)"
  write_config
  # Own session, no inherited pipes: ctest waits for those to close.
  setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  local i
  for ((i = 0; i < 400; i++)); do
    answers && break
    running || die "cupsd exited at start-up: $(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)"
    sleep 0.05
  done
  answers || { stop; die "cupsd did not answer on $CUPS_SERVER within 20 s"; }
  local out
  out=$({
    lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o printer-is-shared=false -o PageSize=A4 \
      -o TitlePref=1 &&
      lpadmin -d PDF && cupsenable PDF && cupsaccept PDF
  } 2>&1) || { stop; die "cannot set up the PDF queue: $out"; }
  echo "cupsd on $CUPS_SERVER, queue PDF ready; PDFs land in $dir/pdf"
}

"$cmd"
