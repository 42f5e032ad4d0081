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
flags_digest=$(sha256sum .clang-tidy "$build_dir/compile_commands.json" | sha256sum | cut -c1-16)
pending=""
for source in $cpp_sources; do
  case "$source" in *_test.cc | *.h) continue ;; esac
  grep -q "\"file\": \".*/$source\"" "$build_dir/compile_commands.json" || continue
  stamp="$stamps/$(echo "$source" | tr '/' '_').$(sha256sum "$source" | cut -c1-16).$flags_digest"
  [ -f "$stamp" ] || pending="$pending $source"
done
if [ -n "$pending" ]; then
  # shellcheck disable=SC2086
  printf '%s\n' $pending | xargs -P 2 -n 4 clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' 2>/dev/null
  for source in $pending; do
    touch "$stamps/$(echo "$source" | tr '/' '_').$(sha256sum "$source" | cut -c1-16).$flags_digest"
  done
fi

echo "== eslint and prettier"
npm run --silent lint
