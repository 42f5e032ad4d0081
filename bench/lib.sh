# shellcheck shell=sh
# shellcheck disable=SC2034,SC2154  # the caller sets server and work, reads the figures
# Shared by the benchmark scripts (sourced, not run): the server under test on
# a loopback port, the demo proprietor's session, and bearer tokens. The
# caller sets `server` (the tankora-server binary) and `work` (its temporary
# folder) and calls stop_server when it ends.

server_pid=""

# start_server DATABASE: starts the server on a free loopback port, with pages
# from out/ and warnings only in the log; sets server_pid and origin.
start_server() {
  "$server" --database "$1" --listen 127.0.0.1:0 --pages out --log-level warning \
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
}

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}

# sign_in: signs in the demo proprietor, who sees the whole organization, from
# the seed's credentials file (lines: role e-mail password); keeps the cookie.
sign_in() {
  account=$(grep '^proprietor ' "$work/credentials.txt" || head -n 1 "$work/credentials.txt")
  email=$(echo "$account" | cut -d' ' -f2)
  password=$(echo "$account" | cut -d' ' -f3)
  rm -f "$work/cookies"
  curl -fsS -o /dev/null -c "$work/cookies" -H 'Content-Type: application/json' \
    -H "Origin: $origin" \
    --data "{\"identifier\":\"$email\",\"password\":\"$password\"}" "$origin/auth/v1/sign-ins"
}

# fresh_token: sets token to a new bearer token. Tokens live 60 seconds, so
# each measurement takes its own.
fresh_token() {
  token=$(curl -fsS -b "$work/cookies" -H 'Content-Type: application/json' -H "Origin: $origin" \
    --data '{}' "$origin/auth/v1/tokens" | sed -n 's/.*"jwt":"\([^"]*\)".*/\1/p')
  [ -n "$token" ] || { echo "bench: no token from /auth/v1/tokens" >&2; exit 1; }
}

# wrk_figures FILE: sets rps, p50, p99 and errors from wrk's --latency output.
wrk_figures() {
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$1")
  p50=$(awk '$1 == "50%" {print $2}' "$1")
  p99=$(awk '$1 == "99%" {print $2}' "$1")
  errors=$(awk '/Non-2xx or 3xx responses:/ {print "non-2xx:" $5} /Socket errors:/ {print "socket:" $0}' "$1")
}
