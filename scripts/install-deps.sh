#!/bin/sh
# Installs the Debian packages the build and the test suites need, only when
# one of them is missing, so repeated `make` calls stay fast and offline.
set -eu

packages="build-essential cmake pkg-config clang-format clang-tidy
libboost1.81-dev libboost-json1.81-dev libsodium-dev libsqlite3-dev sqlite3
libpq-dev postgresql-15 libcurl4-openssl-dev libicu-dev libpango1.0-dev libcairo2-dev
fonts-dejavu-core poppler-utils libgtest-dev libbenchmark-dev libbrotli-dev zlib1g-dev
libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev xvfb xauth xdotool chromium wrk hyperfine
nodejs npm curl sqlite3"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

# A machine that already carries its own Node.js (newer than Debian's) keeps it.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  missing=$(printf '%s\n' $missing | grep -v -x -e nodejs -e npm | tr '\n' ' ' || true)
fi

missing=$(echo $missing)
if [ -z "$missing" ]; then
  exit 0
fi

echo "Installing missing packages: $missing"
sudo_prefix=""
if [ "$(id -u)" -ne 0 ]; then
  sudo_prefix="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo_prefix apt-get update -q
# shellcheck disable=SC2086
$sudo_prefix apt-get install -y -q --no-install-recommends $missing
