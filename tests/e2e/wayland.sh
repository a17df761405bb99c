#!/bin/bash
# End-to-end cases of a Wayland session: a headless Wayland compositor
# (weston) with a socket of its own in a private XDG_RUNTIME_DIR, beside a
# private Xvfb with openbox standing for the session's XWayland, and the
# cases of wayland.py. Prints "PASS name" / "FAIL name: why" per case and
# "N passed, M failed"; exits non-zero when anything failed, and with 77
# (skipped) when weston is missing or cannot start here.
#
#   tests/e2e/wayland.sh path/to/orrelis [case-name ...]
#
# WAYLAND_KEEP=1 keeps the work folder (program, weston and Xvfb logs)
# after a clean run; after a failure it is always kept.
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=common.sh
. "$here/common.sh"

skip_run() {
    echo "SKIP setup: $*"
    echo "0 passed, 0 failed"
    exit 77
}

need_binary "$@"
shift
need_tools "xvfb openbox xdotool x11-utils python3" Xvfb openbox xdotool xwininfo xprop xdpyinfo python3
command -v weston >/dev/null 2>&1 || skip_run "weston is not installed (apt-get install weston)"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    fail_setup "Qt's Wayland plugin is not installed (apt-get install qt6-wayland)"

make_work wayland
keep_work=${WAYLAND_KEEP:-0}

# The compositor, on a socket of its own in a runtime folder of its own.
runtime="$work/wayland-runtime"
mkdir -m 700 "$runtime"
socket_name=orrelis-e2e
XDG_RUNTIME_DIR="$runtime" HOME="$work/wm-home" weston --backend=headless-backend.so --use-pixman --debug --no-config \
    --width=1000 --height=700 --socket="$socket_name" --idle-time=0 </dev/null >"$work/weston.log" 2>&1 &
weston_pid=$!
record_pid "$weston_pid" weston
for _ in $(seq 1 200); do
    [ -S "$runtime/$socket_name" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
done
if ! [ -S "$runtime/$socket_name" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    why=$(tail -n 3 "$work/weston.log" | tr '\n' ' ')
    skip_run "weston (headless backend) did not start: ${why:-it ended without a message}"
fi

# shellcheck disable=SC2317  # called by claim_display
start_xvfb() {
    Xvfb ":$1" -screen 0 1600x1000x24 -nolisten tcp -noreset >>"$work/xvfb.log" 2>&1 &
}
claim_display 90 160 Xvfb start_xvfb ||
    fail_setup "could not start Xvfb on a free display from :90: $(tail -n 2 "$work/xvfb.log" | tr '\n' ' ')"
start_openbox

run_cases env WAYLAND_WORK="$work" WAYLAND_PIDFILE="$pidfile" COMPOSITOR_SOCKET="$runtime/$socket_name" \
    python3 "$here/wayland.py" "$binary" "$@"
status=$?
[ $status -ne 0 ] && keep_work=1
exit $status
