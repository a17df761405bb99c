#!/bin/bash
# The program's answers on the command line, with no display and a
# throw-away HOME: --help and --version print, end with 0 and leave HOME
# alone; every other argument starts the widget as before, which here ends
# with the message that there is no X11 display.
# Prints "PASS name" / "FAIL name: why" per case and "N passed, M failed".
#
#   tests/cli/command_line.sh path/to/orrelis project-version
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 path/to/orrelis project-version" >&2
    exit 2
fi
binary=$1
version=$2
work=$(mktemp -d /tmp/orrelis-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
no_x11="Orrelis needs an X11 display"

# run ARGS...: runs the program in a fresh HOME with no display; sets
# `status`, `out`, `err` and `home_files` (what the run left in HOME).
run() {
    local home="$work/home"
    rm -rf "$home"
    mkdir -p "$home"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        "$binary" "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    home_files=$(cd "$home" && find . -mindepth 1 | tr '\n' ' ')
}

# case NAME STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...: the run ends with
# STATUS, and its output matches the patterns (bash glob; "" for empty).
case_() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    shift 4
    run "$@"
    local why=""
    # shellcheck disable=SC2053  # the patterns are globs
    [ "$status" = "$want_status" ] || why="$why exit $status, not $want_status;"
    # shellcheck disable=SC2053
    [[ $out == $want_out ]] || why="$why stdout '${out:0:200}';"
    # shellcheck disable=SC2053
    [[ $err == $want_err ]] || why="$why stderr '${err:0:200}';"
    if [ "$want_status" = 0 ] && [ -n "$home_files" ]; then why="$why left in HOME: $home_files;"; fi
    if [ -z "$why" ]; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name:$why"
        failed=$((failed + 1))
    fi
}

help_out="Usage: orrelis *--help*--version*settings.ini*DISPLAY*QT_QPA_PLATFORM*XDG_CONFIG_HOME*"
case_ help_answers_without_display 0 "$help_out" "" --help
case_ version_answers_without_display 0 "orrelis $version" "" --version
case_ version_after_qt_options 0 "orrelis $version" "" -platform xcb --version
case_ first_of_help_and_version_decides 0 "orrelis $version" "" --version --help
case_ unknown_argument_starts_the_widget 1 "" "*$no_x11*" --helpme
case_ short_h_starts_the_widget 1 "" "*$no_x11*" -h
case_ unhide_goes_through_the_display_check 1 "" "*$no_x11*" unhide

# Output that cannot be written is an error, not a silent success.
env -u DISPLAY HOME="$work" "$binary" --version >/dev/full 2>/dev/null
status=$?
if [ "$status" = 1 ]; then
    echo "PASS version_to_a_full_disk_fails"
    passed=$((passed + 1))
else
    echo "FAIL version_to_a_full_disk_fails: exit $status, not 1"
    failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
