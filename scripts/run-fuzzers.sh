#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and UBSan, and runs
# them side by side for the given seconds each (default 60), starting from the seed inputs in
# tests/fuzz/corpus. A finding fails the run; the input that caused it is kept in
# build-fuzz/findings/ (replay it with build-fuzz/tests/fuzz/<target> <file>).
#   scripts/run-fuzzers.sh [seconds]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=${1:-60}
build="${KESTRUNE_FUZZ_BUILD_DIR:-$top/build-fuzz}"
targets=(fuzz_settingsfile fuzz_rigctldreply)

"$top/scripts/install-deps.sh" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_FUZZ=ON \
    -DKESTRUNE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# The settings target writes a file at every run: in memory it is not slowed by the disk.
scratch_parent=${TMPDIR:-/tmp}
[ -w /dev/shm ] && scratch_parent=/dev/shm
work=$(mktemp -d "$scratch_parent/kestrune-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings"

pids=()
for target in "${targets[@]}"; do
  corpus="$work/$target"
  mkdir -p "$corpus" "$work/tmp-$target"
  cp "$top/tests/fuzz/corpus/${target#fuzz_}"/* "$corpus/"
  TMPDIR="$work/tmp-$target" "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" "$corpus" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$target: $(grep -m1 -E '^Done [0-9]+ runs' "$work/$target.log"), no finding"
  else
    failed=1
    echo "$target: FINDING" >&2
    tail -n 40 "$work/$target.log" >&2
  fi
done
exit $failed
