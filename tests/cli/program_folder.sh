#!/bin/bash
# The program finds its pictures, sounds and texts beside itself even when
# its folder's name is not UTF-8 (a Latin-1 "café"): it starts offscreen with
# a throw-away HOME and gets as far as writing its first-start settings,
# instead of stopping at a message box about a missing picture.
#
#   tests/cli/program_folder.sh path/to/orrelis path/to/source-tree
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 path/to/orrelis path/to/source-tree" >&2
    exit 2
fi
binary=$1
source=$2
work=$(mktemp -d /tmp/orrelis-folder.XXXXXX)
pid=""
trap '[ -n "$pid" ] && { kill "$pid"; wait "$pid"; } 2>/dev/null; rm -rf "$work"' EXIT

folder="$work/$(printf 'caf\351')"
mkdir -p "$folder" "$work/home"
cp "$binary" "$folder/orrelis"
ln -s "$(cd "$source" && pwd)/resources" "$folder/resources"

settings="$work/home/.config/Orrelis/settings.ini"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    QT_QPA_PLATFORM=offscreen "$folder/orrelis" >"$work/out" 2>"$work/err" </dev/null &
pid=$!
for _ in $(seq 100); do
    grep -q '^firstTimeRun=false' "$settings" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done

if grep -q '^firstTimeRun=false' "$settings" 2>/dev/null; then
    echo "PASS started from a folder whose name is not UTF-8"
    echo "1 passed, 0 failed"
    exit 0
fi
echo "FAIL no first-start settings within 10 s; stderr: $(head -c 400 "$work/err")"
echo "0 passed, 1 failed"
exit 1
