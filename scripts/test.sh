#!/usr/bin/env bash
# Installs what is missing, builds (Release, with tests) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/build.sh -DTYPORAN_TESTS=ON -DTYPORAN_BENCH=OFF
cd build
ctest --output-on-failure --timeout 300
