#!/usr/bin/env bash
# Remakes the seed corpora under fuzz/corpus/ from fuzz/make_fuzz_corpora.cpp; seeds added by
# hand stay. The seeds are committed: run this after changing the maker, then commit the change.
#   usage: scripts/make_fuzz_corpora.sh [build folder for the maker]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build-corpora}
cmake -S "$top/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target make_fuzz_corpora
"$build/bin/make_fuzz_corpora" "$top/fuzz/corpus"
find "$top/fuzz/corpus" -type f | sort | sed "s|$top/||"
