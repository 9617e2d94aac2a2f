#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its seeds.
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLAKESIDE_FUZZ=ON -DLAKESIDE_FUZZ_SECONDS="${FUZZ_SECONDS:-60}" -DLAKESIDE_BENCH=OFF \
  -DLAKESIDE_DEBUG_LINES_ONLY="${LAKESIDE_DEBUG_LINES_ONLY:-OFF}" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build build-fuzz -j "$jobs" --target fuzz_wire_codec fuzz_server_events
# The targets run side by side, each for its whole FUZZ_SECONDS.
ctest --test-dir build-fuzz -R '^fuzz\.' --output-on-failure -j "$jobs"
