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
# shellcheck source=first_start.sh
. "$here/first_start.sh"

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

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail_setup "cmake --install failed: $(tail -n 3 "$work/install.log" | tr '\n' ' ')"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"

# The files a desktop looks for, each where the freedesktop layout puts it.
missing=""
for f in bin/orrelis share/orrelis/resources/images/Orrelis.png share/orrelis/resources/images/about.png \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" share/man/man1/orrelis.1.gz; do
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

# The installed program on a private X server, as a user starts it.
start_private_xvfb
check_first_start "$prefix/bin/orrelis" "$work/home"
finish
