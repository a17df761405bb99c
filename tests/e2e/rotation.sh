#!/bin/bash
# End-to-end rotation cases: the real program on an X server whose screen
# turns between landscape (1600x1000) and portrait (1000x1600) while the
# widget runs. Xvfb cannot change its size at run time, so this runs Xorg
# with the dummy video driver (rotation-xorg.conf), openbox, and a solid
# desktop colour (no compositor: the widget's shape lets the root show
# through its transparent pixels). The cases are in rotation.py.
# Prints "PASS name" / "FAIL name: why" per case and "N passed, M failed";
# exits non-zero when anything failed.
#
#   tests/e2e/rotation.sh path/to/orrelis [case-name ...]
#
# Xorg only takes a configuration file by absolute path from root.
# ROTATION_KEEP=1 keeps the work folder (logs) afterwards.
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
if [ $# -lt 1 ]; then
    echo "usage: $0 path/to/orrelis [case-name ...]" >&2
    exit 2
fi
given=$1
binary=$(readlink -f "$1")
shift

fail_setup() {
    echo "FAIL setup: $*"
    echo "0 passed, 1 failed"
    exit 1
}

[ -x "$binary" ] || fail_setup "no executable at $given"
[ -d "$(dirname "$binary")/resources" ] || fail_setup "no resources/ beside $binary"
for tool in Xorg xrandr openbox xdotool xwininfo xdpyinfo xprop xsetroot import python3; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail_setup "missing tool $tool (apt-get install xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils openbox xdotool x11-utils imagemagick python3)"
done
dummy=""
for d in /usr/lib/xorg/modules/drivers /usr/lib/*/xorg/modules/drivers /usr/local/lib/xorg/modules/drivers; do
    [ -e "$d/dummy_drv.so" ] && dummy="$d/dummy_drv.so"
done
[ -n "$dummy" ] || fail_setup "no Xorg dummy video driver (apt-get install xserver-xorg-video-dummy)"
[ "$(id -u)" -eq 0 ] || fail_setup "Xorg accepts -config with an absolute path only from root; run as root"

work=$(mktemp -d /tmp/orrelis-rotation.XXXXXX)
pidfile="$work/pids"      # "pid name" of every process started here or by rotation.py
: >"$pidfile"
mkdir -p "$work/wm-home" "$work/xorg.conf.d"

# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
    local pid name sig alive
    # The cases first: they stop their own copies of the program.
    if [ -n "${cases_pid:-}" ] && kill -0 "$cases_pid" 2>/dev/null; then
        kill -TERM "$cases_pid" 2>/dev/null
        for _ in $(seq 1 40); do
            grep -q '^State:.*Z' "/proc/$cases_pid/status" 2>/dev/null && break
            kill -0 "$cases_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$cases_pid" 2>/dev/null
        wait "$cases_pid" 2>/dev/null
    fi
    # Latest first: widget copies, then the window manager, the X server
    # last. A process is only signalled while its id still names the program
    # started, so a recycled id is left alone.
    if [ -s "$pidfile" ]; then
        for sig in TERM KILL; do
            while read -r pid name; do
                [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && kill -"$sig" "$pid" 2>/dev/null
            done < <(tac "$pidfile")
            [ "$sig" = KILL ] && break
            # Give them up to 3 s to go on TERM (Xorg restores and removes
            # its lock and socket), then KILL what is left.
            for _ in $(seq 1 60); do
                alive=0
                while read -r pid name; do
                    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] &&
                        ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null && alive=1
                done <"$pidfile"
                [ "$alive" = 0 ] && break
                sleep 0.05
            done
        done
    fi
    wait 2>/dev/null
    # An X server that had to be killed leaves its lock and socket behind.
    if [ -n "${display:-}" ] && [ -n "${xpid:-}" ] && ! kill -0 "$xpid" 2>/dev/null &&
        [ -e "/tmp/.X${display#:}-lock" ] &&
        [ "$(tr -d ' \n' <"/tmp/.X${display#:}-lock")" = "$xpid" ]; then
        rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
    fi
    if [ "${ROTATION_KEEP:-0}" = 1 ]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A free display number: no lock file, no socket, and our server holds it.
# Another run may take the same number at the same moment; then this server
# exits and the next number is tried.
display=""
tries=0
for n in $(seq 170 260); do
    [ -e "/tmp/.X$n-lock" ] && continue
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    tries=$((tries + 1))
    [ $tries -gt 8 ] && break
    Xorg ":$n" -config "$here/rotation-xorg.conf" -configdir "$work/xorg.conf.d" \
        -noreset -nolisten tcp -novtswitch -keeptty -logfile "$work/xorg.log" \
        </dev/null >"$work/xorg.out" 2>&1 &
    xpid=$!
    echo "$xpid Xorg" >>"$pidfile"
    for _ in $(seq 1 200); do
        kill -0 "$xpid" 2>/dev/null || break
        # Answering on :n is not enough: that may be another run's server
        # that took the number first. Ours holds the lock.
        if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xpid" ] &&
            xdpyinfo -display ":$n" >/dev/null 2>&1; then
            display=":$n"
            break
        fi
        sleep 0.05
    done
    [ -n "$display" ] && break
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
done
if [ -z "$display" ]; then
    why=$(grep -h '(EE)' "$work/xorg.log" "$work/xorg.out" 2>/dev/null | grep -v -e dbus -e 'module "\(mouse\|kbd\|libinput\)"' \
        -e "input driver matching" | tail -n 3 | tr '\n' ' ')
    fail_setup "could not start Xorg (dummy driver) on a free display from :170: ${why:-$(tail -n 3 "$work/xorg.out" | tr '\n' ' ')}"
fi
export DISPLAY=$display

# The server must be able to turn the screen, or no case means anything.
xrandr -s 1600x1000 >/dev/null 2>&1
dims=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$dims" = 1600x1000 ] || fail_setup "Xorg started at $dims, not 1600x1000"

# Window manager with a throw-away HOME, so no user configuration applies.
HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home/.config" openbox </dev/null >"$work/openbox.log" 2>&1 &
echo "$! openbox" >>"$pidfile"
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

xsetroot -solid '#3050a0'

# In the background with a wait, so that a signal to this script ends the
# run at once instead of after the cases.
ROTATION_WORK="$work" ROTATION_PIDFILE="$pidfile" python3 "$here/rotation.py" "$binary" "$@" </dev/null &
cases_pid=$!
wait "$cases_pid"
status=$?
if [ $status -ne 0 ] && [ "${ROTATION_KEEP:-0}" != 1 ]; then
    echo "(ROTATION_KEEP=1 keeps the program and X server logs)"
fi
exit $status
