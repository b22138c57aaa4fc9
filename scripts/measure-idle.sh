#!/usr/bin/env bash
# CPU share of the idle program: vexa-rds connected to the virtual encoder in static
# mode and synchronised, measured as utime + stime from /proc/PID/stat over a window.
# Target: under 0.5% of one core.
# Usage: scripts/measure-idle.sh [build folder, default build] [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-${VEXA_BUILD_DIR:-build}}
seconds=${2:-60}
bin="$(pwd)/$build_dir/bin"
for exe in vexa-rds rds-encoder-emulator; do
  if [ ! -x "$bin/$exe" ]; then
    echo "no $bin/$exe: build first (scripts/build)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
encoder_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$encoder_pid" ] && kill "$encoder_pid" 2>/dev/null && wait "$encoder_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/rds-encoder-emulator" --traffic "$work/traffic.log" >"$work/encoder.out" 2>/dev/null &
encoder_pid=$!
for _ in $(seq 50); do
  [ -s "$work/encoder.out" ] && break
  sleep 0.1
done
pty=$(head -n 1 "$work/encoder.out")
[ -n "$pty" ] || { echo "the virtual encoder gave no terminal" >&2; exit 1; }

mkdir -m 700 "$work/run" "$work/app"
cp "$bin/vexa-rds" "$work/app/"
printf '[ComPort]\nPort=%s\nBaudRate=9600\n[General]\nConnected=1\n[Txt Options]\nTextMode=0\n' \
  "$pty" >"$work/app/vexa-rds.ini"
XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen "$work/app/vexa-rds" 2>/dev/null &
program_pid=$!

# Synchronised: the read of every value has reached AF9?.
for _ in $(seq 300); do
  grep -q ' > AF9?' "$work/traffic.log" 2>/dev/null && break
  sleep 0.1
done
grep -q ' > AF9?' "$work/traffic.log" || { echo "the program did not synchronise" >&2; exit 1; }
sleep 2

cpu_ticks() {
  # Fields after the command name: utime and stime are the 12th and 13th of them.
  sed 's/^.*) //' "/proc/$program_pid/stat" | awk '{print $12 + $13}'
}
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ticks)
end_ns=$(date +%s%N)
polls=$(grep -c ' > PI?' "$work/traffic.log" || true)
awk -v t=$((after - before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) -v polls="$polls" 'BEGIN {
  wall = ns / 1e9; cpu = t / hz;
  printf "idle, connected and synchronised: %.3f s of CPU in %.1f s = %.3f%% of one core\n",
         cpu, wall, 100 * cpu / wall;
  printf "(%d clock ticks at %d/s; %d PI? queries (polls and the first read) in the whole run)\n", t, hz, polls }'
