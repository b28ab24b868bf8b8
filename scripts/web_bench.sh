#!/usr/bin/env bash
# Measures the browser build in Debian's Chromium (headless, a phone-sized
# touch screen): the first frame after load, the studio's frame time while
# the bride is dressed by touch, an idle screen's cost, the page's weight as
# served and its memory, each against its target (web/bench/page_bench.mjs).
# Builds the page first (build-web/); extra arguments go to the script
# (--loads N, --idle SECONDS).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d web/node_modules ] || (cd web && npm ci --ignore-scripts --no-audit --no-fund)
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j4 --target page
exec node web/bench/page_bench.mjs --page build-web/page "$@"
