#!/bin/sh
# Measures the shift list and the shift report on a grown demo organization:
# 10 stations, 30 days of recent shifts on each, and 100,000 shifts in all
# (bench/seed_shifts.mjs), on SQLite and on PostgreSQL. Run by hand from the
# repository root:
#
#   bench/shifts.sh [BUILD_DIR]        (default build/main)
#
# PostgreSQL comes from scripts/with-postgres.sh, which this script calls
# itself when TANKORA_TEST_POSTGRES_URL is not set. BENCH_BACKENDS picks the
# databases ("sqlite postgresql"); BENCH_THREADS, BENCH_CONNECTIONS and
# BENCH_DURATION tune wrk (2, 16, 10s); BENCH_REPORT_RUNS is how many times
# each report is asked for (15); BENCH_SHIFTS, BENCH_STATIONS and BENCH_DAYS
# size the data (100000, 10, 30).
set -eu

build_dir=${1:-build/main}
server=${TANKORA_SERVER_BIN:-$build_dir/server/src/app/tankora-server}
backends=${BENCH_BACKENDS:-sqlite postgresql}
threads=${BENCH_THREADS:-2}
connections=${BENCH_CONNECTIONS:-16}
duration=${BENCH_DURATION:-10s}
report_runs=${BENCH_REPORT_RUNS:-15}
shifts=${BENCH_SHIFTS:-100000}
deep=$((shifts / 2)) # the deep page: half-way through the list
bench_dir=$(cd "$(dirname "$0")" && pwd)

case " $backends " in
  *" postgresql "*)
    if [ -z "${TANKORA_TEST_POSTGRES_URL:-}" ]; then
      exec "$bench_dir/../scripts/with-postgres.sh" "$0" "$@"
    fi
    ;;
esac

for tool in wrk curl node sqlite3 psql; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done
[ -x "$server" ] || { echo "bench: no server at $server (build it first)" >&2; exit 1; }

work=$(mktemp -d)
# shellcheck source=bench/lib.sh
. "$bench_dir/lib.sh"
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# fresh_database BACKEND: prints the URL of a new empty database.
fresh_database() {
  if [ "$1" = sqlite ]; then
    echo "sqlite:$work/sqlite/bench.db"
    mkdir -p "$work/sqlite"
  else
    name="bench_shifts_$$"
    psql "$TANKORA_TEST_POSTGRES_URL" -X -q -v ON_ERROR_STOP=1 -c "CREATE DATABASE $name" >&2
    echo "$TANKORA_TEST_POSTGRES_URL" | sed "s|/postgres\$|/$name|"
  fi
}

# busy_ms PID...: CPU time (user and system) the processes have used so far.
busy_ms() {
  for pid in "$@"; do
    # The fields after the command name; utime and stime are the 12th and 13th.
    [ -r "/proc/$pid/stat" ] && sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null
  done | awk -v hz="$(getconf CLK_TCK)" '{ t += $12 + $13 } END { printf "%d\n", t * 1000 / hz }'
}

# database_pids: the PostgreSQL server of this run and its backends; the
# queries' CPU time is spent there, not in tankora-server.
database_pids() {
  [ "$backend" = postgresql ] || return 0
  port=$(echo "$TANKORA_TEST_POSTGRES_URL" | sed -n 's|.*:\([0-9][0-9]*\)/.*|\1|p')
  postmaster=$(ps -eo pid=,args= | awk -v flag="-p $port" 'index($0, flag) && /postgres/ { print $1; exit }')
  [ -n "$postmaster" ] || return 0
  echo "$postmaster"
  ps -eo pid=,ppid= | awk -v parent="$postmaster" '$2 == parent { print $1 }'
}

# call_url PROCEDURE INPUT: the batched GET of one call, as trpc_get.lua builds it.
call_url() {
  # shellcheck disable=SC2016  # a JavaScript template, not a shell expansion
  encoded=$(node -e 'process.stdout.write(encodeURIComponent(`{"0":${process.argv[1]}}`))' "$2")
  echo "$origin/trpc/$1?batch=1&input=$encoded"
}

# check_call PROCEDURE INPUT EXPECTED: one answer must hold EXPECTED; a
# benchmark of refusals or of empty pages would measure nothing.
check_call() {
  body=$(curl -sS -H "Authorization: Bearer $token" "$(call_url "$1" "$2")")
  case "$body" in
    *"$3"*) ;;
    *)
      echo "bench: $1 $2 does not answer as expected:" >&2
      echo "$body" | cut -c1-400 >&2
      exit 1
      ;;
  esac
}

