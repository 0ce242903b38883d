#!/usr/bin/env bash
# Key-to-frame and idle processor use of KORVALEN's window beside a minimal SDL
# program, both under one private Xvfb in turn:
#
#   bench/window_latency/measure.sh [BUILD_DIR] [PRESSES] [IDLE_SECONDS]
#
# KORVALEN is measured in the trace view, where Space draws the next page and
# B the one before (no cursor blinks there), and idle at the main menu.
# KORVALEN=PATH measures another build of the program against the same floor.
set -euo pipefail

build=${1:-build/release}
presses=${2:-50}
idle_seconds=${3:-20}
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$tmp/display")"

# Processor time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
idle_share() {
  local before after
  before=$(cpu_ns "$1"); sleep "$idle_seconds"; after=$(cpu_ns "$1")
  awk -v ns=$((after - before)) -v s="$idle_seconds" -v name="$2" \
    'BEGIN { printf "%s: idle %.3f %% of a processor over %d s\n", name, ns / (s * 1e7), s }'
}

"$build/bench/minimal_sdl_window" & pids+=($!); minimal=$!
"$build/bench/key_to_frame" minimal "$presses"
idle_share "$minimal" minimal
kill "$minimal"

mkdir -p "$tmp/c/TI/DTA"
KORVALEN_WINDOW_SIZE=1280x960 "${KORVALEN:-$build/src/korvalen}" --port sim:idle --drive-c "$tmp/c" 2>/dev/null &
pids+=($!); korvalen=$!
xdotool search --sync --name '^KORVALEN' >/dev/null
sleep 0.5
xdotool key --delay 100 v 1 Return
sleep 0.5
"$build/bench/key_to_frame" KORVALEN "$presses" space b
xdotool key m
sleep 1
idle_share "$korvalen" KORVALEN
