#!/usr/bin/env bash
# What the running widget costs while nobody touches it: starts the real
# orrelis binary (throw-away HOME and XDG_CONFIG_HOME), waits for its window,
# then takes its memory 10 s after the window appeared, over IDLE_SECONDS
# (default 60) samples its CPU time, its context switches and the settings
# file, and, when strace is there, counts its wake-ups (poll returns) and
# file-system calls over a second window of the same length.
#
#   idle_bench.sh <build-dir> [seconds]
#   IDLE_PREFS=hidden (default): the preferences window loaded hidden, as at
#   every start; shown: the window open; auto: open in automatic theme mode.
#
# Uses $DISPLAY when set (run_benchmarks.sh passes its own Xvfb); otherwise
# starts Xvfb and openbox itself. Prints "row<TAB>idle<TAB>what<TAB>value<TAB>note".

set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench_common.sh
source "$here/bench_common.sh"

build=${1:?usage: idle_bench.sh <build-dir> [seconds]}
seconds=${2:-${IDLE_SECONDS:-60}}
program="$build/orrelis"
[[ -x $program ]] || { bench_log "no $program: build the orrelis target first"; exit 2; }

trap 'bench_cleanup' EXIT
trap 'exit 130' INT TERM
bench_make_scratch
if [[ -z ${DISPLAY:-} ]]; then
    bench_start_xserver || exit 1
fi
export QT_QPA_PLATFORM=xcb

row() { printf 'row\tidle\t%s\t%s\t%s\n' "$1" "$2" "${3:-}"; }

home="$BENCH_SCRATCH/home"
config="$BENCH_SCRATCH/config"
mkdir -p "$home"
bench_write_settings "$config"
settings="$config/Orrelis/settings.ini"
prefs=${IDLE_PREFS:-hidden}
# A first run opens the preferences window by itself.
[[ $prefs != hidden ]] && sed -i 's/firstTimeRun=false/firstTimeRun=true/' "$settings"

HOME="$home" XDG_CONFIG_HOME="$config" "$program" >"$BENCH_SCRATCH/orrelis.log" 2>&1 &
pid=$!
BENCH_PIDS+=("$pid")

for _ in $(seq 1 200); do
    xdotool search --pid "$pid" >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || { bench_log "orrelis ended at start-up"; cat "$BENCH_SCRATCH/orrelis.log" >&2; exit 1; }
    sleep 0.05
done
if [[ $prefs == auto ]]; then
    # The window's own menu: right-click its background, Theme Colours >
    # Auto Theme Selection, then close the message that confirms it.
    for _ in $(seq 1 100); do
        wid=$(xdotool search --all --pid "$pid" --name "^Orrelis Preferences$" 2>/dev/null | head -n 1)
        [[ -n $wid ]] && break
        sleep 0.05
    done
    sleep 0.5
    eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print "wx=" $4 } /Absolute upper-left Y/ { print "wy=" $4 } /Height:/ { print "wh=" $2 }')"
    xdotool mousemove $((wx + 300)) $((wy + wh - 8)) click 3
    sleep 0.5
    xdotool key Down Down Down Down Right Down Down Return
    sleep 0.5
    xdotool key Return
    xdotool mousemove 5 5
    sleep 0.5
    row "automatic theme" "$(tr -d '\r' <"$settings" | grep -m1 '^skinTheme=')" "window $wid at $wx,$wy (height $wh); on: the menu wrote the scheme the desktop's colours ask for"
fi
row "preferences window" "$prefs" ""

# Memory once start-up is well over (first paints, window manager hints,
# pictures read and dropped): 10 s after the window appeared.
sleep 10
read -r pss_anon pss rss < <(awk '/^Pss_Anon:/ { a = $2 } /^Pss:/ { p = $2 } /^Rss:/ { r = $2 } END { print a + 0, p + 0, r + 0 }' "/proc/$pid/smaps_rollup")

