#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources and the Windows-only sources, builds
# kelvora and runs every test (a filter that matches none fails).
# Usage: scripts/test.sh [default|sanitize] [ctest options, such as -R tst_orders]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
./scripts/install-deps.sh
./scripts/check-format.sh
./scripts/check-windows.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j2 --no-tests=error "$@"
