#!/bin/sh
# Installs what is missing, builds everything and runs every test: the unit
# tests offscreen, then the end-to-end tests on their own X server.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORRELIS_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure
