#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it (the house style in
# .clang-format). Run "scripts/check-format.sh --fix" to reformat the files in place.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (Debian package clang-format)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror --style=file "${files[@]}"
echo "check-format: ${#files[@]} files follow .clang-format"
