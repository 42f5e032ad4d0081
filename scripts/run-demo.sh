#!/bin/sh
# Starts the server on the local SQLite database with the demo organization and
# opens the desktop window when a display is present; otherwise prints the
# address and keeps serving until Ctrl-C.
set -eu
build_dir=${1:-build/main}
server="$build_dir/server/src/app/tankora-server"
shell_program="$build_dir/shell/tankora"
database="sqlite:data/tankora.db"
credentials="data/demo-credentials.txt"
listen=${TANKORA_LISTEN:-127.0.0.1:8080}

mkdir -p data
if [ ! -f "$credentials" ]; then
  "$server" seed-demo --database "$database" --credentials-file "$credentials"
else
  echo "Demo accounts: see $credentials (role, e-mail, password)."
fi

address="http://$listen"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$shell_program" ]; then
  "$server" --database "$database" --listen "$listen" --pages out &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT INT TERM
  # Wait until the server answers before the window loads the address.
  for _ in $(seq 1 100); do
    if curl -fsS -o /dev/null -I "$address/"; then break; fi
    sleep 0.1
  done
  echo "Tankora is at $address (desktop window opening)."
  "$shell_program"
else
  echo "Tankora is at $address (no display: open it in a browser; Ctrl-C stops)."
  exec "$server" --database "$database" --listen "$listen" --pages out
fi
