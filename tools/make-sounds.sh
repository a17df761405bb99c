#!/bin/sh
# Synthesises the three short sounds Orrelis plays, into resources/sounds/:
#   till.wav  soft two-note chime (help opens)        ~0.40 s
#   ting.wav  light single bell ping                   ~0.30 s
#   lock.wav  short mechanical click-clack (lock)      ~0.15 s
# All are 16-bit PCM, 44.1 kHz, mono, with short fades at both ends.
# Needs sox.  -R keeps noise and dither the same on every run.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/resources/sounds"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

RATE=44100
# Intermediate files are 32-bit float so mixing never clips or rounds early.
F="-R -r $RATE -c 1 -e floating-point -b 32"

# tone FILE LENGTH FREQ AMP RING: a sine struck at once that dies away
# exponentially over RING seconds (about -85 dB at RING), cut to LENGTH.
tone() {
  # shellcheck disable=SC2086
  sox $F -n "$1" synth "$5" sine "$3" vol "$4" fade l 0.003 "$5" "$5" trim 0 "$2" fade q 0 "$2" 0.012
}

# --- till: G5 then C6, each with a quiet octave for a little shimmer --------
tone "$tmp/t1a.wav" 0.40 783.99 0.50 1.10
tone "$tmp/t1b.wav" 0.40 1567.98 0.12 0.60
tone "$tmp/t2a.wav" 0.28 1046.50 0.50 0.90
tone "$tmp/t2b.wav" 0.28 2093.00 0.10 0.50
# shellcheck disable=SC2086
sox $F -m "$tmp/t1a.wav" "$tmp/t1b.wav" "$tmp/n1.wav"
# shellcheck disable=SC2086
sox $F -m "$tmp/t2a.wav" "$tmp/t2b.wav" "$tmp/n2.wav" pad 0.12
# shellcheck disable=SC2086
sox $F -m "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/till.wav" \
    trim 0 0.40 lowpass 6000 fade q 0.003 0.40 0.06 gain -n -6
sox -R "$tmp/till.wav" -b 16 -e signed-integer "$out/till.wav"

# --- ting: a small bell; inharmonic partials fade faster than the note -------
tone "$tmp/p1.wav" 0.30 1760.00 0.60 0.85
tone "$tmp/p2.wav" 0.20 4857.60 0.12 0.30
tone "$tmp/p3.wav" 0.08 9504.00 0.03 0.10
# shellcheck disable=SC2086
sox $F -m "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/p3.wav" "$tmp/ting.wav" \
    trim 0 0.30 fade q 0.002 0.30 0.05 gain -n -8
sox -R "$tmp/ting.wav" -b 16 -e signed-integer "$out/ting.wav"

# --- lock: a bright latch click, then a duller body clack ---------------------
# shellcheck disable=SC2086
sox $F -n "$tmp/click.wav" synth 0.014 whitenoise vol 0.45 \
    highpass 1800 lowpass 5000 lowpass 7000 fade q 0.0005 0.014 0.012
# shellcheck disable=SC2086
sox $F -n "$tmp/thud.wav" synth 0.07 sine 190 vol 0.6 fade q 0.001 0.07 0.065
# shellcheck disable=SC2086
sox $F -n "$tmp/rattle.wav" synth 0.05 pinknoise vol 0.5 \
    bandpass 1200 800h fade q 0.0008 0.05 0.048
# shellcheck disable=SC2086
sox $F -m "$tmp/thud.wav" "$tmp/rattle.wav" "$tmp/clack.wav" pad 0.05
# shellcheck disable=SC2086
sox $F -m "$tmp/click.wav" "$tmp/clack.wav" "$tmp/lock.wav" \
    pad 0 0.05 trim 0 0.15 fade q 0.001 0.15 0.02 gain -n -5
sox -R "$tmp/lock.wav" -b 16 -e signed-integer "$out/lock.wav"

for f in till ting lock; do
  echo "wrote $out/$f.wav"
done
