#!/usr/bin/env bash
# Start-up benchmark: how long the game takes from launch until its main window is mapped, against
# an empty Qt main window with a menu bar and a status bar (bench_empty_window) measured the same
# way in the same run. Fails when the game's median is more than LIMIT times the empty window's.
#
#   bench/startup.sh [--rounds N] [--limit X] [--timeout SECONDS]
#                    [--game PROGRAM] [--baseline PROGRAM]
#
# The programs default to tilewright and bench_empty_window in ${TW_BUILD_DIR:-build}/bin.
# Without a DISPLAY it runs its own Xvfb. Both programs get the same environment, with HOME and
# the XDG folders in a temporary folder, so the user's settings are never read or written.
# SDL_AUDIODRIVER and the rest of the caller's environment are passed through unchanged.
# Exit status: 0 within the limit, 1 over it, 2 when it could not measure.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${TW_BUILD_DIR:-$top/build}/bin
game=$bin/tilewright
baseline=$bin/bench_empty_window
rounds=10
limit=1.5
timeout=20

usage() { sed -n '5,6p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,3\}//'; }
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "--rounds needs a positive whole number" >&2; exit 2; }
for prog in "$game" "$baseline"; do
  [ -x "$prog" ] || { echo "not found or not executable: $prog (build it first)" >&2; exit 2; }
done
for tool in xdotool sleep; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xdotool)" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -z "$app_pid" ] || { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; } || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 2; }
  # -displayfd lets the server pick a free display and tell us which; -noreset keeps it from
  # refusing connections while it resets after each program closes.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 2; }
    sleep 0.05
  done
  [ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
  export DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")
fi

mkdir -p "$tmp/home/.config" "$tmp/home/.local/share" "$tmp/home/.cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
       XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb

# Sets elapsed to the milliseconds from launch until a window of the new process is viewable.
# Polling costs a few milliseconds per look, the same for both programs. The clock is bash's own
# EPOCHREALTIME, in microseconds once its decimal point is dropped, so reading it starts nothing.
elapsed=
measure() {
  local prog=$1 start now
  start=${EPOCHREALTIME//[!0-9]/}
  "$prog" >>"$tmp/programs.log" 2>&1 &
  app_pid=$!
  while ! xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "$prog exited without showing a window; its output:" >&2
      tail -n 20 "$tmp/programs.log" >&2
      app_pid=
      return 1
    fi
    now=${EPOCHREALTIME//[!0-9]/}
    if [ $(((now - start) / 1000000)) -ge "$timeout" ]; then
      echo "$prog showed no window within $timeout s" >&2
      return 1
    fi
    sleep 0.002
  done
  now=${EPOCHREALTIME//[!0-9]/}
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  elapsed=$(awk -v us=$((now - start)) 'BEGIN { printf "%.1f", us / 1e3 }')
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One launch of each first, not counted: it fills the disk cache for both.
measure "$game" || exit 2
measure "$baseline" || exit 2

game_times=()
baseline_times=()
printf '%-6s %12s %12s\n' round "game ms" "empty ms"
for ((i = 1; i <= rounds; i++)); do
  # Alternate which goes first, so neither always runs right after the other.
  if ((i % 2)); then
    measure "$game" || exit 2; g=$elapsed
    measure "$baseline" || exit 2; b=$elapsed
  else
    measure "$baseline" || exit 2; b=$elapsed
    measure "$game" || exit 2; g=$elapsed
  fi
  game_times+=("$g")
  baseline_times+=("$b")
  printf '%-6s %12s %12s\n' "$i" "$g" "$b"
done

game_median=$(printf '%s\n' "${game_times[@]}" | median)
baseline_median=$(printf '%s\n' "${baseline_times[@]}" | median)
ratio=$(awk -v g="$game_median" -v b="$baseline_median" 'BEGIN { printf "%.2f", g / b }')
echo "median: game $game_median ms ($(basename "$game")), empty window $baseline_median ms ($(basename "$baseline"))"
if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
  echo "ratio $ratio: over the limit of $limit"
  exit 1
fi
echo "ratio $ratio: within the limit of $limit"