# measure BACKEND NAME PROCEDURE INPUT EXPECTED: one wrk run.
measure() {
  fresh_token
  check_call "$3" "$4" "$5"
  # shellcheck disable=SC2046  # one word per process id
  busy_before=$(busy_ms "$server_pid" $(database_pids))
  TANKORA_TOKEN=$token TANKORA_PROCEDURES=$3 TANKORA_INPUT=$4 wrk -t"$threads" -c"$connections" \
    -d"$duration" --timeout 30s --latency -s "$bench_dir/trpc_get.lua" "$origin" >"$work/wrk.txt"
  # shellcheck disable=SC2046
  busy_after=$(busy_ms "$server_pid" $(database_pids))
  requests=$(awk '/ requests in / {print $1}' "$work/wrk.txt")
  cpu=$(awk -v b="$busy_before" -v a="$busy_after" -v n="$requests" \
    'BEGIN { if (n > 0) printf "%.1f", (a - b) / n; else print "-" }')
  wrk_figures "$work/wrk.txt"
  load=$(cut -d' ' -f1 /proc/loadavg)
  printf '%-11s %-40s %12s %10s %10s %8s %6s  %s\n' "$1" "$2" "$rps" "$p50" "$p99" "$cpu" "$load" \
    "${errors:-}" \
    >>"$work/list.txt"
}

# time_report BACKEND FORMAT FROM TO: BENCH_REPORT_RUNS timed requests, one at a
# time; median, fastest and slowest in milliseconds, and the answer's size.
time_report() {
  input="{\"dateFrom\":\"$3\",\"dateTo\":\"$4\",\"format\":\"$2\"}"
  fresh_token
  check_call report.shiftReport "$input" "\"format\":\"$2\""
  url=$(call_url report.shiftReport "$input")
  : >"$work/times.txt"
  # shellcheck disable=SC2046
  busy_before=$(busy_ms "$server_pid" $(database_pids))
  token_at=$(date +%s)
  for _ in $(seq 1 "$report_runs"); do
    # A token lives 60 s; slow reports must not run past it. Taking one costs
    # CPU too, so not before each request.
    if [ $(($(date +%s) - token_at)) -gt 40 ]; then
      fresh_token
      token_at=$(date +%s)
    fi
    curl -fsS -o "$work/answer.json" -w '%{time_total}\n' -H "Authorization: Bearer $token" "$url" \
      >>"$work/times.txt"
  done
  # shellcheck disable=SC2046
  busy_after=$(busy_ms "$server_pid" $(database_pids))
  size=$(wc -c <"$work/answer.json")
  load=$(cut -d' ' -f1 /proc/loadavg)
  sort -n "$work/times.txt" | awk -v backend="$1" -v format="$2" -v size="$size" -v load="$load" \
    -v cpu="$((busy_after - busy_before))" '
    { t[NR] = $1 * 1000 }
    END {
      median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "%-11s %-6s %6d %10.1f %10.1f %10.1f %8.1f %12d %6s\n", backend, format, NR, median, t[1], t[NR],
        cpu / NR, size, load
    }' >>"$work/report.txt"
}

: >"$work/list.txt"
: >"$work/report.txt"
: >"$work/data.txt"
for backend in $backends; do
  database=$(fresh_database "$backend")
  rm -f "$work/credentials.txt"
  "$server" seed-demo --database "$database" --credentials-file "$work/credentials.txt" >/dev/null
  node "$bench_dir/seed_shifts.mjs" "$database" --shifts "$shifts" \
    --stations "${BENCH_STATIONS:-10}" --days "${BENCH_DAYS:-30}" | sed "s/^/$backend: /" >>"$work/data.txt"
  start_server "$database"
  sign_in

  measure "$backend" "shift.list limit 50" shift.list '{"limit":50}' '"total":'
  measure "$backend" "shift.list limit 50 offset $deep" shift.list "{\"limit\":50,\"offset\":$deep}" \
    '"items":[{'
  measure "$backend" "shift.list status=closed limit 50" shift.list '{"status":"closed","limit":50}' '"total":'
  measure "$backend" "shift.list status=closed_zero_sales 50" shift.list \
    '{"status":"closed_zero_sales","limit":50}' '"total":'

  # The last 30 whole days, as the report page asks for them.
  to=$(date -u +%Y-%m-%dT00:00:00.000Z)
  from=$(date -u -d "${BENCH_DAYS:-30} days ago" +%Y-%m-%dT00:00:00.000Z)
  time_report "$backend" csv "$from" "$to"
  time_report "$backend" pdf "$from" "$to"
  stop_server
done

echo "tankora-server ($server), wrk -t$threads -c$connections -d$duration, $(nproc) cores shared by wrk and the server"
echo "cpu ms: CPU time of tankora-server (and of PostgreSQL, on PostgreSQL) per request; it depends"
echo "little on what else runs. load: the 1-minute load average after the run; above $(nproc), other"
echo "work shared the cores, and requests/s and latencies are floors."
cat "$work/data.txt"
echo
printf '%-11s %-40s %12s %10s %10s %8s %6s  %s\n' "database" "scenario" "requests/s" "p50" "p99" "cpu ms" \
  "load" "errors"
cat "$work/list.txt"
echo
echo "report.shiftReport, ${BENCH_DAYS:-30} days, one request at a time (milliseconds, curl time_total)"
printf '%-11s %-6s %6s %10s %10s %10s %8s %12s %6s\n' "database" "format" "runs" "median" "fastest" "slowest" \
  "cpu ms" "answer bytes" "load"
cat "$work/report.txt"
