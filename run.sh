#!/usr/bin/env bash
# Sets up, builds and runs Bride Studio on Debian 12.
#   ./run.sh play [bride play options]   build and play the game
#   ./run.sh test                        build and run every test
#   ./run.sh test --sanitize             the same under AddressSanitizer and UBSan
#   ./run.sh bench [benchmark options]   build (Release) and run the benchmarks
# Missing Debian packages are installed first (apt-get as root, sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config
  libsqlite3-dev sqlite3
  nlohmann-json3-dev libsimdjson-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev zlib1g-dev libfontconfig-dev fonts-dejavu-core xvfb xauth
  libgtest-dev libbenchmark-dev libtweeny-dev jq gnuplot-nox
  clang-format clang-14 libclang-rt-14-dev
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "run.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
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
    ;;
  bench)
    install_packages
    build release
    exec build/bride_bench "$@"
    ;;
  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac
