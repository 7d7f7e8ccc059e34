#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent and quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev-tools
  libqt6svg6 libqt6printsupport6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  firebird-dev libfbclient2 firebird3.0-server-core libtommath1 libicu72
  libpcre2-dev libsodium-dev
  fonts-liberation2 fonts-dejavu-core fontconfig
  poppler-utils imagemagick
  breeze-icon-theme
  xvfb xauth x11-utils dbus-x11 xdotool libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
