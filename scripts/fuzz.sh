#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its seeds.
# FUZZ_SECONDS sets the time per target (default 60); each run prints its executions.
# FUZZ_KEEP=1 merges what a run found into the seed corpus in tests/fuzz/corpus (kept small:
# only inputs that add coverage), for a long run worth keeping.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLAKESIDE_FUZZ=ON -DLAKESIDE_FUZZ_SECONDS="${FUZZ_SECONDS:-60}" -DLAKESIDE_BENCH=OFF \
  -DLAKESIDE_DEBUG_LINES_ONLY="${LAKESIDE_DEBUG_LINES_ONLY:-OFF}" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
targets="fuzz_wire_codec:wire fuzz_server_events:events fuzz_game_events:game"
cmake --build build-fuzz -j "$jobs" --target fuzz_wire_codec fuzz_server_events fuzz_game_events
# The targets run side by side, each for its whole FUZZ_SECONDS.
# Only the executions and the verdicts are shown; a failing target still fails the run.
status=0
ctest --test-dir build-fuzz -R '^fuzz\.' -j 3 --output-on-failure -V >build-fuzz/fuzz.log 2>&1 || status=$?
grep -E "^[0-9]+: (Done|#[0-9]+ +DONE)|stat::number_of_executed_units|Passed|Failed" build-fuzz/fuzz.log || true
if [[ $status -ne 0 ]]; then
  tail -n 80 build-fuzz/fuzz.log
  exit "$status"
fi
if [[ "${FUZZ_KEEP:-0}" == 1 ]]; then
  for pair in $targets; do
    target=${pair%%:*} corpus=${pair##*:}
    ASAN_OPTIONS=detect_leaks=0 build-fuzz/tests/fuzz/$target -merge=1 tests/fuzz/corpus/$corpus build-fuzz/tests/fuzz/corpus-$corpus
  done
fi
