#!/usr/bin/env bash
# Compiles the Windows-only sources for Windows, syntax only, with Debian's mingw-w64 compiler
# against its Windows headers and the Qt headers. Everything else is built and tested on Linux,
# so without this nothing would notice a mistake in the code that only Windows builds.
#
# The Qt headers are the Linux ones (Debian has no Qt for Windows). They serve for a syntax
# check: Qt decides its platform from the compiler (_WIN32 gives Q_OS_WIN), so the Windows
# branches are the ones compiled, and the sources use nothing that differs by Qt's build options.
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=x86_64-w64-mingw32-g++-posix
qt=$(pkg-config --variable=includedir Qt6Core)

# The sources that include the Windows headers, or have a branch that only Windows compiles.
mapfile -t files < <(grep -rlE --include='*.cpp' '#include <windows\.h>|Q_OS_WIN' src | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-windows: no Windows-only sources found" >&2
  exit 1
fi

# The definitions Qt gives a program built with mingw-w64.
flags=(
  -std=c++20 -fsyntax-only -Wall -Wextra -Werror
  -DUNICODE -D_UNICODE -DWIN32 -DWIN64 -DMINGW_HAS_SECURE_API=1
  -DQT_CORE_LIB -DQT_CONCURRENT_LIB -DQT_NO_DEBUG
  -Isrc -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtConcurrent"
)
for f in "${files[@]}"; do
  "$cxx" "${flags[@]}" "$f"
done
echo "check-windows: ${#files[@]} Windows sources compile (${files[*]})"
