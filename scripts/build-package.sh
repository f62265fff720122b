#!/usr/bin/env bash
# Builds the Debian package and prints its path, kestrune_<version>-1_<arch>.deb. The
# desktop entry and the AppStream metadata are validated first.
#   scripts/build-package.sh             from a Release build of the two programs, in
#                                        build-package/
#   scripts/build-package.sh --from DIR  from the programs of the Release build in DIR (CI
#                                        packages the Release build its tests ran on)
# Install it with: sudo apt-get install ./build-package/kestrune_*.deb
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRUNE_PACKAGE_BUILD_DIR:-$top/build-package}"

"$top/scripts/install-deps.sh" dpkg-dev desktop-file-utils appstream
desktop-file-validate "$top/packaging/org.kestrune.Kestrune.desktop"
appstreamcli validate --no-net "$top/packaging/org.kestrune.Kestrune.metainfo.xml" >/dev/null

if [ "${1:-}" = "--from" ]; then
  build="$(cd "$2" && pwd)"
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  sanitize=$(sed -n 's/^KESTRUNE_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
  if [ "$type" != Release ] || [ "$sanitize" = ON ]; then
    echo "build-package: $build is a ${type:-default} build${sanitize:+ (sanitizers $sanitize)}, not a plain Release build" >&2
    exit 1
  fi
else
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target kestrune kestrune-rigsim
rm -f "$build"/kestrune_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kestrune_*.deb
