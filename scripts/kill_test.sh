#!/usr/bin/env bash
# Kills the game's store with SIGKILL many times over (bride_store_kill: a
# child plays purchases, claims and credits against a store file and is killed
# at random moments; after each kill the file must be whole, hold a state some
# commit left, and lose nothing a commit was seen to land). CI runs 200 kills.
#   scripts/kill_test.sh [KILLS] [SEED]      (default 2000 kills, seed 1)
# BUILD_DIR sets the build folder (default build/, built Release if needed).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target bride_store_kill
exec "$build/bride_store_kill" --cycles "${1:-2000}" --seed "${2:-1}"
