#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing kelvora need.
# Only packages that are missing are installed, so a prepared machine is left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-declarative-dev qt6-websockets-dev libgl-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtqml-workerscript
  qml6-module-qtqml-models qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel
  libqt6svg6 fonts-dejavu-core
  libsqlitecpp-dev libsqlite3-dev nlohmann-json3-dev
  libbenchmark-dev wrk
  libxlsxwriter-dev libcups2-dev cups-client cups libqrencode-dev
  python3-openpyxl poppler-utils zbar-tools
  g++-mingw-w64-x86-64-posix
  libboost1.81-dev libboost-program-options1.81-dev libsodium-dev libssl-dev openssl
  libpq-dev postgresql-15
  dpkg-dev systemd desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
