#!/usr/bin/env bash
# Runs every benchmark against one build tree on a private Xvfb (with
# openbox) and prints the figures side by side in one table:
#   - time to first frame and memory: bare_first_frame against
#     orrelis_first_frame, run alternately RUNS times each (medians);
#   - the first frame as the user sees it, from outside (first_pixel_watch:
#     the map event, the first changed pixel of the picture and the finished
#     picture), bare against orrelis (and conky, where installed) in turn,
#     and orrelis with settings files of 1 KiB to 50 MiB (SIZE_RUNS runs
#     each);
#   - the memory that preferences open/close cycles keep (prefs_cycles_bench);
#   - where the widget's start-up goes (startup_stages, STAGE_RUNS runs);
#   - repaint and wheel-step costs (repaint_bench), and how the window's X
#     shape changes a repaint's cost (shape_repaint_bench);
#   - the idle widget over IDLE_SECONDS (idle_bench.sh);
#   - the settings file engine (settings_bench).
# The first-frame cases are the bare program, the widget, the widget with
# the 1200 px planet picture it used to ship (bench/data), and, with
# BASELINE=<build-dir> (another build of the widget, e.g. of an older
# commit), that build's widget; BASELINE also runs the idle figures for it.
# These are figures to read, not tests: the script only fails when a
# program is missing or cannot start.
#
#   bench/run_benchmarks.sh <build-dir> [runs]
#   environment: RUNS (15), STAGE_RUNS (7), REPAINTS (400), IDLE_SECONDS (60), SIZE_RUNS (5), BASELINE,
#   BENCH_COMPOSITOR (picom: run everything under picom)
#
# Build the programs first, e.g.
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench --target orrelis bare_first_frame orrelis_first_frame \
#       first_pixel_watch repaint_bench shape_repaint_bench startup_stages settings_bench \
#       prefs_cycles_bench -j1

set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench_common.sh
source "$here/bench_common.sh"

build=$(cd "${1:?usage: run_benchmarks.sh <build-dir> [runs]}" && pwd)
runs=${2:-${RUNS:-15}}
stage_runs=${STAGE_RUNS:-7}
repaints=${REPAINTS:-400}
idle_seconds=${IDLE_SECONDS:-60}
baseline=${BASELINE:+$(cd "$BASELINE" && pwd)}

for program in orrelis bench/bare_first_frame bench/orrelis_first_frame bench/first_pixel_watch \
    bench/repaint_bench bench/shape_repaint_bench bench/startup_stages bench/settings_bench \
    bench/prefs_cycles_bench; do
    if [[ ! -x $build/$program ]]; then
        bench_log "missing $build/$program; build it first (see the head of this script)"
        exit 2
    fi
done

trap 'bench_cleanup' EXIT
trap 'exit 130' INT TERM
bench_make_scratch
bench_start_xserver || exit 1
export ORRELIS_BENCH_PROGRAM_FOLDER="$build"
table="$BENCH_SCRATCH/table.tsv"
: >"$table"
add_row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${4:-}" >>"$table"; }

bench_log "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r)"

# ----------------------------------------------------------- first frame
home="$BENCH_SCRATCH/home"
config="$BENCH_SCRATCH/first-frame-config"
mkdir -p "$home"

# The widget with the planet picture it shipped before: 1200 px, no @2x copy.
large="$BENCH_SCRATCH/picture-1200"
mkdir -p "$large/resources/images"
cp "$build/resources/images/about.png" "$large/resources/images/"
cp "$here/data/Orrelis-1200.png" "$large/resources/images/Orrelis.png"

# The first-frame cases: "name program program-folder", run in turn.
cases=("bare $build/bench/bare_first_frame $build"
    "orrelis $build/bench/orrelis_first_frame $build"
    "orrelis-1200px $build/bench/orrelis_first_frame $large")
