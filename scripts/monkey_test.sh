#!/usr/bin/env bash
# Random taps over every screen of the game (bride_monkey: seeded, headless,
# on game time), checking after every tap that each commit keeps the rules of
# an action, gems, keys and the task day stay in range, the gem counter shows
# what the store holds, and the game logs no error. CI runs 2 seeds x 3000 taps.
#   scripts/monkey_test.sh [SEEDS] [TAPS] [FIRST_SEED]   (default 10 x 50000, from 1)
# BUILD_DIR sets the build folder (default build/, built Release if needed);
# BRIDE_MONKEY_TRAIL=1 prints what led to each violation.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target bride_monkey
exec "$build/bride_monkey" --seeds "${1:-10}" --taps "${2:-50000}" --first-seed "${3:-1}"
