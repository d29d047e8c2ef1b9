#!/usr/bin/env bash
# A private CUPS scheduler for tests: its own configuration, spool and log
# folders under DIR and its own local socket DIR/cups.sock, so it never touches
# the machine's scheduler that other tests print through. Needs root (cupsd
# drops to the "lp" user for its filters). Clients reach it with
# CUPS_SERVER=DIR/cups.sock. PRIVATE_CUPS_LOG_LEVEL (default warn) sets its LogLevel.
#
#   private-cups.sh start DIR               start the scheduler, wait until it answers
#   private-cups.sh zpl DIR QUEUE DPI FILE  add a queue with CUPS' sample Zebra ZPL
#                                           driver at DPI (203, 300 or 600) whose
#                                           jobs are written to FILE
#   private-cups.sh stop DIR                stop the scheduler and remove DIR
set -euo pipefail

usage() { echo "usage: $0 start DIR | zpl DIR QUEUE DPI FILE | stop DIR" >&2; exit 2; }
[ $# -ge 2 ] || usage
command=$1 dir=$2
socket="$dir/cups.sock"

start() {
  [ "$(id -u)" -eq 0 ] || { echo "private-cups: only root can start a scheduler" >&2; exit 1; }
  [ -x /usr/sbin/cupsd ] || { echo "private-cups: cupsd is not installed" >&2; exit 1; }
  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,out}
  chmod 755 "$dir" "$dir"/{etc,cache,state,log}
  chown root:lp "$dir/spool" "$dir/spool/tmp" && chmod 1770 "$dir/spool" "$dir/spool/tmp"
  chmod 777 "$dir/out"
  cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF
  cat > "$dir/cupsd.conf" <<CONF
Listen $socket
LogLevel ${PRIVATE_CUPS_LOG_LEVEL:-warn}
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultShared No
JobRetryLimit 0
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! > "$dir/cupsd.pid"
  for _ in $(seq 100); do
    if lpstat -h "$socket" -r 2>/dev/null | grep -qx 'scheduler is running'; then exit 0; fi
    sleep 0.1
  done
  echo "private-cups: cupsd did not start: $(tail -2 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)" >&2
  exit 1
}

add_zpl() {
  local queue=$1 dpi=$2 file=$3
  lpadmin -h "$socket" -p "$queue" -E -v "file://$file" -m drv:///sample.drv/zebra.ppd -o "Resolution=${dpi}dpi"
  cupsaccept -h "$socket" "$queue"
  cupsenable -h "$socket" "$queue"
}

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    local pid
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
}

case $command in
  start) start ;;
  zpl) [ $# -eq 5 ] || usage; add_zpl "$3" "$4" "$5" ;;
  stop) stop ;;
  *) usage ;;
esac
