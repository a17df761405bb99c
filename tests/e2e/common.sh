# shellcheck shell=bash
# What run.sh and rotation.sh share, sourced by both: the argument and tool
# checks, the work folder and its pid file, a private X server on a display
# number of its own, the window manager, running the cases, and the cleanup
# that ends everything the run started.
#
# A script sets `here` (this folder), calls need_binary "$@" and shifts,
# need_tools, make_work, claim_display and start_openbox, then run_cases.
# It decides in `keep_work` (1: keep) whether the work folder outlives it.

# fail_setup WHY: the run cannot start; says so the way a case would.
fail_setup() {
    echo "FAIL setup: $*"
    echo "0 passed, 1 failed"
    exit 1
}

# Exit status that CTest reads as "skipped" (SKIP_RETURN_CODE).
skip_status=77

# skip_setup WHY: this machine cannot run the cases at all (for instance no
# second X server can start); says why and exits with skip_status.
skip_setup() {
    echo "SKIP setup: $*"
    exit "$skip_status"
}

# need_binary ARGS...: checks the usage and sets `binary` to the program
# (with its resources/ beside it) named by the first argument.
need_binary() {
    if [ $# -lt 1 ]; then
        echo "usage: $0 path/to/orrelis [case-name ...]" >&2
        exit 2
    fi
    binary=$(readlink -f "$1")
    [ -x "$binary" ] || fail_setup "no executable at $1"
    [ -d "$(dirname "$binary")/resources" ] || fail_setup "no resources/ beside $binary"
}

# need_tools "PACKAGES" TOOL...: every TOOL is on PATH, or the run fails
# naming the Debian packages that bring them.
need_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail_setup "missing tool $tool (apt-get install $packages)"
    done
}

# make_work NAME: a fresh work folder /tmp/orrelis-NAME.XXXXXX (`work`) with
# an empty pid file (`pidfile`: "pid name" of every process started here or
# by the cases) and the window manager's HOME; from here on the cleanup runs
# on every exit.
make_work() {
    work=$(mktemp -d "/tmp/orrelis-$1.XXXXXX")
    pidfile="$work/pids"
    : >"$pidfile"
    mkdir -p "$work/wm-home"
    trap cleanup EXIT
    trap 'exit 130' INT TERM HUP
}

record_pid() {  # PID NAME
    echo "$1 $2" >>"$pidfile"
}

forget_pid() {  # PID
    sed -i "/^$1 /d" "$pidfile"
}

# is_running PID NAME: the process is alive and its id still names the
# program started, not a later one that got the same id.
is_running() {
    [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ] &&
        ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# claim_display FIRST LAST NAME START: runs `START N`, which starts an X
# server on :N in the background as its last command, for the first free
# display number from FIRST to LAST, until one holds; sets `display` and
# `xpid`, or returns 1 after 8 tries. Free means no lock file and no socket.
# Another run may take the same number at the same moment, and then its
# server answers on :N just as ours would: the display is ours only once
# /tmp/.X<N>-lock holds our server's pid. The loser's server exits, and it
# goes on to the next number. NAME is the server's process name.
claim_display() {
    local first=$1 last=$2 name=$3 start=$4 n tries=0
    display=""
    for n in $(seq "$first" "$last"); do
        [ -e "/tmp/.X$n-lock" ] && continue
        [ -e "/tmp/.X11-unix/X$n" ] && continue
        tries=$((tries + 1))
        [ $tries -gt 8 ] && break
        "$start" "$n"
        xpid=$!
        record_pid "$xpid" "$name"
        for _ in $(seq 1 200); do
            kill -0 "$xpid" 2>/dev/null || break
            if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xpid" ] &&
                xdpyinfo -display ":$n" >/dev/null 2>&1; then
                display=":$n"
                export DISPLAY=$display
                return 0
            fi
            sleep 0.05
        done
        kill "$xpid" 2>/dev/null
        wait "$xpid" 2>/dev/null
        forget_pid "$xpid"
    done
    return 1
}

# start_openbox: the window manager, with a throw-away HOME so that no user
# configuration applies; returns once it manages the screen.
start_openbox() {
    HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home/.config" openbox </dev/null >"$work/openbox.log" 2>&1 &
    record_pid $! openbox
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail_setup "openbox did not take the screen within 5 s: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')"
}

# The window managers the cases can run under (E2E_WM): each NAME's command
# line and the Debian package it comes from. `compositor` says whether it
# composites itself; openbox-picom adds picom.
wm_command() {  # NAME
    case $1 in
    openbox-picom | openbox) echo "openbox" ;;
    xfwm4) echo "xfwm4 --compositor=on --sm-client-disable" ;;
    xfwm4-nocomp) echo "xfwm4 --compositor=off --sm-client-disable" ;;
    metacity) echo "metacity --sm-disable" ;;
    marco) echo "marco --sm-disable" ;;
    mutter) echo "mutter --x11 --replace --sm-disable" ;;
    kwin) echo "kwin_x11 --replace" ;;
    icewm) echo "icewm" ;;
    fluxbox) echo "fluxbox" ;;
    i3) echo "i3 -c $work/wm-home/i3.config" ;;
    *) return 1 ;;
    esac
}
wm_package() {  # NAME
    case $1 in
    openbox-picom) echo "openbox picom" ;;
    xfwm4 | xfwm4-nocomp) echo "xfwm4" ;;
    i3) echo "i3-wm" ;;
    kwin) echo "kwin-x11 kwin-style-breeze" ;;
    *) echo "$1" ;;
    esac
}
# wm_paints_desktop NAME: it paints a background of its own over the root
# window, where a desktop shell would show its desktop window.
wm_paints_desktop() {
    case $1 in
    mutter | kwin) return 0 ;;
    *) return 1 ;;
    esac
}

