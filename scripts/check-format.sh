#!/usr/bin/env bash
# Fails, naming each file, when a C++ source is not laid out as clang-format (Debian's, with the
# repository's .clang-format) lays it out. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(find src server tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no sources found" >&2
  exit 1
fi
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) && exit 0
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*clang-format.*/\1/p' | sort -u)
if [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2
  echo "check-format: clang-format failed" >&2
  exit 1
fi
echo "check-format: ${#bad[@]} file(s) not formatted as .clang-format says (clang-format -i FILE mends it):" >&2
printf '  %s\n' "${bad[@]}" >&2
exit 1
