#!/bin/bash
# End-to-end run of the real program: a private Xvfb with a window manager
# (openbox) and a compositor (picom), a solid desktop colour, and the cases
# of e2e.py. Prints "PASS name" / "FAIL name: why" per case and finally
# "N passed, M failed"; exits non-zero when anything failed.
#
#   tests/e2e/run.sh path/to/orrelis [case-name ...]
#
# E2E_KEEP=1 keeps the work folder (logs, screenshots) after a clean run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ]; then
    echo "usage: $0 path/to/orrelis [case-name ...]" >&2
    exit 2
fi
binary=$(readlink -f "$1")
shift

fail_setup() {
    echo "FAIL setup: $*"
    echo "0 passed, 1 failed"
    exit 1
}

[ -x "$binary" ] || fail_setup "no executable at $binary"
[ -d "$(dirname "$binary")/resources" ] || fail_setup "no resources/ beside $binary"
for tool in Xvfb openbox picom xdotool xwininfo xprop xdpyinfo xsetroot import convert python3; do
    command -v "$tool" >/dev/null 2>&1 || fail_setup "missing tool $tool (apt-get install xvfb openbox picom xdotool x11-utils x11-xserver-utils imagemagick python3)"
done

work=$(mktemp -d /tmp/orrelis-e2e.XXXXXX)
pidfile="$work/pids"      # "pid name" of every process started here or by e2e.py
: >"$pidfile"
mkdir -p "$work/wm-home"

cleanup() {
    local pid name sig alive
    # Latest first: widget copies, then the compositor and window manager,
    # the X server last. A process is only signalled while its id still
    # names the program started, so a recycled id is left alone.
    if [ -s "$pidfile" ]; then
        for sig in TERM KILL; do
            while read -r pid name; do
                [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && kill -"$sig" "$pid" 2>/dev/null
            done < <(tac "$pidfile")
            [ $sig = TERM ] && sleep 0.3
        done
        # Until they are all gone (at most 2 s).
        for _ in $(seq 1 40); do
            alive=0
            while read -r pid name; do
                [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] &&
                    ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null && alive=1
            done <"$pidfile"
            [ $alive = 0 ] && break
            sleep 0.05
        done
    fi
    wait 2>/dev/null
    # An X server that had to be killed leaves its lock and socket behind.
    if [ -n "${display:-}" ] && [ -n "${xpid:-}" ] && ! kill -0 "$xpid" 2>/dev/null &&
        [ -e "/tmp/.X${display#:}-lock" ] &&
        [ "$(tr -d ' \n' <"/tmp/.X${display#:}-lock")" = "$xpid" ]; then
        rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
    fi
    if [ "${E2E_KEEP:-0}" != 1 ] && [ "${keep_work:-0}" != 1 ]; then
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A free display number: no lock file, no socket, and the server keeps running.
display=""
for n in $(seq 90 160); do
    [ -e "/tmp/.X$n-lock" ] && continue
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xpid=$!
    echo "$xpid Xvfb" >>"$pidfile"
    for _ in $(seq 1 100); do
        kill -0 "$xpid" 2>/dev/null || break
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
            display=":$n"
            break
        fi
        sleep 0.05
    done
    [ -n "$display" ] && break
    kill "$xpid" 2>/dev/null
done
[ -n "$display" ] || fail_setup "could not start Xvfb on any display from :90 to :160"
export DISPLAY=$display

# Window manager with a throw-away HOME, so no user configuration applies.
HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home/.config" openbox >"$work/openbox.log" 2>&1 &
echo "$! openbox" >>"$pidfile"

# Compositor: the widget's transparent pixels only show the desktop through
# a compositing manager.
HOME="$work/wm-home" picom --backend xrender --config /dev/null >"$work/picom.log" 2>&1 &
picom_pid=$!
echo "$picom_pid picom" >>"$pidfile"
compositor=1
for _ in $(seq 1 40); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xdpyinfo -ext Composite >/dev/null 2>&1 && break
    sleep 0.05
done
sleep 0.5
if ! kill -0 "$picom_pid" 2>/dev/null; then
    compositor=0
    echo "note: picom did not stay up on Xvfb; running without a compositor ($(tail -n 2 "$work/picom.log" | tr '\n' ' '))"
fi

# Desktop colour: the root background for the server, and the root pixmap
# properties a compositor paints the desktop from.
xsetroot -solid '#3050a0'

E2E_WORK="$work" E2E_PIDFILE="$pidfile" E2E_COMPOSITOR="$compositor" E2E_HERE="$here" \
    python3 "$here/e2e.py" "$binary" "$@"
status=$?
if [ $status -ne 0 ]; then
    keep_work=1
    echo "logs and screenshots kept in $work"
fi
exit $status
