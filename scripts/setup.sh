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
  firebird3.0-server firebird3.0-utils
  libpcre2-dev libsodium-dev libxlsxwriter-dev libminizip-dev zlib1g-dev python3-openpyxl
  fonts-liberation2 fonts-dejavu-core fontconfig
  poppler-utils imagemagick clang-format
  clang-14 libclang-rt-14-dev
  breeze-icon-theme
  xvfb xauth x11-utils dbus-x11 xdotool openbox libxcb1-dev
  at-spi2-core python3-pyatspi
  qt6-translations-l10n
  desktop-file-utils appstream lintian debootstrap
  vde-switch vde-wirefilter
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
# The Firebird server package would start its system service; the tests run
# their own private server (scripts/fbserver.sh), so the install must not.
# A policy-rc.d that refuses (see invoke-rc.d(8)) is laid for the install only.
policy=""
if [ ! -e /usr/sbin/policy-rc.d ]; then
  policy=/usr/sbin/policy-rc.d
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  trap '$SUDO rm -f "$policy"' EXIT
fi
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# Nor is it to start at boot: its program is all the tests use. A machine
# that is to serve the desks turns it on with `systemctl enable --now
# firebird3.0` (README, "Several desks on one server").
if [[ " ${missing[*]} " == *" firebird3.0-server "* ]]; then
  if command -v systemctl >/dev/null; then
    $SUDO systemctl disable firebird3.0.service >/dev/null 2>&1 || true
    if [ -d /run/systemd/system ]; then $SUDO systemctl stop firebird3.0.service || true; fi
  elif command -v deb-systemd-helper >/dev/null; then
    $SUDO deb-systemd-helper disable firebird3.0.service >/dev/null 2>&1 || true
  fi
  if [ -x /etc/init.d/firebird3.0 ] && command -v update-rc.d >/dev/null; then
    $SUDO update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
  fi
fi
