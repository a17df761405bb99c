#!/bin/sh
# Installs the Debian packages Orrelis needs: to build and run it, and with
# --test also to run the unit and end-to-end tests. Quick when all are there.
set -eu

packages="cmake g++ make pkg-config qt6-base-dev libcanberra-dev libx11-dev libxext-dev
fp-utils fonts-dejavu-core xdg-utils"
if [ "${1:-}" = "--test" ]; then
    packages="$packages googletest libgtest-dev libgmock-dev xvfb openbox picom xdotool x11-utils
x11-xserver-utils imagemagick python3 xserver-xorg-core xserver-xorg-video-dummy weston qt6-wayland
desktop-file-utils appstream
dpkg-dev file lintian man-db groff-base
fonts-liberation xfwm4 metacity icewm i3-wm fluxbox dbus"
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
