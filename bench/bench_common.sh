# Sourced by the benchmark scripts: a private X server with a window
# manager, a scratch folder, and clean-up of exactly the processes started
# here.

BENCH_PIDS=()
BENCH_SCRATCH=""

bench_log() { printf '%s\n' "$*" >&2; }

# Kills one process we started (by its id), then waits for it.
bench_stop_pid() {
    local pid=$1
    [[ -n $pid ]] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null || true
}

bench_cleanup() {
    local i
    for ((i = ${#BENCH_PIDS[@]} - 1; i >= 0; i--)); do
        bench_stop_pid "${BENCH_PIDS[i]}"
    done
    BENCH_PIDS=()
    if [[ -n $BENCH_SCRATCH && -d $BENCH_SCRATCH ]]; then
        rm -rf -- "$BENCH_SCRATCH"
    fi
}

bench_make_scratch() {
    BENCH_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/orrelis-bench.XXXXXX")
    mkdir -p "$BENCH_SCRATCH/runtime"
    chmod 700 "$BENCH_SCRATCH/runtime"
    export XDG_RUNTIME_DIR="$BENCH_SCRATCH/runtime"
}

# Writes a settings file that skips the first-run behaviour into
# <config-home>/Orrelis/settings.ini.
bench_write_settings() {
    local config_home=$1
    mkdir -p "$config_home/Orrelis"
    printf '[Software\\Orrelis]\r\nfirstTimeRun=false\r\n' >"$config_home/Orrelis/settings.ini"
}

# Starts Xvfb on a free display (1600x1000x24) and openbox on it; exports
# DISPLAY and QT_QPA_PLATFORM.
bench_start_xserver() {
    local n display=""
    for n in $(seq 120 199); do
        if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
            display=$n
            break
        fi
    done
    if [[ -z $display ]]; then
        bench_log "no free X display number"
        return 1
    fi
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$BENCH_SCRATCH/xvfb.log" 2>&1 &
    BENCH_PIDS+=($!)
    for _ in $(seq 1 100); do
        [[ -e /tmp/.X11-unix/X$display ]] && break
        sleep 0.05
    done
    export DISPLAY=":$display"
    export QT_QPA_PLATFORM=xcb
    if ! xdpyinfo >/dev/null 2>&1 && ! xset q >/dev/null 2>&1; then
        sleep 0.5
    fi
    if command -v openbox >/dev/null; then
        openbox --sm-disable >"$BENCH_SCRATCH/openbox.log" 2>&1 &
        BENCH_PIDS+=($!)
        # Wait until the window manager has announced itself.
        for _ in $(seq 1 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
    else
        bench_log "openbox not found: running without a window manager"
    fi
    # BENCH_COMPOSITOR=picom: the figures under a compositing manager, as
    # on most desktops (picom's own defaults, no fading or shadows).
    if [[ ${BENCH_COMPOSITOR:-} == picom ]]; then
        if ! command -v picom >/dev/null; then
            bench_log "BENCH_COMPOSITOR=picom, but picom is not installed"
            return 1
        fi
        picom --backend xrender --config /dev/null >"$BENCH_SCRATCH/picom.log" 2>&1 &
        BENCH_PIDS+=($!)
        sleep 0.5
        if ! kill -0 "${BENCH_PIDS[-1]}" 2>/dev/null; then
            bench_log "picom did not stay up: $(tail -n 2 "$BENCH_SCRATCH/picom.log" | tr '\n' ' ')"
            return 1
        fi
        bench_log "compositor: picom"
    fi
    bench_log "X server on $DISPLAY (pid ${BENCH_PIDS[0]})"
}

# Median of the numbers on standard input (one per line).
bench_median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "nan"; exit }
        if (NR % 2) printf "%.2f\n", v[(NR + 1) / 2];
        else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
