#!/usr/bin/env bash
# Installs what is missing, builds Kestrune and runs the panel, with the options given (such
# as --trace FILE). With no rig configured it starts rigctld on the built-in simulated
# transceiver, so it works with no radio attached.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRUNE_BUILD_DIR:-$top/build}"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kestrune kestrune-rigsim
# The settings file lives beside the program, in the build folder.
cd "$build/app"
exec ./kestrune "$@"
