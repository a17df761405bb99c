#!/bin/bash
# The Debian package as a user gets it: built from a build folder with
# cpack, checked with lintian, installed with `apt-get install ./....deb`,
# started as /usr/bin/orrelis on a private Xvfb with a throw-away HOME,
# asked for its version, and removed with `apt-get purge`. Afterwards no
# file of it is left under /usr, and neither the install nor the removal
# touched the user's HOME.
# Prints "PASS name" / "FAIL name: why" per check, the time of each step,
# and "N passed, M failed"; exits non-zero when anything failed.
#
# Installing needs root: elsewhere the package is built and checked only,
# and the run ends with "SKIP install: why" and exit code 77 (CTest:
# skipped). So does a machine that has the package orrelis installed
# already, which the run leaves alone.
#
#   tests/e2e/package.sh path/to/build-folder project-version
#
# PACKAGE_KEEP=1 keeps the work folder (package, logs) afterwards.
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=common.sh
. "$here/common.sh"
# shellcheck source=first_start.sh
. "$here/first_start.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 path/to/build-folder project-version" >&2
    exit 2
fi
build=$(cd "$1" && pwd -P)
version=$2
id=org.example.orrelis.Orrelis
need_tools "cmake dpkg-dev file lintian apt xvfb x11-utils xdotool man-db" \
    cpack dpkg-deb dpkg-shlibdeps file lintian apt-get Xvfb xdpyinfo xdotool man

# One installing run at a time on a machine: two would install and remove
# each other's copy.
if [ "$(id -u)" -eq 0 ]; then
    exec 9>/tmp/orrelis-package.lock
    flock -w 600 9 || fail_setup "another package run held /tmp/orrelis-package.lock for 10 minutes"
fi

# dpkg's state of the package: empty when dpkg does not know it.
package_state() { dpkg-query -W -f='${db:Status-Status}' orrelis 2>/dev/null; }
package_gone() { [ -z "$(package_state)" ] || [ "$(package_state)" = not-installed ]; }
package_gone || skip_setup "the package orrelis is on this machine already ($(package_state)); this run would replace and remove it"

make_work package
chmod 755 "$work"  # apt reads the package as its own unprivileged user
keep_work=${PACKAGE_KEEP:-0}
home="$work/home"
mkdir -p "$home/.config"
# Everything a user might have is in HOME: what is there, with sizes, times and contents.
home_state() { (cd "$home" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
apt() {
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" DEBIAN_FRONTEND=noninteractive \
        apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"
}
installed_here=0
# shellcheck disable=SC2317  # called by the EXIT trap
remove_package_if_left() {
    [ "$installed_here" = 1 ] && ! package_gone && apt purge orrelis >>"$work/apt-purge.log" 2>&1
}
trap 'remove_package_if_left; cleanup' EXIT

timings=""
step_start=$(date +%s%3N)
# timed NAME: adds the time since the previous step to the timings.
timed() {
    local now tenths
    now=$(date +%s%3N)
    tenths=$(((now - step_start + 50) / 100))
    timings="$timings $1 $((tenths / 10)).$((tenths % 10)) s,"
    step_start=$now
}

# --- The package file -------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    fail_setup "cpack failed: $(tail -n 3 "$work/cpack.log" | tr '\n' ' ')"
debs=("$work/deb/orrelis_${version}_"*.deb)
[ -f "${debs[0]}" ] || fail_setup "cpack made no orrelis_${version}_*.deb: $(tail -n 3 "$work/cpack.log" | tr '\n' ' ')"
deb=${debs[0]}
timed build
echo "note: $(basename "$deb"): $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
check package_name_and_version "Package '$(field Package)', Version '$(field Version)'" \
    test "$(field Package)" = orrelis -a "$(field Version)" = "$version"
# The libraries the program is linked with, as dpkg-shlibdeps names their packages.
missing=""
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libcanberra0 libx11-6 libxext6; do
    [[ ", $(field Depends)," == *", $library"[\ ,]* ]] || missing="$missing $library"
done
check dependencies_from_shared_libraries "missing:$missing in Depends: $(field Depends)" test -z "$missing"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
missing=""
for f in /usr/bin/orrelis /usr/share/orrelis/resources/images/Orrelis.png \
    /usr/share/orrelis/resources/sounds/till.wav /usr/share/orrelis/resources/txt/about.txt \
    /usr/share/orrelis/help/index.html "/usr/share/applications/$id.desktop" \
    "/usr/share/metainfo/$id.metainfo.xml" "/usr/share/icons/hicolor/48x48/apps/$id.png" \
    /usr/share/man/man1/orrelis.1.gz /usr/share/doc/orrelis/copyright /usr/share/doc/orrelis/changelog.gz; do
    grep -qxF "$f" "$work/contents" || missing="$missing $f"
done
check package_holds_files_in_their_places "missing:$missing" test -z "$missing"
outside=$(grep -v -e '^/$' -e '^/usr/' "$work/contents" | tr '\n' ' ')
check package_installs_below_usr_only "outside /usr: $outside" test -z "$outside"
dpkg-deb -e "$deb" "$work/control"
scripts=""
for f in "$work/control"/*; do
    case ${f##*/} in control | md5sums) ;; *) scripts="$scripts ${f##*/}" ;; esac
