#!/bin/sh
# Every suite: format and lint checks, C++ unit tests (server and shell),
# integration tests against the real server on SQLite and PostgreSQL, client
# unit tests and browser tests in Chromium. PostgreSQL is a throwaway cluster
# started here and removed at the end.
set -eu
build_dir=${1:-build/main}
TANKORA_SERVER_BIN="$(pwd)/$build_dir/server/src/app/tankora-server"
TANKORA_REQUIRE_POSTGRES=1
export TANKORA_SERVER_BIN TANKORA_REQUIRE_POSTGRES

# The static checks run beside the suites: both are long and neither needs the other.
lint_log="$build_dir/lint.log"
scripts/lint.sh "$build_dir" > "$lint_log" 2>&1 &
lint_pid=$!
trap 'kill "$lint_pid" 2>/dev/null || true' EXIT

scripts/with-postgres.sh sh -c '
  set -e
  echo "== C++ unit and shell tests"
  ctest --test-dir "$1" --output-on-failure -j2
  echo "== server integration tests"
  node --test --test-concurrency=2 server/tests/integration/*.test.mjs
  echo "== client unit tests"
  npm run --silent test:unit
  echo "== browser tests"
  npm run --silent test:browser
' test-suites "$build_dir"
if ! wait "$lint_pid"; then
  cat "$lint_log"
  echo "Format or lint checks failed." >&2
  exit 1
fi
cat "$lint_log"
echo "All suites passed."
