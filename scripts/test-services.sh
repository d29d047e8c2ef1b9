# Sourced by scripts/test (bash). Starts the real services the tests use and
# exports where to find them; everything is stopped when the sourcing shell
# exits. A service that cannot start is reported, and its tests skip with the
# reason given in TAVRIN_SKIP_PG / TAVRIN_SKIP_CUPS.
#
# Exports: PGHOST PGPORT PGUSER PGDATABASE TAVRIN_PG_BIN (PostgreSQL),
#          CI_PRINTER CI_PDF_OUT (cups-pdf queue writing into CI_PDF_OUT),
#          CI_RAW_PRINTER CI_RAW_PORT (raw queue sending to 127.0.0.1:CI_RAW_PORT),
#          XDG_RUNTIME_DIR, TAVRIN_SERVICES_TMP.

TAVRIN_SERVICES_TMP=$(mktemp -d /tmp/tavrin-svc.XXXXXX)
chmod 755 "$TAVRIN_SERVICES_TMP"   # the postgres user must be able to enter it
export TAVRIN_SERVICES_TMP
svc_pg_started= svc_cupsd_pid= svc_pdf_queue= svc_raw_queue=

svc_stop() {
  set +e
  if [ -n "$svc_pg_started" ]; then
    svc_as_pg "$TAVRIN_PG_BIN/pg_ctl" -D "$PGHOST/data" -m fast -w -t 20 stop >/dev/null 2>&1
  fi
  [ -n "$svc_pdf_queue" ] && { lpadmin -x "$svc_pdf_queue"; rm -f "/etc/cups/cups-pdf-$svc_pdf_queue.conf"; }
  [ -n "$svc_raw_queue" ] && lpadmin -x "$svc_raw_queue"
  [ -n "$svc_cupsd_pid" ] && { kill "$svc_cupsd_pid"; wait "$svc_cupsd_pid" 2>/dev/null; }
  rm -rf "$TAVRIN_SERVICES_TMP"
}
trap svc_stop EXIT

svc_free_port() {
  local p=$1
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}

svc_as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# --- PostgreSQL: a private server on a free port, socket in the temp folder.
svc_start_pg() {
  TAVRIN_PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  if [ -z "$TAVRIN_PG_BIN" ]; then
    export TAVRIN_SKIP_PG="PostgreSQL server binaries are not installed"; return
  fi
  export TAVRIN_PG_BIN
  local dir="$TAVRIN_SERVICES_TMP/pg" port
  port=$(svc_free_port 55432)
  if [ "$(id -u)" -eq 0 ]; then install -d -o postgres -g postgres "$dir"; else mkdir -p "$dir"; fi
  if ! svc_as_pg "$TAVRIN_PG_BIN/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 -N \
       >"$TAVRIN_SERVICES_TMP/initdb.log" 2>&1; then
    export TAVRIN_SKIP_PG="initdb failed: $(tail -1 "$TAVRIN_SERVICES_TMP/initdb.log")"; return
  fi
  if ! svc_as_pg "$TAVRIN_PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 30 -o "-k $dir -p $port \
       -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start \
       >/dev/null 2>&1; then
    export TAVRIN_SKIP_PG="the PostgreSQL server did not start: $(tail -1 "$dir/log" 2>/dev/null)"; return
  fi
  svc_pg_started=1
  export PGHOST="$dir" PGPORT="$port" PGUSER=postgres PGDATABASE=postgres
  unset TAVRIN_SKIP_PG
}

# --- CUPS: the running scheduler, or one started here; a cups-pdf queue and a raw queue.
svc_start_cups() {
  if ! command -v lpstat >/dev/null || [ ! -x /usr/sbin/cupsd ]; then
    export TAVRIN_SKIP_CUPS="CUPS is not installed"; return
  fi
  if ! lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; then
    if [ "$(id -u)" -ne 0 ]; then
      export TAVRIN_SKIP_CUPS="no CUPS scheduler runs and only root can start one"; return
    fi
    mkdir -p /run/cups
    /usr/sbin/cupsd -f >"$TAVRIN_SERVICES_TMP/cupsd.log" 2>&1 &
    svc_cupsd_pid=$!
    local i
    for i in $(seq 100); do
      lpstat -r 2>/dev/null | grep -qx 'scheduler is running' && break
      sleep 0.1
    done
    if ! lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; then
      export TAVRIN_SKIP_CUPS="cupsd did not start: $(tail -1 "$TAVRIN_SERVICES_TMP/cupsd.log")"; return
    fi
  fi
  local queue="tavrin_test_pdf_$$"
  export CI_PDF_OUT="$TAVRIN_SERVICES_TMP/pdf"
  mkdir -p "$CI_PDF_OUT"; chmod 777 "$CI_PDF_OUT"
  if ! { printf 'Out %s\n' "$CI_PDF_OUT" > "/etc/cups/cups-pdf-$queue.conf"; } 2>/dev/null \
     || ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null; then
    export TAVRIN_SKIP_CUPS="cannot add a cups-pdf queue (needs root and printer-driver-cups-pdf)"; return
  fi
  svc_pdf_queue=$queue
  export CI_PRINTER=$queue
  local raw="tavrin_test_raw_$$"
  export CI_RAW_PORT
  CI_RAW_PORT=$(svc_free_port 59100)
  if lpadmin -p "$raw" -E -v "socket://127.0.0.1:$CI_RAW_PORT" 2>/dev/null; then
    svc_raw_queue=$raw
    export CI_RAW_PRINTER=$raw
  fi
  unset TAVRIN_SKIP_CUPS
}

export XDG_RUNTIME_DIR="$TAVRIN_SERVICES_TMP/xdg"
install -d -m 700 "$XDG_RUNTIME_DIR"
svc_start_pg
svc_start_cups
[ -n "${TAVRIN_SKIP_PG:-}" ] && echo "test-services: PostgreSQL tests will skip: $TAVRIN_SKIP_PG" >&2
[ -n "${TAVRIN_SKIP_CUPS:-}" ] && echo "test-services: CUPS tests will skip: $TAVRIN_SKIP_CUPS" >&2
true
