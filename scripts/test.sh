#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test headless.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
cd "${TW_BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --output-on-failure --timeout 600 --parallel "$(nproc)"
