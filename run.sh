#!/usr/bin/env bash
# Sets up, builds and runs Bride Studio on Debian 12.
#   ./run.sh play [bride play options]   build and play the game
#   ./run.sh test                        build and run every test
#   ./run.sh test --sanitize             the same under AddressSanitizer and UBSan
#   ./run.sh web [--port N]              build the browser page and serve it on 127.0.0.1
#                [--build-only]          (or only install its toolchain and build it)
#   ./run.sh bench [benchmark options]   build (Release) and run the benchmarks
# Missing Debian packages are installed first (apt-get as root, sudo otherwise).
# `test` also builds and runs the browser build's tests (build-web/) when the
# web toolchain is installed (see WEB_PACKAGES); `web` installs it.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config
  libsqlite3-dev sqlite3
  nlohmann-json3-dev libsimdjson-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev zlib1g-dev libfontconfig-dev fonts-dejavu-core xvfb xauth
  libstb-dev
  libgtest-dev libbenchmark-dev libtweeny-dev jq gnuplot-nox
  clang-format clang-14 libclang-rt-14-dev
)

# The browser build's toolchain (web/CMakeLists.txt): the web compiler, the
# browser its tests drive, the headers it reads, GoogleTest's sources, the
# fonts the page packs; npm brings the pinned rest (web/package.json).
WEB_PACKAGES=(emscripten chromium libstb-dev googletest nlohmann-json3-dev libcli11-dev
  fonts-dejavu-core)

install_packages() {
  local missing=() wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "run.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# Installed: the Debian packages and, once, the pinned npm packages (README).
# A fresh clone without web/node_modules (CI's) leaves the web tests out.
web_toolchain_installed() {
  [ -d web/node_modules ] && command -v npm >/dev/null || return 1
  for p in "${WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || return 1
  done
}

# The pinned npm packages, installed again only when the lock file changed;
# their install scripts never run.
install_web_modules() {
  if ! cmp -s web/package-lock.json web/node_modules/.bride-installed-lock; then
    (cd web && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
    cp web/package-lock.json web/node_modules/.bride-installed-lock
  fi
}

build_web() {
  install_web_modules
  emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-web -j "$(nproc)"
}

# Configures and builds one of CMakePresets.json's presets (release builds into
# build/, sanitize into build-sanitize/).
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    install_packages
    build release
    exec build/bride play "$@"
    ;;
  test)
    install_packages
    preset=release
    [ "${1:-}" = "--sanitize" ] && preset=sanitize
    build "$preset"
    ctest --preset "$preset" -j "$(nproc)"
    if [ "$preset" = release ] && web_toolchain_installed; then
      build_web
      ctest --test-dir build-web -j "$(nproc)" --output-on-failure
    fi
    ;;
  web)
    port=8080 build_only=0
    while [ $# -gt 0 ]; do
      case "$1" in
        --port) port=${2:-}; shift 2 || shift ;;
        --port=*) port=${1#--port=}; shift ;;
        --build-only) build_only=1; shift ;;
        *) echo "run.sh web: unknown option $1 (it takes --port N or --build-only)" >&2; exit 2 ;;
      esac
    done
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
      echo "run.sh web: --port takes a number from 1 to 65535" >&2
      exit 2
    fi
    install_packages "${WEB_PACKAGES[@]}"
    # Debian's node comes without npm (another node may bring its own).
    command -v npm >/dev/null || install_packages npm
    build_web
    # CI: the toolchain installed and the page built, so `test` runs the web tests too.
    [ "$build_only" = 1 ] && exit 0
    exec node web/serve.js build-web/page "$port"
    ;;
  bench)
    install_packages
    build release
    exec build/bride_bench "$@"
    ;;
  *)
    sed -n '2,11p' "$0"
    exit 2
    ;;
esac
