#!/usr/bin/env bash
# Writes the README's screens under docs/ by playing every
# scripts/screenshots*.bride headless. A 540x960 screen keeps the files small;
# the fixed clock and seed make the same pictures every time.
set -euo pipefail
cd "$(dirname "$0")/.."
# The build folder is configured once; its options are left as they are.
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target bride >/dev/null
for script in scripts/screenshots*.bride; do
  build/bride run --screen 540x960 --seed 0 --now 2025-06-01T10:00:00 "$script"
  echo "screenshots.sh: played $script"
done
