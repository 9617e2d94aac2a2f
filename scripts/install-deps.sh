#!/usr/bin/env bash
# Installs the Debian packages Lakeside needs to build, play and test; skips what is there.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config dpkg-dev file
  libsdl2-dev libbullet-dev libimgui-dev libglm-dev libgl-dev libpng-dev
  nlohmann-json3-dev libpugixml-dev libsqlite3-dev libssl-dev libboost-dev libspdlog-dev libcli11-dev
  # The server's storage on PostgreSQL: the client library, and a server for its tests.
  libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core
  # The server's shared live state across processes: the client library, and a server for its tests.
  libhiredis-dev redis-server
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# Node.js (with npm) runs the protocol conformance peers; any install that provides both commands will do.
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