if [[ -n $baseline ]]; then
    cases+=("baseline $baseline/bench/orrelis_first_frame $baseline")
fi

# Runs one first-frame program; its one line of figures goes to $3.
first_frame() {
    local program=$1 folder=$2 out=$3 pid watchdog
    bench_write_settings "$config"  # every run starts from the same file
    HOME="$home" XDG_CONFIG_HOME="$config" ORRELIS_BENCH_PROGRAM_FOLDER="$folder" \
        ORRELIS_BENCH_LAUNCH_US=$EPOCHREALTIME \
        "$program" >>"$out" 2>>"$BENCH_SCRATCH/${program##*/}.err" &
    pid=$!
    ( sleep 30; kill -KILL "$pid" 2>/dev/null ) &
    watchdog=$!
    wait "$pid"
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
}
run_case() {
    local name program folder
    read -r name program folder <<<"$1"
    first_frame "$program" "$folder" "${2:-$BENCH_SCRATCH/$name.txt}"
}

names=()
for c in "${cases[@]}"; do names+=("${c%% *}"); done
bench_log "first frame: warming up, then $runs runs of each of ${names[*]}, in turn (the order rotates)"
for c in "${cases[@]}"; do run_case "$c" /dev/null; done
for ((i = 0; i < runs; i++)); do
    for ((j = 0; j < ${#cases[@]}; j++)); do
        run_case "${cases[(i + j) % ${#cases[@]}]}"
    done
done

# Median of one key=value field over a program's runs.
field() { grep -o "$2=[0-9.]*" "$1" | cut -d= -f2 | bench_median; }
spread() { grep -o "$2=[0-9.]*" "$1" | cut -d= -f2 | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }'; }
count() { grep -c first_frame_ms "$1" 2>/dev/null || echo 0; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
out_of() { echo "$BENCH_SCRATCH/$1.txt"; }
# One figure of every case, joined with " | ".
each() {
    local name joined=""
    for name in "${names[@]}"; do
        joined+="${joined:+ | }$("$@" "$(out_of "$name")")"
    done
    echo "$joined"
}
ms_of() { echo "$(field "$1" "$key") ms"; }
spread_of() { spread "$1" first_frame_ms; }
mib_of() { mib "$(field "$1" "$key")"; }

for name in "${names[@]}"; do
    if (($(count "$(out_of "$name")") == 0)); then
        bench_log "first-frame case $name printed nothing; its errors:"
        tail -5 "$BENCH_SCRATCH"/*.err >&2
        exit 1
    fi
done
heading="(${names[*]})"
heading=${heading// / | }
ff() { field "$(out_of "$1")" first_frame_ms; }
faster() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f%%", (1 - a / b) * 100 }'; }
note="in process: ratio to bare $(awk -v a="$(ff orrelis)" -v b="$(ff bare)" 'BEGIN { printf "%.2fx", a / b }') (the goal is on the outside figure below); $(faster "$(ff orrelis)" "$(ff orrelis-1200px)") faster than with the 1200 px picture"
[[ -n $baseline ]] && note+=", $(faster "$(ff orrelis)" "$(ff baseline)") faster than the baseline (goal: 30%)"
key=first_frame_ms
add_row "first frame" "launch to first frame, median $heading" "$(each ms_of)" \
    "$note; runs $(each count); ranges $(each spread_of)"
for key in main_ms app_ms paint_ms; do
    case $key in
    main_ms) what="launch to main() (exec, loader, static init)" ;;
    app_ms) what="launch to QApplication constructed" ;;
    paint_ms) what="launch to first paint event" ;;
    esac
    add_row "first frame" "$what" "$(each ms_of)" ""
done
key=pss_kib
add_row "first frame" "PSS at first frame, median" "$(each mib_of)" \
    "orrelis - bare $(awk -v a="$(field "$(out_of orrelis)" pss_kib)" -v b="$(field "$(out_of bare)" pss_kib)" 'BEGIN { printf "%+.1f MiB", (a - b) / 1024 }')"
key=rss_kib
add_row "first frame" "RSS at first frame, median" "$(each mib_of)" ""
key=pss_anon_kib
add_row "first frame" "PSS anonymous at first frame" "$(each mib_of)" ""
key=pss_file_kib
add_row "first frame" "PSS file-backed at first frame" "$(each mib_of)" ""
key=pss_shmem_kib
add_row "first frame" "PSS shared memory at first frame" "$(each mib_of)" \
    "the window's MIT-SHM back buffer, half counted to the X server"

# ------------------------------------------------ first frame, from outside
# What the user sees: first_pixel_watch starts the program and notes the
# map of its window and the first changed pixel of a box that the picture
# covers in every case (the planet's window at the top-left corner), polling
# the root window every millisecond. The programs run as they would (the
# probe stays out of it); bare and orrelis (and the baseline) take turns.
box=(40 40 80 80)
watched=("bare $build/bench/bare_first_frame $build"
    "orrelis $build/orrelis $build")
[[ -n $baseline ]] && watched+=("baseline $baseline/orrelis $baseline")
# conky, where it is installed, showing the same picture in a window of its
# own with per-pixel alpha at the screen's top-left corner.
if command -v conky >/dev/null; then
    conky_run="$BENCH_SCRATCH/conky-run"
    sed "s|@PICTURE@|$build/resources/images/Orrelis.png|" "$here/data/conky.conf.in" >"$BENCH_SCRATCH/conky.conf"
    printf '#!/bin/sh\nexec conky -q -c %s\n' "$BENCH_SCRATCH/conky.conf" >"$conky_run"
    chmod +x "$conky_run"
    watched+=("conky $conky_run $build")
fi
watch_names=()
for c in "${watched[@]}"; do watch_names+=("${c%% *}"); done
# Watches one program once; its line goes to $2 (settings from $3, else the
# plain first-run-done file).
watch_once() {
    local name program folder
    read -r name program folder <<<"$1"
    if [[ -n ${3:-} ]]; then
        cp "$3" "$config/Orrelis/settings.ini"
    else
        bench_write_settings "$config"
    fi
    HOME="$home" XDG_CONFIG_HOME="$config" ORRELIS_BENCH_PROGRAM_FOLDER="$folder" \
        "$build/bench/first_pixel_watch" "${box[@]}" "$program" >>"$2" 2>>"$BENCH_SCRATCH/watch.err"
}
bench_log "first frame from outside: $runs runs of each of ${watch_names[*]}, in turn"
for c in "${watched[@]}"; do watch_once "$c" /dev/null; done
for ((i = 0; i < runs; i++)); do
    for ((j = 0; j < ${#watched[@]}; j++)); do
        c=${watched[(i + j) % ${#watched[@]}]}
        watch_once "$c" "$BENCH_SCRATCH/watch-${c%% *}.txt"
    done
done
watch_out() { echo "$BENCH_SCRATCH/watch-$1.txt"; }
# Median, range and count of one field over the runs that saw it.
seen() { grep -o "$2=[0-9.]*" "$1" | cut -d= -f2; }
watch_figure() {
    local name joined="" ranges="" runs_seen=""
    for name in "${watch_names[@]}"; do
        joined+="${joined:+ | }$(seen "$(watch_out "$name")" "$1" | bench_median) ms"
        ranges+="${ranges:+ | }$(seen "$(watch_out "$name")" "$1" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }')"
        runs_seen+="${runs_seen:+ | }$(seen "$(watch_out "$name")" "$1" | wc -l)"
    done
    echo "$joined"$'\t'"ranges $ranges; n $runs_seen"
}
wmedian() { seen "$(watch_out "$1")" "$2" | bench_median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
watch_heading="(${watch_names[*]})"
watch_heading=${watch_heading// / | }
IFS=$'\t' read -r value spreads <<<"$(watch_figure map_ms)"
add_row "first frame, outside" "launch to window viewable (map), median $watch_heading" "$value" \
    "orrelis/bare $(ratio "$(wmedian orrelis map_ms)" "$(wmedian bare map_ms)"); $spreads"
IFS=$'\t' read -r value spreads <<<"$(watch_figure pixel_ms)"
add_row "first frame, outside" "launch to the first pixel of the box changed, median $watch_heading" "$value" \
    "orrelis/bare $(ratio "$(wmedian orrelis pixel_ms)" "$(wmedian bare pixel_ms)"); without a compositor this may be the window's unpainted background; $spreads"
IFS=$'\t' read -r value spreads <<<"$(watch_figure picture_ms)"
note="orrelis/bare $(ratio "$(wmedian orrelis picture_ms)" "$(wmedian bare picture_ms)") (goal: at most 1.05x)"
[[ -n $baseline ]] && note+=", orrelis/baseline $(ratio "$(wmedian orrelis picture_ms)" "$(wmedian baseline picture_ms)")"
[[ -n ${conky_run:-} ]] && note+=", orrelis/conky $(ratio "$(wmedian orrelis picture_ms)" "$(wmedian conky picture_ms)") (goal: at most 1x)"
add_row "first frame, outside" "launch to the finished picture on screen (the box's last change), median $watch_heading" "$value" \
    "$note; $spreads"

# The widget with settings files of growing size that lack the keys the
# preferences window adds (as every file older than that window does): the
# file is read once before the first frame; the window's writes come after.
size_runs=${SIZE_RUNS:-5}
bench_log "first frame from outside with large settings files: $size_runs runs each"
for size in 1K 1M 10M 50M; do
    file="$BENCH_SCRATCH/settings-$size.ini"
    { printf '[Software\\Orrelis]\r\nfirstTimeRun=false\r\n[Padding]\r\n'
      yes 'padding=a line that no setting of the widget reads' | head -c "$(numfmt --from=iec "$size")"; } >"$file"
done
for ((i = 0; i < size_runs; i++)); do
    for size in 1K 1M 10M 50M; do
        watch_once "orrelis $build/orrelis $build" "$BENCH_SCRATCH/size-$size.txt" "$BENCH_SCRATCH/settings-$size.ini"
    done
done
for size in 1K 1M 10M 50M; do
    out="$BENCH_SCRATCH/size-$size.txt"
    add_row "first frame, outside" "orrelis, settings file of ${size}iB: launch to the finished picture, median" \
        "$(seen "$out" picture_ms | bench_median) ms" \
        "map $(seen "$out" map_ms | bench_median) ms; range $(seen "$out" picture_ms | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }'); n $(seen "$out" picture_ms | wc -l)"
done
bench_write_settings "$config"

# ------------------------------------------------------- start-up stages
bench_log "start-up stages: $stage_runs runs"
stages="$BENCH_SCRATCH/stages.txt"
for ((i = 1; i <= stage_runs; i++)); do
    HOME="$home" "$build/bench/startup_stages" >>"$stages" 2>>"$BENCH_SCRATCH/startup_stages.err"
done
# Stage names in the order printed, then per stage the median time and PSS growth.
cut -f2 "$stages" | awk '!seen[$0]++' | while IFS= read -r name; do
    t=$(awk -F'\t' -v n="$name" '$2 == n && $3 != "-" { print $3 }' "$stages" | bench_median)
    p=$(awk -F'\t' -v n="$name" '$2 == n && $4 ~ /^-?[0-9]/ { print $4 }' "$stages" | bench_median)
    if [[ $t == nan ]]; then
        add_row "start-up stages" "$name" "-" "PSS $(mib "$p")"
    elif [[ $p == nan ]]; then
        add_row "start-up stages" "$name" "$t ms" ""
    else
        add_row "start-up stages" "$name" "$t ms" "PSS $(awk -v k="$p" 'BEGIN { printf "%+.0f KiB", k }')"
    fi
done

# ------------------------------------------------------------- repaint
bench_log "repaint: $repaints repaints per figure"
HOME="$home" "$build/bench/repaint_bench" "$repaints" >"$BENCH_SCRATCH/repaint.txt" 2>>"$BENCH_SCRATCH/repaint.err"
grep '^row' "$BENCH_SCRATCH/repaint.txt" | cut -f2- >>"$table"
if [[ -n $baseline ]]; then
    HOME="$home" ORRELIS_BENCH_PROGRAM_FOLDER="$baseline" "$baseline/bench/repaint_bench" "$repaints" \
        >"$BENCH_SCRATCH/repaint-baseline.txt" 2>>"$BENCH_SCRATCH/repaint.err"
    grep '^row' "$BENCH_SCRATCH/repaint-baseline.txt" | cut -f2- | sed -E 's/^([^\t]*)\t/\1 (baseline)\t/' >>"$table"
fi
HOME="$home" "$build/bench/shape_repaint_bench" "$repaints" >"$BENCH_SCRATCH/shape.txt" 2>>"$BENCH_SCRATCH/shape.err"
grep '^row' "$BENCH_SCRATCH/shape.txt" | cut -f2- >>"$table"

# ---------------------------------------------------------------- idle
bench_log "idle: ${idle_seconds} s sampled, then ${idle_seconds} s under strace"
bash "$here/idle_bench.sh" "$build" "$idle_seconds" 2>>"$BENCH_SCRATCH/idle.err" | grep '^row' | cut -f2- >>"$table"
if [[ -n $baseline ]]; then
    bench_log "idle, baseline: the same for $baseline"
    bash "$here/idle_bench.sh" "$baseline" "$idle_seconds" 2>>"$BENCH_SCRATCH/idle.err" | grep '^row' |
        cut -f2- | sed 's/^idle\t/idle (baseline)\t/' >>"$table"
fi

# ------------------------------------------------- preferences cycles
bench_log "preferences window: open/close cycles"
HOME="$home" "$build/bench/prefs_cycles_bench" 50 300 2>>"$BENCH_SCRATCH/prefs_cycles.err" | grep '^row' |
    cut -f2- >>"$table"

# ------------------------------------------------------------ settings
bench_log "settings file engine"
"$build/bench/settings_bench" "$BENCH_SCRATCH" 2>&1 | while IFS= read -r line; do
    case $line in
    *"us (median"*)
        what=${line%%:*}
        rest=${line#*:}
        value=$(awk '{ print $1, $2 }' <<<"$rest")
        note=$(sed -E 's/^[^(]*\((.*)\)$/\1/' <<<"$rest")
        add_row "settings" "$what" "$value" "$note"
        ;;
    esac
done

# --------------------------------------------------------------- table
printf '\nOrrelis benchmarks: %s, %d cores, Qt %s, display %s 1600x1000x24%s\n' \
    "$build" "$(nproc)" "$(qtpaths6 --qt-version 2>/dev/null || echo 6)" "$DISPLAY" \
    "$(command -v openbox >/dev/null && echo ', openbox')"
# Rows grouped by section, sections in the order they first appear.
awk -F'\t' '
    { if (!($1 in rows)) order[++sections] = $1
      rows[$1]++; w[$1, rows[$1]] = $2; v[$1, rows[$1]] = $3; n[$1, rows[$1]] = $4
      if (length($2) > ww) ww = length($2); if (length($3) > vw) vw = length($3) }
    END {
        for (k = 1; k <= sections; k++) {
            name = order[k]
            printf "\n== %s\n", name
            for (i = 1; i <= rows[name]; i++)
                printf "  %-*s  %-*s  %s\n", ww, w[name, i], vw, v[name, i], n[name, i]
        }
    }' "$table"
echo
