#!/usr/bin/env bash
# Writes the README's screens under docs/ by playing scripts headless, with a
# fixed clock and seed so the same pictures come out every time:
# - every scripts/screenshots*.bride on a 540x960 screen (small files);
# - scripts/game_screens.bride, one whole game with a picture of every screen,
#   on a 20:9 phone (1080x2400, with its camera cutout and gesture bar) and on
#   a 3:4 tablet (1536x2048), into docs/screens/<shape>/ at half size.
set -euo pipefail
cd "$(dirname "$0")/.."
# The build folder is configured once; its options are left as they are.
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target bride >/dev/null
for script in scripts/screenshots*.bride; do
  build/bride run --screen 540x960 --seed 0 --now 2025-06-01T10:00:00 "$script"
  echo "screenshots.sh: played $script"
done
root=$PWD
for shape in phone_1080x2400 tablet_1536x2048; do
  dir=docs/screens/$shape
  mkdir -p "$dir"
  rm -f "$dir"/*.png
  # The game script names its pictures only; they land in the folder it plays from.
  (cd "$dir" && "$root/build/bride" run --screen "${shape#*_}" --seed 0 \
    --now 2025-06-01T10:00:00 "$root/scripts/game_screens.bride")
  echo "screenshots.sh: played scripts/game_screens.bride at ${shape#*_} into $dir"
done