# utime + stime of the whole process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
# Time on the processor of every thread, in nanoseconds (finer than ticks):
# "tid ns" lines. Numbers stay as text; awk's doubles hold them exactly up to
# 2^53 ns (104 days), where mawk's printf "%d" stops at 2^31 (2.1 s).
cpu_ns() {
    local stat tid
    for stat in /proc/"$pid"/task/*/schedstat; do
        tid=${stat%/schedstat}
        tid=${tid##*/}
        awk -v t="$tid" '{ print t, $1 }' "$stat" 2>/dev/null
    done
}
# Growth of the threads alive at the end (a thread that ended in between is
# gone with its time, which must not count as negative).
cpu_ns_growth() {
    awk 'FNR == NR { before[$1] = $2; next } { s += $2 - ($1 in before ? before[$1] : 0) }
        END { printf "%.0f\n", s }' "$1" "$2"
}
# Voluntary and involuntary context switches of every thread: "tid vol invol".
switches() {
    local status tid
    for status in /proc/"$pid"/task/*/status; do
        tid=${status%/status}
        tid=${tid##*/}
        awk -v t="$tid" '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
            END { print t, v, n }' "$status" 2>/dev/null
    done
}
main_switches() { awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v, n }' "/proc/$pid/status"; }
file_state() { stat -c '%i %Y %Z %s' "$settings" 2>/dev/null || echo missing; }
threads=$(ls "/proc/$pid/task" | wc -l)
thread_names=$(cat /proc/"$pid"/task/*/comm 2>/dev/null | tr '\n' ',' | sed 's/,$//')
ticks_per_s=$(getconf CLK_TCK)

t0=$(date +%s.%N)
ticks0=$(cpu_ticks); cpu_ns >"$BENCH_SCRATCH/ns0"; switches >"$BENCH_SCRATCH/switches0"; read -r mvol0 minvol0 < <(main_switches)
state0=$(file_state); listing0=$(ls -A "$config/Orrelis")
changes=0; last=$state0
for _ in $(seq 1 "$seconds"); do
    sleep 1
    now=$(file_state)
    [[ $now != "$last" ]] && changes=$((changes + 1))
    last=$now
done
t1=$(date +%s.%N)
ticks1=$(cpu_ticks); cpu_ns >"$BENCH_SCRATCH/ns1"; ns=$(cpu_ns_growth "$BENCH_SCRATCH/ns0" "$BENCH_SCRATCH/ns1"); switches >"$BENCH_SCRATCH/switches1"; read -r mvol1 minvol1 < <(main_switches)
# Per thread: growth over the window (a thread that started meanwhile counts
# from 0; one that ended is gone with its counts, and is reported).
read -r vol invol ended started < <(awk '
    FNR == NR { v0[$1] = $2; n0[$1] = $3; next }
    { seen[$1] = 1; v += $2 - v0[$1]; n += $3 - n0[$1]; if (!($1 in v0)) s++ }
    END { for (t in v0) if (!(t in seen)) e++; print v + 0, n + 0, e + 0, s + 0 }' \
    "$BENCH_SCRATCH/switches0" "$BENCH_SCRATCH/switches1")
listing1=$(ls -A "$config/Orrelis")

per_min() { awk -v d="$1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", d * 60 / (t1 - t0) }'; }
elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')
row "memory 10 s after the window appeared" "Pss_Anon $(awk -v k="$pss_anon" 'BEGIN { printf "%.1f MiB", k / 1024 }')" "Pss $(awk -v k="$pss" 'BEGIN { printf "%.1f MiB", k / 1024 }'), Rss $(awk -v k="$rss" 'BEGIN { printf "%.1f MiB", k / 1024 }') (smaps_rollup)"
row "sampled window" "$elapsed s" "orrelis pid $pid, $threads threads ($thread_names), after 10 s of settling"
row "CPU time (utime+stime, ticks)" "$(awk -v d=$((ticks1 - ticks0)) -v hz="$ticks_per_s" -v s="$elapsed" 'BEGIN { printf "%.0f ms per minute", d * 1000 / hz * 60 / s }')" "$((ticks1 - ticks0)) ticks of 1/$ticks_per_s s"
row "CPU time (schedstat, all threads)" "$(awk -v d="$ns" -v s="$elapsed" 'BEGIN { printf "%.2f ms per minute", d / 1e6 * 60 / s }')" "$(awk -v d="$ns" -v s="$elapsed" 'BEGIN { printf "%.3f%% of one core", d / 1e9 / s * 100 }') (threads alive at the end)"
row "context switches, all threads" "$(per_min $((vol + invol))) per minute" "voluntary $vol, involuntary $invol in the window; threads ended $ended, started $started (an ended thread's switches are not counted)"
row "context switches, main thread" "$(per_min $((mvol1 - mvol0 + minvol1 - minvol0))) per minute" "voluntary $((mvol1 - mvol0)), involuntary $((minvol1 - minvol0))"
row "settings file changes while idle" "$changes" "inode/mtime/ctime/size sampled every second; files: $(echo $listing1 | tr '\n' ' ')$([[ $listing0 != "$listing1" ]] && echo " (was: $(echo $listing0))")"
row "reference: the two polls" "34 wake-ups per minute" "where the platform cannot notify: screen check every 2.5 s (24/min) + settings check every 6 s (10/min)"

if command -v strace >/dev/null; then
    trace="$BENCH_SCRATCH/strace.txt"
    # -y names each descriptor's file, so calls on files can be told from
    # calls on the X connection, pipes and the like.
    timeout --signal=INT "$seconds" strace -f -qq -y -o "$trace" -e trace=%file,%desc \
        -p "$pid" >/dev/null 2>"$BENCH_SCRATCH/strace.err"
    # An idle process may make no call at all: an empty trace with no
    # complaint from strace is a count of zero.
    if [[ -e $trace && ! -s $BENCH_SCRATCH/strace.err ]]; then
        # Every poll-family call that returns ends one sleep: a wake-up.
        wakes=$(grep -cE '(poll|select|epoll_wait|epoll_pwait)\(.*\) += [0-9]+|<\.\.\. (poll|ppoll|select|pselect6|epoll_wait|epoll_pwait) resumed>.* = [0-9]+' "$trace")
        timeouts=$(grep -cE '= 0 \(Timeout\)' "$trace")
        per_thread=$(grep -E '(poll|select|epoll_wait|epoll_pwait)\(.*\) += [0-9]+|<\.\.\. (poll|ppoll|select|pselect6|epoll_wait|epoll_pwait) resumed>.* = [0-9]+' "$trace" |
            awk '{ n[$1]++ } END { for (t in n) printf "%s%s:%d", (c++ ? ", " : ""), (t == "'"$pid"'" ? "main" : "thread " t), n[t] }')
        opens=$(grep -cE 'openat\(.*settings\.ini"' "$trace")
        lock_opens=$(grep -c 'openat(.*settings\.ini\.lock' "$trace")
        writes=$(grep -cE 'openat\(.*settings\.ini[^.]*O_(WRONLY|RDWR)|rename(at2?)?\(.*settings|fsync\(' "$trace")
        row "wake-ups (poll returns, strace)" "$(awk -v w="$wakes" -v s="$seconds" 'BEGIN { printf "%.1f per minute", w * 60 / s }')" "$wakes in $seconds s, $timeouts by time-out; per thread: $per_thread"
        row "settings file opened (strace)" "$(awk -v w="$opens" -v s="$seconds" 'BEGIN { printf "%.1f per minute", w * 60 / s }')" "plus $lock_opens opens of settings.ini.lock (flock); opens for writing, renames, fsyncs: $writes"
        # Calls that name a path, or whose descriptor is a file ("3</path>").
        fs_calls=$(grep -cE '^[0-9]+ +[a-z0-9_]+\((AT_FDCWD|"|[0-9]+</)' "$trace")
        fs_kinds=$(grep -oE '^[0-9]+ +[a-z0-9_]+\((AT_FDCWD|"|[0-9]+</)' "$trace" | awk '{ sub(/\(.*/, "", $2); n[$2]++ } END { for (k in n) printf "%s%s %d", (c++ ? ", " : ""), k, n[k] }')
        row "file-system calls (strace)" "$(awk -v w="$fs_calls" -v s="$seconds" 'BEGIN { printf "%.1f per minute", w * 60 / s }')" "$fs_calls in $seconds s${fs_kinds:+: $fs_kinds}"
    else
        row "wake-ups (strace)" "n/a" "strace could not attach: $(head -c 200 "$BENCH_SCRATCH/strace.err" | tr '\n' ' ')"
    fi
else
    row "wake-ups (strace)" "n/a" "strace not installed (apt-get install strace)"
fi
