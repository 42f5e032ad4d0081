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
server="$build_dir/server/src/app/tankora-server"
threads=${BENCH_THREADS:-2}
connections=${BENCH_CONNECTIONS:-16}
duration=${BENCH_DURATION:-10s}
bench_dir=$(cd "$(dirname "$0")" && pwd)

for tool in wrk curl; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$server" ] || { echo "bench: no server at $server (build it first)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

database="sqlite:$work/bench.db"
"$server" seed-demo --database "$database" --credentials-file "$work/credentials.txt" >/dev/null

"$server" --database "$database" --listen 127.0.0.1:0 --pages out --log-level warning \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
origin=""
for _ in $(seq 1 100); do
  origin=$(sed -n 's/^tankora-server listening on \(http:\/\/[^ ]*\)$/\1/p' "$work/server.out")
  [ -n "$origin" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$origin" ]; then
  echo "bench: the server did not start:" >&2
  cat "$work/server.err" >&2
  exit 1
fi

# Lines of the credentials file: role e-mail password. The proprietor sees the
# whole organization, which makes me.get do the most work.
account=$(grep '^proprietor ' "$work/credentials.txt" || head -n 1 "$work/credentials.txt")
email=$(echo "$account" | cut -d' ' -f2)
password=$(echo "$account" | cut -d' ' -f3)

curl -fsS -o /dev/null -c "$work/cookies" -H 'Content-Type: application/json' \
  -H "Origin: $origin" \
  --data "{\"identifier\":\"$email\",\"password\":\"$password\"}" "$origin/auth/v1/sign-ins"

# Tokens live 60 seconds: each run takes a fresh one.
fresh_token() {
  curl -fsS -b "$work/cookies" -H 'Content-Type: application/json' -H "Origin: $origin" \
    --data '{}' "$origin/auth/v1/tokens" | sed -n 's/.*"jwt":"\([^"]*\)".*/\1/p'
}

results="$work/results"
: >"$results"

# measure NAME PROCEDURES: one wrk run of a batched GET.
measure() {
  name=$1
  procedures=$2
  token=$(fresh_token)
  [ -n "$token" ] || { echo "bench: no token from /auth/v1/tokens" >&2; exit 1; }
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
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$2")
  p50=$(awk '$1 == "50%" {print $2}' "$2")
  p99=$(awk '$1 == "99%" {print $2}' "$2")
  errors=$(awk '/Non-2xx or 3xx responses:/ {print $5} /Socket errors:/ {print "socket:" $0}' "$2")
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
