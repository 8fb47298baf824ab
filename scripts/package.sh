#!/usr/bin/env bash
# Installs what is missing, builds (Release) and makes the Debian package
# build-deb/typoran_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DTYPORAN_TESTS=OFF -DTYPORAN_BENCH=OFF
cmake --build build-deb -j"${JOBS:-2}"
cd build-deb
cpack
ls -1 "$PWD"/typoran_*.deb
