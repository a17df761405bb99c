# shellcheck shell=bash disable=SC2034,SC2154  # keep_work and work belong to common.sh
# What install.sh and package.sh share, sourced after common.sh: counting
# checks, a private Xvfb, and the first start of an installed program as a
# user would see it.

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
# finish: the closing line and the exit status.
finish() {
    echo "$passed passed, $failed failed"
    exit $((failed > 0))
}

# shellcheck disable=SC2317  # called by claim_display
start_xvfb_on() {
    Xvfb ":$1" -screen 0 1280x800x24 -nolisten tcp -noreset >>"$work/xvfb.log" 2>&1 &
}
# start_private_xvfb: Xvfb on the first free display from :90 (DISPLAY).
start_private_xvfb() {
    claim_display 90 160 Xvfb start_xvfb_on ||
        fail_setup "could not start Xvfb on a free display from :90: $(tail -n 2 "$work/xvfb.log" | tr '\n' ' ')"
}

# check_first_start PROGRAM HOME: starts PROGRAM with that throw-away HOME
# (and XDG_CONFIG_HOME below it) from / and leaves it running (its pid in
# `program`): it must come up with its planet window, show no message box
# (they are captioned "Orrelis") and finish its first start by writing
# firstTimeRun=false.
check_first_start() {
    local binary=$1 home=$2
    local settings="$home/.config/Orrelis/settings.ini"
    mkdir -p "$home/.config"
    (cd / && exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
        "$binary" </dev/null >"$work/orrelis.log" 2>&1) &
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
}
