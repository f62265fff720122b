#!/usr/bin/env bash
# Fails when a source file includes a folder its layer may not depend on. Includes point one
# way: app/ -> display/, tuning/, power/ -> settings/, riglink/ -> platform/; the rig server
# sits on riglink/ and platform/; the simulated rig stands alone.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A allowed=(
  [platform]="platform"
  [riglink]="riglink platform"
  [settings]="settings platform"
  [display]="display settings riglink platform"
  [tuning]="tuning settings riglink platform"
  [power]="power settings riglink platform"
  [rigserver]="rigserver riglink platform"
  [rigsim]="rigsim"
  [app]="app display tuning power settings riglink rigserver platform"
)

status=0
for layer in "${!allowed[@]}"; do
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    case " ${allowed[$layer]} " in
      *" $target "*) ;;
      *) echo "$file:$line: $layer/ may not include $target/"; status=1 ;;
    esac
  done < <(git grep -n -E '^#include "[a-z]+/' -- "$layer/" || true)
done
[ $status -eq 0 ] && echo "check-layers: includes point one way"
exit $status
