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
bench=ON
# The benchmarks are measured in the normal build only.
[ "$sanitize" = ON ] && type=Debug && bench=OFF
# One compile job per core, but never more than about 2 GB of free memory each: the
# sanitizer builds of the network code are large.
jobs=$(nproc 2>/dev/null || echo 2)
mem_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
if [ "${mem_kb:-0}" -gt 0 ]; then
  by_mem=$(( mem_kb / 2097152 ))
  [ "$by_mem" -lt 1 ] && by_mem=1
  [ "$by_mem" -lt "$jobs" ] && jobs=$by_mem
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DLAKESIDE_SANITIZE="$sanitize" -DLAKESIDE_BENCH="$bench" \
  -DLAKESIDE_DEBUG_LINES_ONLY="${LAKESIDE_DEBUG_LINES_ONLY:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs"
