#!/bin/bash
# Installs a build into a temporary prefix and starts the installed program
# from there, as a user who installed it would: the launcher files are in
# place and valid, and the program finds its pictures under the prefix
# (nothing is beside the installed binary). Runs on a private Xvfb with a
# throw-away HOME/XDG_CONFIG_HOME.
# Prints "PASS name" / "FAIL name: why" per check and "N passed, M failed";
# exits non-zero when anything failed.
#
#   tests/e2e/install.sh path/to/build-folder project-version
#
# INSTALL_KEEP=1 keeps the work folder (prefix, logs) afterwards.
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=common.sh
. "$here/common.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 path/to/build-folder project-version" >&2
    exit 2
fi
build=$1
version=$2
id=org.example.orrelis.Orrelis
need_tools "cmake xvfb x11-utils xdotool" cmake Xvfb xdpyinfo xdotool

make_work install
keep_work=${INSTALL_KEEP:-0}
prefix="$work/prefix"
passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); keep_work=1; }
# check NAME WHY COMMAND...: PASS when the command succeeds, else FAIL WHY.
check() {
    local name=$1 why=$2
    shift 2
    if "$@"; then pass "$name"; else fail "$name" "$why"; fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail_setup "cmake --install failed: $(tail -n 3 "$work/install.log" | tr '\n' ' ')"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"

# The files a desktop looks for, each where the freedesktop layout puts it.
missing=""
for f in bin/orrelis share/orrelis/resources/images/Orrelis.png share/orrelis/resources/images/about.png \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"; do
    [ -e "$prefix/$f" ] || missing="$missing $f"
done
for n in 16 22 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png"
    if [ ! -f "$icon" ]; then
        missing="$missing ${icon#"$prefix/"}"
    elif command -v identify >/dev/null 2>&1 && [ "$(identify -format '%wx%h' "$icon")" != "${n}x${n}" ]; then
        missing="$missing ${icon#"$prefix/"}(not ${n}x${n})"
    fi
done
check installed_files "missing:$missing" test -z "$missing"

# The desktop entry starts the installed program by its name and shows the
# installed icon; the AppStream data points back at the entry.
entry() { sed -n "s/^$1=//p" "$desktop"; }
check desktop_entry_names_program_and_icon \
    "Exec='$(entry Exec)' Icon='$(entry Icon)'" \
    test "$(entry Exec)" = orrelis -a "$(entry Icon)" = "$id"
check metainfo_launches_the_entry "no <launchable> $id.desktop in $metainfo" \
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
check metainfo_release_is_project_version "newest release '$newest', project $version" \
    test "$newest" = "$version"

if command -v desktop-file-validate >/dev/null 2>&1; then
    check desktop_file_validate "$(desktop-file-validate "$desktop" 2>&1 | tr '\n' ' ')" \
        sh -c '[ -z "$(desktop-file-validate "$1" 2>&1)" ]' - "$desktop"
else
    echo "note: desktop-file-validate not installed (apt-get install desktop-file-utils); entry not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    check appstream_validate "$(appstreamcli validate --no-net "$metainfo" 2>&1 | tr '\n' ' ')" \
        appstreamcli validate --no-net "$metainfo" >/dev/null 2>&1
else
    echo "note: appstreamcli not installed (apt-get install appstream); metainfo not validated"
fi

# The installed program on a private X server: it must come up with its
# planet window, show no message box (they are captioned "Orrelis") and
# finish its first start by writing firstTimeRun=false.
# shellcheck disable=SC2317  # called by claim_display
start_xvfb() {
    Xvfb ":$1" -screen 0 1280x800x24 -nolisten tcp -noreset >>"$work/xvfb.log" 2>&1 &
}
claim_display 90 160 Xvfb start_xvfb ||
    fail_setup "could not start Xvfb on a free display from :90: $(tail -n 2 "$work/xvfb.log" | tr '\n' ' ')"

home="$work/home"
mkdir -p "$home/.config"
settings="$home/.config/Orrelis/settings.ini"
(cd / && exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
    "$prefix/bin/orrelis" </dev/null >"$work/orrelis.log" 2>&1) &
program=$!
record_pid "$program" orrelis

first_run_done() { grep -q '^firstTimeRun=false' "$settings" 2>/dev/null; }
# A mapped window with exactly this title.
window_named() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
for _ in $(seq 1 200); do
    first_run_done && window_named "planet Widget" && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
done
sleep 0.5  # a message box raised at the end of the start-up has time to map

check installed_program_runs "the program ended: $(tail -n 3 "$work/orrelis.log" | tr '\n' ' ')" \
    kill -0 "$program"
check installed_program_shows_planet "no \"planet Widget\" window" window_named "planet Widget"
check installed_program_shows_no_message "a window \"Orrelis\" (message box) is open" \
    eval '! window_named Orrelis'
check installed_program_finished_first_start "settings.ini: $(tr '\r\n' '  ' <"$settings" 2>/dev/null)" \
    first_run_done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
