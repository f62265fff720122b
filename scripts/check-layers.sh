#!/usr/bin/env bash
# Fails when a source file includes a folder its layer may not depend on. Includes point one
# way: app/ -> display/, tuning/, power/ -> settings/, riglink/ -> platform/; the rig server
# sits on riglink/ and platform/, and inside it the server -> drivers, power, connection ->
# protocol, with its settings window beside the server; the simulated rig stands alone.
#   scripts/check-layers.sh            checks the files git knows in this checkout
#   scripts/check-layers.sh DIR        checks the tree under DIR instead (the check's own test)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

# A layer is a top folder, or a folder inside rigserver/ (rigserver/drivers and so on).
declare -A allowed=(
  [platform]="platform"
  [riglink]="riglink platform"
  [settings]="settings platform"
  [display]="display settings riglink platform"
  [tuning]="tuning settings riglink platform"
  [power]="power settings riglink platform"
  [rigserver/protocol]="rigserver/protocol riglink platform"
  [rigserver/connection]="rigserver/connection rigserver/protocol riglink platform"
  [rigserver/drivers]="rigserver/drivers rigserver/protocol riglink platform"
  [rigserver/power]="rigserver/power rigserver/protocol riglink platform"
  [rigserver/server]="rigserver/server rigserver/connection rigserver/drivers rigserver/power rigserver/protocol riglink platform"
  [rigserver/window]="rigserver/window rigserver/server rigserver/connection rigserver/protocol riglink platform"
  [rigsim]="rigsim"
  [app]="app display tuning power settings riglink rigserver/protocol rigserver/connection rigserver/drivers rigserver/power rigserver/server rigserver/window platform"
)

# The layer of a path such as rigserver/drivers/RigDriver.h or app/TForm1.h.
layer_of() {
  case $1 in
    rigserver/*/*) echo "${1%/*}" | cut -d/ -f1-2 ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ -z "${1:-}" ]; then
    git ls-files -- '*.h' '*.cpp'
  else
    find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##'
  fi
}

status=0
while read -r file; do
  layer=$(layer_of "$file")
  if [ -n "$layer" ] && [ -z "${allowed[$layer]+set}" ] && [[ $layer == rigserver* ]]; then
    echo "$file: rigserver/ holds its code in the folders of its roles, not here"
    status=1
    continue
  fi
  [ -n "$layer" ] && [ -n "${allowed[$layer]+set}" ] || continue
  while IFS=: read -r line include; do
    target=${include#*\"}
    target=${target%\"*}
    target_layer=$(layer_of "$target")
    [ -n "$target_layer" ] || continue
    case " ${allowed[$layer]} " in
      *" $target_layer "*) ;;
      *)
        echo "$file:$line: $layer/ may not include $target_layer/"
        status=1
        ;;
    esac
  done < <(grep -n -E '^#include "[a-z]+/' "$file" | sed -E 's/^([0-9]+):#include /\1:/' || true)
done < <(list_files "${1:-}")
[ $status -eq 0 ] && echo "check-layers: includes point one way"
exit $status
