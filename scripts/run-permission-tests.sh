#!/usr/bin/env bash
# The settings tests skip their folder-permission cases when they run as root, as root
# ignores folder permissions (read-only folders, an installed program's folder). Run as root
# after scripts/run-tests.sh, this runs those test programs again as a normal user (default
# kestrune-check, made when missing), so that every case runs.
#   scripts/run-permission-tests.sh [build folder] [user]   (default build-release)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$top/build-release}" && pwd)"
user=${2:-kestrune-check}
programs=("$build/tests/platform/tst_profilefile" "$build/tests/settings/tst_settingsfile")

[ "$(id -u)" -eq 0 ] || {
  echo "run-permission-tests: not root: scripts/run-tests.sh already ran every case" >&2
  exit 0
}
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
# A copy the user can reach; the folder stays root's, like an installed program's.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
chmod 755 "$copy"
cp "${programs[@]}" "$copy/"
home=$(getent passwd "$user" | cut -d: -f6)
for program in "${programs[@]}"; do
  runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
    "$copy/$(basename "$program")" -silent
done
