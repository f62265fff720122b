#!/usr/bin/env bash
# Installs what is missing, builds Kestrune with its tests and runs them (offscreen).
#   scripts/run-tests.sh             Release build, in build-release/ (the build CI runs the
#                                    tests on and makes the Debian package from)
#   scripts/run-tests.sh --debug     Debug build, in build-tests/
#   scripts/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build;
#                                    any sanitizer report fails the run
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

sanitize=OFF
type=Release
build="$top/build-release"
case "${1:-}" in
  "") ;;
  --debug)
    type=Debug
    build="$top/build-tests"
    ;;
  --sanitize)
    sanitize=ON
    type=Debug
    build="$top/build-sanitize"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp"
    ;;
  *)
    echo "usage: scripts/run-tests.sh [--debug | --sanitize]" >&2
    exit 2
    ;;
esac

"$top/scripts/install-deps.sh"
# Line tables only (-g1): enough for a stack trace with files and lines, and a quicker build.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=$type -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKESTRUNE_SANITIZE=$sanitize >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Three test programs per core: most of their time they wait for rigctld and the rig.
ctest --test-dir "$build" --output-on-failure -j"$((3 * $(nproc)))"
