#!/usr/bin/env bash
# Builds the game (installing what it needs) and starts it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
exec "${TW_BUILD_DIR:-$top/build}/bin/tilewright" "$@"
