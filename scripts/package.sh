#!/usr/bin/env bash
# Installs what is missing, builds kelvora and makes its Debian packages in build/packages/:
# kelvora-server_<version>_<arch>.deb (the cloud server as a systemd service) and
# kelvora_<version>_<arch>.deb (the app, with its desktop entry and icon).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kelvora kelvora-server
cpack --config build/CPackConfig.cmake -G DEB -B build/packages
ls build/packages/*.deb
