#!/bin/bash
# End-to-end run of the real program: a private Xvfb with a window manager
# (openbox) and a compositor (picom), a solid desktop colour, and the cases
# of e2e.py. Prints "PASS name" / "FAIL name: why" per case and finally
# "N passed, M failed"; exits non-zero when anything failed.
#
#   tests/e2e/run.sh path/to/orrelis [case-name ...]
#
# E2E_KEEP=1 keeps the work folder (logs, screenshots) after a clean run;
# after a failure it is always kept. E2E_SAVE_ALL=1 saves the screenshots of
# passing cases too.
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=common.sh
. "$here/common.sh"

need_binary "$@"
shift
# The window manager (see wm_command in common.sh): openbox with picom by
# default; another one is skipped (exit 77) when it is missing or cannot start.
wm=${E2E_WM:-openbox-picom}
need_tools "xvfb xdotool x11-utils imagemagick python3" \
    Xvfb xdotool xwininfo xprop xdpyinfo import convert python3
[ "$wm" = openbox-picom ] && need_tools "openbox picom" openbox picom

make_work e2e
keep_work=${E2E_KEEP:-0}

# shellcheck disable=SC2317  # called by claim_display
start_xvfb() {
    Xvfb ":$1" -screen 0 1600x1000x24 -nolisten tcp -noreset >>"$work/xvfb.log" 2>&1 &
}
claim_display 90 160 Xvfb start_xvfb ||
    fail_setup "could not start Xvfb on a free display from :90: $(tail -n 2 "$work/xvfb.log" | tr '\n' ' ')"
compositor=1
if [ "$wm" != openbox-picom ]; then
    start_wm "$wm"
    [ "$wm" = xfwm4-nocomp ] || [ "$wm" = icewm ] || [ "$wm" = i3 ] || [ "$wm" = openbox ] && compositor=0
else
    start_openbox
    # Compositor: the widget's transparent pixels only show the desktop
    # through a compositing manager.
    HOME="$work/wm-home" picom --backend xrender --config /dev/null </dev/null >"$work/picom.log" 2>&1 &
    picom_pid=$!
    record_pid "$picom_pid" picom
    sleep 0.5
    if ! kill -0 "$picom_pid" 2>/dev/null; then
        compositor=0
        echo "note: picom did not stay up on Xvfb; running without a compositor ($(tail -n 2 "$work/picom.log" | tr '\n' ' '))"
    fi
fi

run_cases env E2E_WORK="$work" E2E_PIDFILE="$pidfile" E2E_COMPOSITOR="$compositor" E2E_WM="$wm" \
    E2E_WM_COMMAND="$(wm_command "$wm")" python3 "$here/e2e.py" "$binary" "$@"
status=$?
[ $status -ne 0 ] && keep_work=1
exit $status
