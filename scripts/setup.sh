#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing, then configures and builds.
# Safe to run again: it installs nothing that is there and rebuilds only what changed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TW_BUILD_DIR:-$top/build}

packages=(cmake g++ make pkg-config qt6-base-dev libgl1-mesa-dev libjpeg62-turbo-dev zlib1g-dev
          libsdl2-mixer-dev timgm6mb-soundfont fonts-liberation2 fontconfig
          desktop-file-utils appstream dpkg-dev file qt6-image-formats-plugins xvfb xdotool
          clang libclang-rt-14-dev qt6-base-private-dev dbus at-spi2-core python3-pyatspi
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TW_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
