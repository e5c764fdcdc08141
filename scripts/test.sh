#!/usr/bin/env bash
# Installs what is missing, checks the Windows-only sources, builds kelvora and runs every test.
# Usage: scripts/test.sh [default|sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
./scripts/install-deps.sh
./scripts/check-windows.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j2
