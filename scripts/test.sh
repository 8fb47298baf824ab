#!/usr/bin/env bash
# Installs what is missing, builds (Release, with tests) and runs every test;
# then builds the tests again with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (build-asan/) and runs them, failing on any
# report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-2}"
bash scripts/install-deps.sh --test
bash scripts/build.sh -DTYPORAN_TESTS=ON -DTYPORAN_BENCH=OFF
(cd build && ctest --output-on-failure --timeout 300)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYPORAN_TESTS=ON -DTYPORAN_BENCH=OFF \
  -DTYPORAN_SANITIZE=ON
cmake --build build-asan -j"$jobs"
# A report of any kind, a leak included, ends the test program with an error,
# and ctest counts it as failed.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd build-asan && ctest --output-on-failure --timeout 600)
