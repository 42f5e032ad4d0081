#!/bin/sh
# Measures tankora-server with wrk: a fresh SQLite database with the demo
# organization, one signed-in demo account, and batched procedure GETs as the
# web client sends them. Run by hand from the repository root:
#
#   bench/run.sh [BUILD_DIR]        (default build/main)
#
# BENCH_THREADS, BENCH_CONNECTIONS and BENCH_DURATION tune wrk (2, 16, 10s).
set -eu

build_dir=${1:-build/main}
server=${TANKORA_SERVER_BIN:-$build_dir/server/src/app/tankora-server}
threads=${BENCH_THREADS:-2}
connections=${BENCH_CONNECTIONS:-16}
duration=${BENCH_DURATION:-10s}
bench_dir=$(cd "$(dirname "$0")" && pwd)

for tool in wrk curl; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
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

database="sqlite:$work/bench.db"
"$server" seed-demo --database "$database" --credentials-file "$work/credentials.txt" >/dev/null
start_server "$database"
# The proprietor sees the whole organization, which makes me.get do the most work.
sign_in

results="$work/results"
: >"$results"

# measure NAME PROCEDURES: one wrk run of a batched GET.
measure() {
  name=$1
  procedures=$2
  fresh_token
  # One checked answer first: a benchmark of refusals would measure nothing.
  check=$(TANKORA_TOKEN=$token TANKORA_PROCEDURES=$procedures wrk -t1 -c1 -d1s \
    -s "$bench_dir/trpc_get.lua" "$origin" 2>&1)
  if echo "$check" | grep -q 'Non-2xx'; then
    echo "bench: $procedures is refused:" >&2
    echo "$check" >&2
    exit 1
  fi
  TANKORA_TOKEN=$token TANKORA_PROCEDURES=$procedures wrk -t"$threads" -c"$connections" \
    -d"$duration" --latency -s "$bench_dir/trpc_get.lua" "$origin" >"$work/$name.txt"
  report "$name" "$work/$name.txt"
}

# report NAME FILE: requests/s, p50 and p99 from wrk's --latency output.
report() {
  wrk_figures "$2"
  printf '%-28s %12s %10s %10s  %s\n' "$1" "$rps" "$p50" "$p99" "${errors:-}" >>"$results"
}

measure "me.get" "me.get"
measure "me.get,me.get (one batch)" "me.get,me.get"

# The app shell from the in-memory page set, as a browser asks for it.
wrk -t"$threads" -c"$connections" -d"$duration" --latency -H 'Accept-Encoding: gzip, deflate, br' \
  "$origin/" >"$work/page.txt"
report "GET / (br)" "$work/page.txt"

echo "tankora-server $origin, wrk -t$threads -c$connections -d$duration, $(nproc) cores"
printf '%-28s %12s %10s %10s  %s\n' "scenario" "requests/s" "p50" "p99" "errors"
cat "$results"
