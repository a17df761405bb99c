#!/bin/sh
# Builds the planet picture generator (not part of the main build).
#   tools/planetgen/build.sh [OUTDIR]        -> OUTDIR/planetgen (default /tmp/orrelis-planetgen)
# Then, from the repository root:
#   /tmp/orrelis-planetgen/planetgen --out resources/images/Orrelis.png
# writes the 684 px picture and its 1368 px copy resources/images/Orrelis@2x.png.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-/tmp/orrelis-planetgen}
mkdir -p "$out"
# shellcheck disable=SC2046
flock /tmp/orrelis-build.lock g++ -std=c++20 -O2 -fPIC -Wall -Wextra -o "$out/planetgen" "$here/planetgen.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
echo "built $out/planetgen"
