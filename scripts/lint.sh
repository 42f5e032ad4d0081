#!/bin/sh
# Format and static checks of the C++ and TypeScript sources. clang-tidy keeps
# a stamp per source so that unchanged files are not checked again.
set -eu
build_dir=${1:-build/main}

cpp_sources=$(git ls-files --cached --others --exclude-standard 'server/*.cc' 'server/*.h' 'shell/*.cc' 'shell/*.h' 'bench/*.cc')

echo "== clang-format"
# shellcheck disable=SC2086
clang-format --dry-run --Werror $cpp_sources

echo "== clang-tidy"
stamps="$build_dir/tidy-stamps"
mkdir -p "$stamps"
flags_digest=$(sha256sum .clang-tidy | cut -c1-16)
pending=""
for source in $cpp_sources; do
  case "$source" in *_test.cc | *.h) continue ;; esac
  grep -q "\"file\": \".*/$source\"" "$build_dir/compile_commands.json" || continue
  stamp="$stamps/$(echo "$source" | tr '/' '_').$(sha256sum "$source" | cut -c1-16).$flags_digest"
  [ -f "$stamp" ] || pending="$pending $source"
done
if [ -n "$pending" ]; then
  # One file per run so that each file that passes is stamped even when another fails.
  # shellcheck disable=SC2016,SC2086
  printf '%s\n' $pending | xargs -P 2 -I{} sh -c '
    clang-tidy -p "$1" --quiet --warnings-as-errors="*" "$2" 2>/dev/null &&
      touch "$3/$(echo "$2" | tr / _).$(sha256sum "$2" | cut -c1-16).$4"' \
    tidy "$build_dir" {} "$stamps" "$flags_digest"
fi

echo "== eslint and prettier"
npm run --silent lint