done
check package_runs_no_scripts "maintainer scripts: $scripts" test -z "$scripts"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
tags=$(grep -E '^[EW]: ' "$work/lintian.log" | tr '\n' ' ')
check lintian_finds_no_error_or_warning "exit $lintian_status: $tags" test "$lintian_status" = 0 -a -z "$tags"
timed lintian

if [ "$(id -u)" -ne 0 ]; then
    [ "$failed" -eq 0 ] || finish
    echo "$passed passed, $failed failed"
    skip_setup "installing the package needs root; it was built and checked only"
fi

# --- Installed ---------------------------------------------------------------
home_before=$(home_state)
installed_here=1
apt install "$deb" >"$work/apt-install.log" 2>&1
check apt_installs_the_package "state '$(package_state)': $(tail -n 3 "$work/apt-install.log" | tr '\n' ' ')" \
    test "$(package_state)" = installed
check install_leaves_home_alone "HOME changed" test "$(home_state)" = "$home_before"
dpkg-query -L orrelis >"$work/installed" 2>/dev/null
timed install

check program_on_path "orrelis is '$(command -v orrelis)'" test "$(command -v orrelis)" = /usr/bin/orrelis
answer=$(env -u DISPLAY orrelis --version 2>&1)
check version_answers "'orrelis --version' said '$answer'" test "$answer" = "orrelis $version"
page=$(man -w orrelis 2>&1)
check man_finds_the_page "'man -w orrelis' said '$page'" test "$page" = /usr/share/man/man1/orrelis.1.gz

start_private_xvfb
check_first_start /usr/bin/orrelis "$home"
kill -TERM "$program" 2>/dev/null
for _ in $(seq 1 60); do is_running "$program" orrelis || break; sleep 0.05; done
is_running "$program" orrelis && kill -KILL "$program" 2>/dev/null
wait "$program" 2>/dev/null
timed run

# --- Removed -----------------------------------------------------------------
home_before=$(home_state)
apt purge orrelis >"$work/apt-purge.log" 2>&1
check apt_purges_the_package "state '$(package_state)': $(tail -n 3 "$work/apt-purge.log" | tr '\n' ' ')" \
    package_gone
check purge_leaves_home_alone "HOME changed" test "$(home_state)" = "$home_before"
# What is still there of the package's paths may only be a folder that
# another package owns too (/usr/bin, /usr/share/icons/hicolor/48x48/apps, ...).
left=""
shared=()
while read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        shared+=("$path")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        left="$left $path"
    fi
done <"$work/installed"
if [ ${#shared[@]} -gt 0 ]; then
    left="$left $(dpkg-query -S "${shared[@]}" 2>&1 >/dev/null | sed -n 's/.*no path found matching pattern //p' | tr '\n' ' ')"
fi
left=$(echo "$left" | xargs)
check nothing_left_under_usr "left: $left" test -z "$left"
timed purge

echo "timing:${timings%,}"
finish
