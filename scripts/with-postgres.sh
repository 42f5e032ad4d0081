#!/usr/bin/env bash
# Usage: scripts/with-postgres.sh COMMAND [ARGS...]
#
# Runs COMMAND with a throwaway PostgreSQL 15 cluster: a fresh data folder, a
# free port on 127.0.0.1 only, trust authentication, no fsync. The admin URL is
# exported as TANKORA_TEST_POSTGRES_URL (tests create their own databases from
# it). The cluster is stopped and its folder removed however COMMAND ends, and
# the script exits with COMMAND's status. The system cluster, if any, is left
# alone. As root, the server runs as the "postgres" user (initdb refuses root).
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

pg_bin=${TANKORA_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$pg_bin/initdb" ] || [ ! -x "$pg_bin/pg_ctl" ]; then
  echo "$0: no PostgreSQL 15 server in $pg_bin (install the postgresql-15 package)" >&2
  exit 2
fi

if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "$0: running as root needs a \"postgres\" user to run the server" >&2
    exit 2
  fi
  # The folder must be reachable by the postgres user, whatever TMPDIR says.
  work=$(mktemp -d /tmp/tankora-pg.XXXXXX)
  chown postgres: "$work"
  as_server() {
    if command -v runuser >/dev/null 2>&1; then
      (cd "$work" && runuser -u postgres -- "$@")
    else
      # shellcheck disable=SC2016
      (cd "$work" && su -s /bin/sh -c 'exec "$0" "$@"' postgres "$@")
    fi
  }
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-pg.XXXXXX")
  as_server() { (cd "$work" && "$@"); }
fi
data="$work/data"
log="$work/server.log"

# shellcheck disable=SC2317  # called by the trap
cleanup() {
  if [ -f "$data/postmaster.pid" ]; then
    as_server "$pg_bin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# -U postgres: the same superuser name whoever runs this, so the URL is fixed.
if ! as_server "$pg_bin/initdb" -D "$data" -U postgres --auth=trust --encoding=UTF8 \
    --locale=C.UTF-8 --no-sync >"$work/initdb.log" 2>&1; then
  echo "$0: initdb failed:" >&2
  cat "$work/initdb.log" >&2
  exit 2
fi

# Only for throwaway test data: durability settings off, loopback only, the
# socket inside our private folder so nothing else can reach it by file.
cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$work'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
CONF

# Pick a random port and try again when it is taken; checking first would race.
started=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + RANDOM % 40000))
  if as_server "$pg_bin/pg_ctl" -D "$data" -l "$log" -o "-p $port" -w -t 60 start \
      >/dev/null 2>&1; then
    started=yes
    break
  fi
  if ! grep -q -i -e "could not bind" -e "address already in use" "$log" 2>/dev/null; then
    break
  fi
  : >"$log"
done
if [ -z "$started" ]; then
  echo "$0: the PostgreSQL server did not start:" >&2
  cat "$log" >&2 || true
  exit 2
fi

export TANKORA_TEST_POSTGRES_URL="postgresql://postgres@127.0.0.1:$port/postgres"

status=0
"$@" || status=$?
exit "$status"