# start_wm NAME: the window manager NAME (see wm_command) with a throw-away
# HOME and an in-memory settings store, on a private D-Bus session bus
# (exported, so that a replacing window manager finds the same one) where
# dbus-daemon is there; returns once it manages the screen, or skips the run
# (exit skip_status) saying why it cannot.
start_wm() {
    local name=$1 command program bus
    command=$(wm_command "$name") || fail_setup "unknown window manager $name"
    program=${command%% *}
    command -v "$program" >/dev/null 2>&1 ||
        skip_setup "$name: no $program (apt-get install $(wm_package "$name"))"
    printf 'font pango:monospace 8\n' >"$work/wm-home/i3.config"
    # fluxbox paints the desktop from its style unless told to leave it.
    mkdir -p "$work/wm-home/.fluxbox"
    printf 'background: none\n' >"$work/wm-home/.fluxbox/overlay"
    if command -v dbus-daemon >/dev/null 2>&1 &&
        bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null); then
        export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
        record_pid "${bus##*$'\n'}" dbus-daemon
    fi
    # shellcheck disable=SC2086  # the command line is split into words on purpose
    env -u QT_QPA_PLATFORM HOME="$work/wm-home" XDG_CONFIG_HOME="$work/wm-home/.config" GSETTINGS_BACKEND=memory \
        $command </dev/null >"$work/wm.log" 2>&1 &
    wm_pid=$!
    record_pid "$wm_pid" "$(echo "$program" | cut -c1-15)"
    for _ in $(seq 1 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$wm_pid" 2>/dev/null || skip_setup "$name did not start: $(tail -n 3 "$work/wm.log" | tr '\n' ' ')"
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        skip_setup "$name did not take the screen within 10 s: $(tail -n 3 "$work/wm.log" | tr '\n' ' ')"
    # Settled: its panels and compositor are up.
    sleep 1
    if wm_paints_desktop "$name"; then
        python3 "$here/desktop_window.py" </dev/null >"$work/desktop.log" 2>&1 &
        record_pid $! python3
        sleep 0.5
    fi
}

# run_cases COMMAND...: runs the cases and returns their exit status. They
# run in the background with a wait, so that a signal to the script ends the
# run at once (the cleanup stops them) instead of after the last case.
run_cases() {
    "$@" </dev/null &
    cases_pid=$!
    wait "$cases_pid"
}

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
    # Then what is left, latest first: copies of the program, compositor,
    # window manager, the X server last. TERM, up to 3 s for them to go (an
    # X server removes its lock and socket), then KILL and up to 3 s more.
    if [ -s "$pidfile" ]; then
        for sig in TERM KILL; do
            while read -r pid name; do
                is_running "$pid" "$name" && kill -"$sig" "$pid" 2>/dev/null
            done < <(tac "$pidfile")
            for _ in $(seq 1 60); do
                alive=0
                while read -r pid name; do
                    is_running "$pid" "$name" && alive=1
                done <"$pidfile"
                [ "$alive" = 0 ] && break
                sleep 0.05
            done
            [ "$alive" = 0 ] && break
        done
    fi
    wait 2>/dev/null
    # An X server that had to be killed leaves its lock and socket behind.
    if [ -n "${display:-}" ] && [ -n "${xpid:-}" ] && ! kill -0 "$xpid" 2>/dev/null &&
        [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X${display#:}-lock")" = "$xpid" ]; then
        rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
    fi
    if [ "${keep_work:-0}" = 1 ]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
