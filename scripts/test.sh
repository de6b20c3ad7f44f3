#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test headless, twice: once as the
# game is built, once under AddressSanitizer and UndefinedBehaviorSanitizer. Then the fuzz
# corpora are replayed through their harnesses under the sanitizers. Warnings are errors under CI.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TW_BUILD_DIR:-$top/build}
asan_build=${TW_ASAN_BUILD_DIR:-$top/build-asan}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

TW_CMAKE_ARGS="-DTW_WERROR=$werror" "$top/scripts/setup.sh"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
echo "== Tests"
(cd "$build" && ctest --output-on-failure --timeout 900 --parallel "$(nproc)")

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$top" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON -DTW_WERROR="$werror" \
  ${TW_CMAKE_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$TW_CMAKE_LAUNCHER} >/dev/null
cmake --build "$asan_build" --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
(cd "$asan_build" && ctest --output-on-failure --timeout 1800 --parallel "$(nproc)")

if [ -x "$top/scripts/replay_fuzz.sh" ]; then
  echo "== Fuzz corpora"
  bash "$top/scripts/replay_fuzz.sh" "$asan_build"
fi
