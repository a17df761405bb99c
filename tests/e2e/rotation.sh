#!/bin/bash
# End-to-end rotation cases: the real program on an X server whose screen
# turns between landscape (1600x1000) and portrait (1000x1600) while the
# widget runs. Xvfb cannot change its size at run time, so this runs Xorg
# with the dummy video driver (rotation-xorg.conf), openbox, and a solid
# desktop colour (no compositor: the widget's shape lets the root show
# through its transparent pixels). The cases are in rotation.py.
# Prints "PASS name" / "FAIL name: why" per case and "N passed, M failed";
# exits non-zero when anything failed, and with 77 (skipped) when this
# machine cannot start the second X server the cases need: no Xorg or dummy
# driver, not root, or Xorg refusing to start.
#
#   tests/e2e/rotation.sh path/to/orrelis [case-name ...]
#
# Xorg only takes a configuration file by absolute path from root.
# ROTATION_KEEP=1 keeps the work folder (logs) afterwards.
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=common.sh
. "$here/common.sh"

need_binary "$@"
shift
command -v Xorg >/dev/null 2>&1 ||
    skip_setup "no Xorg for a second X server (apt-get install xserver-xorg-core xserver-xorg-video-dummy)"
need_tools "x11-xserver-utils openbox xdotool x11-utils imagemagick python3" \
    xrandr openbox xdotool xwininfo xdpyinfo xprop import python3
dummy=""
for d in /usr/lib/xorg/modules/drivers /usr/lib/*/xorg/modules/drivers /usr/local/lib/xorg/modules/drivers; do
    [ -e "$d/dummy_drv.so" ] && dummy="$d/dummy_drv.so"
done
[ -n "$dummy" ] || skip_setup "no Xorg dummy video driver (apt-get install xserver-xorg-video-dummy)"
[ "$(id -u)" -eq 0 ] || skip_setup "not root: Xorg takes -config with an absolute path only from root"

make_work rotation
keep_work=${ROTATION_KEEP:-0}
mkdir -p "$work/xorg.conf.d"

# shellcheck disable=SC2317  # called by claim_display
start_xorg() {
    Xorg ":$1" -config "$here/rotation-xorg.conf" -configdir "$work/xorg.conf.d" \
        -noreset -nolisten tcp -novtswitch -keeptty -logfile "$work/xorg.log" \
        </dev/null >>"$work/xorg.out" 2>&1 &
}
if ! claim_display 170 260 Xorg start_xorg; then
    why=$(grep -h '(EE)' "$work/xorg.log" "$work/xorg.out" 2>/dev/null | grep -v -e dbus -e 'module "\(mouse\|kbd\|libinput\)"' \
        -e "input driver matching" | tail -n 3 | tr '\n' ' ')
    skip_setup "could not start Xorg (dummy driver) on a free display from :170: ${why:-$(tail -n 3 "$work/xorg.out" | tr '\n' ' ')}"
fi

# The server must be able to turn the screen, or no case means anything.
xrandr -s 1600x1000 >/dev/null 2>&1
dims=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ "$dims" = 1600x1000 ] || fail_setup "Xorg started at $dims, not 1600x1000"

start_openbox

run_cases env ROTATION_WORK="$work" ROTATION_PIDFILE="$pidfile" \
    python3 "$here/rotation.py" "$binary" "$@"
status=$?
if [ $status -ne 0 ] && [ "$keep_work" != 1 ]; then
    echo "(ROTATION_KEEP=1 keeps the program and X server logs)"
fi
exit $status
