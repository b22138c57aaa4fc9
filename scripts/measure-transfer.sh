#!/usr/bin/env bash
# Time of ReadAllValues against the virtual encoder replying at once at 9600 baud, as a
# ratio to the waits the behaviour prescribes (each reply's time on the line, 100 ms of
# silence after it, 50 ms pause after each query). Target: ratio under 1.10.
# Usage: scripts/measure-transfer.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-${VEXA_BUILD_DIR:-build}}
bench="$build_dir/bench/window_transfer"
if [ ! -x "$bench" ]; then
  echo "no $bench: build first (scripts/build)" >&2
  exit 1
fi
VEXA_BIN_DIR="$(pwd)/$build_dir/bin" QT_QPA_PLATFORM=offscreen "$bench" 2>/dev/null
