#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. --sanitize builds and tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

dir=build
args=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  args=(--sanitize)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The bot's soak plays about 16 s a trip in this build (0.7 s in the normal one): fewer
  # trips keep it near five minutes.
  export LAKESIDE_SOAK_TRIPS=${LAKESIDE_SOAK_TRIPS:-20}
fi
scripts/build.sh "${args[@]}" "$dir"

# Node.js peers for the protocol conformance tests, from the committed lock file.
if [ -f tests/conformance/package-lock.json ]; then
  npm ci --prefix tests/conformance --no-audit --no-fund --loglevel=error
fi

# Private PostgreSQL and Redis servers for the tests that need them, stopped however the run ends.
services=$(scripts/test-services.sh start)  # a failed start stops the run here
eval "$services"
trap 'scripts/test-services.sh stop "$LAKESIDE_TEST_SERVICES_DIR"' EXIT

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
