#!/usr/bin/env bash
# Runs the tests that start rigctld or the simulated rig (CTest label "rig") again while two
# busy processes per core compete for the machine: waits in those tests must hold on a
# loaded machine, not only on an idle one.
#   scripts/run-rig-tests-busy.sh [build folder]   (default build-release, already built)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$top/build-release}"
cores=$(nproc)

busy=()
end_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait "${busy[@]}" 2>/dev/null || true
}
trap end_busy EXIT
for _ in $(seq $((2 * cores))); do
  # Each ends by itself after 20 minutes should this script be killed before its trap runs.
  timeout 1200 sh -c 'while :; do :; done' &
  busy+=($!)
done

export QT_QPA_PLATFORM=offscreen
# As many test programs side by side as scripts/run-tests.sh runs.
ctest --test-dir "$build" -L rig --output-on-failure -j"$((3 * cores))"
