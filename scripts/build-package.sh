#!/usr/bin/env bash
# Builds the Debian package from a Release build of the two programs and prints its path:
# build-package/kestrune_<version>-1_<arch>.deb. The desktop entry and the AppStream
# metadata are validated first. Install it with: sudo apt-get install ./build-package/kestrune_*.deb
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRUNE_PACKAGE_BUILD_DIR:-$top/build-package}"

"$top/scripts/install-deps.sh" dpkg-dev desktop-file-utils appstream
desktop-file-validate "$top/packaging/org.kestrune.Kestrune.desktop"
appstreamcli validate --no-net "$top/packaging/org.kestrune.Kestrune.metainfo.xml" >/dev/null

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kestrune_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kestrune_*.deb
