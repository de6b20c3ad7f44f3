#!/usr/bin/env bash
# Runs every seed of fuzz/corpus/<name>/ once through its harness <build>/bin/fuzz_<name>, and
# fails when any harness is missing, has no seeds, or stops on an input (a crash, a sanitizer
# report or a broken check). Works with the libFuzzer harnesses of a clang build and with the
# replay driver of a gcc build alike. A build folder of the game without the harnesses is
# switched to -DTW_FUZZ=ON and the harnesses are built first, with the folder's own settings
# (compiler, sanitizers, warnings as errors).
#   usage: scripts/replay_fuzz.sh <build folder>
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: $0 <build folder>}
status=0

harnesses=()
for corpus in "$top"/fuzz/corpus/*/; do
  harnesses+=("fuzz_$(basename "$corpus")")
done
missing=0
for h in "${harnesses[@]}"; do
  [ -x "$build/bin/$h" ] || missing=1
done
if [ $missing -eq 1 ] && [ -f "$build/CMakeCache.txt" ]; then
  echo "replay_fuzz: building the harnesses in $build"
  log=$(mktemp)
  if ! { cmake -B "$build" -DTW_FUZZ=ON &&
         cmake --build "$build" --target "${harnesses[@]}" --parallel "$(nproc)"; } >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "replay_fuzz: the harnesses do not build" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
for corpus in "$top"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  harness="$build/bin/fuzz_$name"
  if [ ! -x "$harness" ]; then
    echo "replay_fuzz: no harness $harness (configure the build with -DTW_FUZZ=ON)" >&2
    status=1
    continue
  fi
  seeds=("$corpus"*)
  if [ ! -e "${seeds[0]}" ]; then
    echo "replay_fuzz: no seeds in $corpus" >&2
    status=1
    continue
  fi
  log=$(mktemp)
  if "$harness" "${seeds[@]}" >"$log" 2>&1; then
    echo "replay_fuzz: $name: ${#seeds[@]} inputs passed"
  else
    echo "replay_fuzz: $name FAILED" >&2
    tail -n 60 "$log" >&2
    status=1
  fi
  rm -f "$log"
done
exit $status
