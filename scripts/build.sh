#!/usr/bin/env bash
# Configures and builds Lakeside. Usage: scripts/build.sh [--sanitize] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
dir=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; dir=build-sanitize ;;
    *) dir="$arg" ;;
  esac
done

type=RelWithDebInfo
[ "$sanitize" = ON ] && type=Debug
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DLAKESIDE_SANITIZE="$sanitize" >/dev/null
cmake --build "$dir" -j "$jobs"
