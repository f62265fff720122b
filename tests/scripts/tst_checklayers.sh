#!/usr/bin/env bash
# The layering check itself: it passes a tree whose includes point one way, and fails, naming
# the file, the line and the layer, on each include that points the wrong way.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# Writes a file of the tree with the given includes.
file() {
  local path=$1
  shift
  mkdir -p "$tree/$(dirname "$path")"
  : >"$tree/$path"
  for include in "$@"; do
    printf '#include "%s"\n' "$include" >>"$tree/$path"
  done
}

# expect PASS|FAIL [the line the check must print]
expect() {
  local want=$1 line=${2:-} output status
  output=$(bash "$check" "$tree" 2>&1)
  status=$?
  if [ "$want" = PASS ] && [ $status -ne 0 ]; then
    echo "FAIL: a clean tree was refused: $output"
    failures=$((failures + 1))
  elif [ "$want" = FAIL ] && { [ $status -eq 0 ] || ! grep -qxF -- "$line" <<<"$output"; }; then
    echo "FAIL: expected '$line', got (status $status): $output"
    failures=$((failures + 1))
  else
    echo "PASS: $want ${line:-(clean tree)}"
  fi
}

reset() {
  rm -rf "${tree:?}"/*
  file rigserver/protocol/RigCache.h "riglink/Vfo.h"
  file rigserver/drivers/KenwoodCatDriver.cpp "rigserver/drivers/KenwoodCatDriver.h" "rigserver/protocol/RigCache.h"
  file rigserver/server/RigctldServer.cpp "rigserver/drivers/RigDriverFactory.h" "rigserver/connection/RigctldConnection.h"
  file rigserver/window/RigServerDialog.cpp "rigserver/server/RigServerSettings.h" "rigserver/connection/SerialDevices.h"
  file app/TForm1.cpp "rigserver/window/RigServerDialog.h" "display/ReadoutText.h"
  file display/ReadoutText.cpp "settings/RigSettings.h"
}

reset
expect PASS

reset
file rigserver/drivers/HamlibDriver.cpp "rigserver/protocol/RigCache.h" "rigserver/window/RigServerDialog.h"
expect FAIL "rigserver/drivers/HamlibDriver.cpp:2: rigserver/drivers/ may not include rigserver/window/"

reset
file rigserver/drivers/HamlibDriver.cpp "rigserver/connection/RigProcesses.h"
expect FAIL "rigserver/drivers/HamlibDriver.cpp:1: rigserver/drivers/ may not include rigserver/connection/"

reset
file rigserver/window/RigServerDialog.h "rigserver/drivers/RigModels.h"
expect FAIL "rigserver/window/RigServerDialog.h:1: rigserver/window/ may not include rigserver/drivers/"

reset
file rigserver/protocol/RigCache.cpp "rigserver/server/RigctldServer.h"
expect FAIL "rigserver/protocol/RigCache.cpp:1: rigserver/protocol/ may not include rigserver/server/"

reset
file display/ReadoutText.cpp "app/TForm1.h"
expect FAIL "display/ReadoutText.cpp:1: display/ may not include app/"

reset
file rigserver/Loose.cpp "rigserver/protocol/RigCache.h"
expect FAIL "rigserver/Loose.cpp: rigserver/ holds its code in the folders of its roles, not here"

exit $((failures > 0))
