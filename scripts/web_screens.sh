#!/usr/bin/env bash
# Pictures of the game in the browser (the real page in Debian's Chromium,
# headless) on a 20:9 and a 16:9 phone and a 3:4 tablet, into
# docs/screens/browser/ (web/tools/page_screens.mjs). Builds the page first.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d web/node_modules ] || (cd web && npm ci --ignore-scripts --no-audit --no-fund)
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j4 --target page
exec node web/tools/page_screens.mjs --page build-web/page "$@"
