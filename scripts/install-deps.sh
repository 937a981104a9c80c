#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its benchmarks need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libbullet-dev libsdl2-dev libepoxy-dev libglm-dev nlohmann-json3-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei libstb-dev
  libopenal-dev libsndfile1-dev libsqlite3-dev sqlite3 libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libode-dev
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgles2 xvfb xauth libimgui-dev libpolyclipping-dev python3
)

# `install-deps.sh fuzz`: also the compiler of the fuzzing build (make fuzz).
if [ "${1:-}" = fuzz ]; then packages+=(clang); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
