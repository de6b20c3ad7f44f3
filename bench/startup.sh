#!/usr/bin/env bash
# Start-up benchmark: how long the game takes from launch until its main window is mapped, against
# an empty Qt main window with a menu bar and a status bar (bench_empty_window) and, when it is
# installed, another sliding puzzle, sgt-fifteen (apt-get install sgt-puzzles), all measured the
# same way in the same rounds. Then, in a few more launches of each, the peak memory (VmHWM) of
# the process 1.5 s after its window mapped. Fails when the game's median time is more than LIMIT
# times the empty window's, when the game is slower than the other puzzle in any round, or when
# the game's median peak memory is more than MEMORY_LIMIT times the empty window's. Every launch
# shares one fresh home: the first of each, not timed, is a first run (no settings, no cache),
# whose peak memory is shown too.
#
#   bench/startup.sh [--rounds N] [--limit X] [--memory-rounds N] [--memory-limit X]
#                    [--timeout SECONDS]
#                    [--game PROGRAM] [--baseline PROGRAM] [--yardstick PROGRAM | --no-yardstick]
#
# The programs default to tilewright and bench_empty_window in ${TW_BUILD_DIR:-build}/bin and
# /usr/games/sgt-fifteen (skipped when it is not there).
# Without a DISPLAY it runs its own Xvfb. Both programs get the same environment, with HOME and
# the XDG folders in a temporary folder, so the user's settings are never read or written.
# SDL_AUDIODRIVER and the rest of the caller's environment are passed through unchanged.
# Exit status: 0 within the limit, 1 over it, 2 when it could not measure.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${TW_BUILD_DIR:-$top/build}/bin
game=$bin/tilewright
baseline=$bin/bench_empty_window
yardstick=/usr/games/sgt-fifteen
rounds=10
limit=1.1
memory_rounds=3
memory_limit=1.3
timeout=20

usage() { sed -n '12,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,3\}//'; }
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --memory-rounds) memory_rounds=$2; shift 2 ;;
    --memory-limit) memory_limit=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --yardstick) yardstick=$2; shift 2 ;;
    --no-yardstick) yardstick=; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "--rounds needs a positive whole number" >&2; exit 2; }
[[ $memory_rounds =~ ^[0-9]+$ ]] || { echo "--memory-rounds needs a whole number" >&2; exit 2; }
for prog in "$game" "$baseline"; do
  [ -x "$prog" ] || { echo "not found or not executable: $prog (build it first)" >&2; exit 2; }
done
if [ -n "$yardstick" ] && [ ! -x "$yardstick" ]; then
  echo "no $yardstick (apt-get install sgt-puzzles): measuring without it" >&2
  yardstick=
fi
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
  if [ -n "${measure_memory:-}" ]; then
    # Whatever the program does in its first moments on screen counts: the peak, 1.5 s on.
    sleep 1.5
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || true)
    [ -n "$peak_kb" ] || { echo "$prog ended before its memory was read" >&2; app_pid=; return 1; }
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  elapsed=$(awk -v us=$((now - start)) 'BEGIN { printf "%.1f", us / 1e3 }')
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

programs=("$game" "$baseline")
names=(game empty)
[ -z "$yardstick" ] || { programs+=("$yardstick"); names+=("$(basename "$yardstick")"); }
count=${#programs[@]}

# One launch of each first, not counted in the times: it fills the disk cache for all. It is the
# first run in this home, whose peak memory is shown.
measure_memory=1
line="first run, peak memory 1.5 s after the window mapped:"
for ((i = 0; i < count; i++)); do
  measure "${programs[$i]}" || exit 2
  line+=" ${names[$i]} $(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }') MB"
done
echo "$line"
measure_memory=

declare -a times # times[i * rounds + r]: program i in round r
printf '%-6s' round; for name in "${names[@]}"; do printf ' %14s' "$name ms"; done; echo
slower=0
for ((r = 0; r < rounds; r++)); do
  # Each round starts with the next program, so none always runs right after another.
  for ((k = 0; k < count; k++)); do
    i=$(((r + k) % count))
    measure "${programs[$i]}" || exit 2
    times[i * rounds + r]=$elapsed
  done
  printf '%-6s' $((r + 1)); for ((i = 0; i < count; i++)); do printf ' %14s' "${times[i * rounds + r]}"; done
  if [ -n "$yardstick" ] && awk -v g="${times[r]}" -v y="${times[2 * rounds + r]}" 'BEGIN { exit !(g >= y) }'; then
    slower=$((slower + 1))
    printf '   game not faster than %s' "${names[2]}"
  fi
  echo
done

medians=()
for ((i = 0; i < count; i++)); do
  medians+=("$(printf '%s\n' "${times[@]:i * rounds:rounds}" | median)")
done
game_median=${medians[0]}
baseline_median=${medians[1]}
ratio=$(awk -v g="$game_median" -v b="$baseline_median" 'BEGIN { printf "%.2f", g / b }')
echo "median: game $game_median ms ($(basename "$game")), empty window $baseline_median ms ($(basename "$baseline"))${yardstick:+, ${names[2]} ${medians[2]} ms}"
# The best round of each shows the cost with the least interference from the rest of the machine.
bests=()
for ((i = 0; i < count; i++)); do
  bests+=("$(printf '%s\n' "${times[@]:i * rounds:rounds}" | sort -n | head -n 1)")
done
echo "best:   game ${bests[0]} ms, empty window ${bests[1]} ms${yardstick:+, ${names[2]} ${bests[2]} ms}"
status=0
if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
  echo "ratio $ratio: over the limit of $limit"
  status=1
else
  echo "ratio $ratio: within the limit of $limit"
fi
if [ "$memory_rounds" -gt 0 ]; then
  measure_memory=1
  declare -a peaks # peaks[i * memory_rounds + r], in kB
  for ((r = 0; r < memory_rounds; r++)); do
    for ((i = 0; i < count; i++)); do
      measure "${programs[$i]}" || exit 2
      peaks[i * memory_rounds + r]=$peak_kb
    done
  done
  line="peak memory 1.5 s after the window mapped (median of $memory_rounds):"
  for ((i = 0; i < count; i++)); do
    mb=$(printf '%s\n' "${peaks[@]:i * memory_rounds:memory_rounds}" | median | awk '{ printf "%.1f", $1 / 1024 }')
    line+=" ${names[$i]} $mb MB"
    [ "$i" -eq 0 ] && game_mb=$mb
    [ "$i" -eq 1 ] && baseline_mb=$mb
  done
  echo "$line"
  memory_ratio=$(awk -v g="$game_mb" -v b="$baseline_mb" 'BEGIN { printf "%.2f", g / b }')
  if awk -v r="$memory_ratio" -v l="$memory_limit" 'BEGIN { exit !(r > l) }'; then
    echo "memory ratio $memory_ratio: over the limit of $memory_limit"
    status=1
  else
    echo "memory ratio $memory_ratio: within the limit of $memory_limit"
  fi
fi
if [ -n "$yardstick" ]; then
  if [ "$slower" -gt 0 ]; then
    echo "the game was not faster than ${names[2]} in $slower of $rounds rounds"
    status=1
  else
    echo "the game was faster than ${names[2]} in every round"
  fi
fi
exit $status
