#!/bin/sh
# Installs what is missing, builds Orrelis (Release) and starts the widget.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORRELIS_BUILD_TESTS=OFF >/dev/null
cmake --build build --target orrelis help_chm -j"$(nproc)"
exec ./build/orrelis "$@"
