#!/bin/sh
# Builds the settings fuzzer with clang's libFuzzer and sanitizers, straight
# from the sources. Run it with the seed corpus, for example:
#   tests/fuzz/build.sh && mkdir -p /tmp/ini-corpus &&
#   /tmp/ini_fuzz -max_total_time=600 /tmp/ini-corpus tests/fuzz/corpus
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-/tmp/ini_fuzz}
${CXX:-clang++} -std=c++20 -g -O1 -Wall -Wextra \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" \
  "$here/ini_fuzz.cpp" "$root/src/core/IniFile.cpp" \
  -o "$out"
echo "built $out"
