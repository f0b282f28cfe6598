#!/usr/bin/env bash
# Nightglow's two commands:
#   ./nightglow.sh run    install what is missing, build, start the program
#   ./nightglow.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
build="$top/build"

# Debian packages the build, the tests and the program need.
packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgtest-dev libbenchmark-dev
  fonts-wine fonts-liberation2
  xvfb xauth openbox tint2 xdotool x11-utils imagemagick
)

say() { printf 'nightglow: %s\n' "$*"; }

install_missing() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { say "need root or sudo to install: ${missing[*]}"; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

build_all() {
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing
    build_all
    if [ ! -x "$build/app/nightglow" ]; then
      say "the program is not built yet: there is no window to start"
      exit 1
    fi
    exec "$build/app/nightglow"
    ;;
  test)
    install_missing
    build_all
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --no-tests=error
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
