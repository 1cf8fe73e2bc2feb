#!/bin/bash
# Starts the game and ends it at random moments, many times, and fails on the first run
# that crashes, exits with an error, or makes a sanitizer speak. Run it on a sanitizer
# build: the ASan build of CI, or a ThreadSanitizer one (-DINKLING_TSAN=ON).
# Each run is one of: a headless --frames run; a window (offscreen) --frames run in real
# time, so the background work (music, cloud client) is caught mid-way; a script of random
# taps and waits ending in quit; the same script fed through standard input and cut off;
# a real-time run stopped by SIGTERM at a random moment.
# Usage: scripts/exit-soak.sh BUILD_DIR [SECONDS] [SEED]   (runs until SECONDS have passed)
set -u
build="${1:?usage: scripts/exit-soak.sh BUILD_DIR [SECONDS] [SEED]}"
budget="${2:-60}"
RANDOM="${3:-$$}"
game="$build/inkling"
[ -x "$game" ] || { echo "exit-soak: no $game" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A few taps anywhere on the canvas, with short waits, then quit: it wanders through home,
# play, the quiz and the dialogs as a hasty player would.
random_script() {
    local n=$((RANDOM % 12)) i
    for ((i = 0; i < n; i++)); do
        echo "wait 0.$((RANDOM % 10))$((RANDOM % 10))"
        echo "tap $((RANDOM % 640 - 320)) $((RANDOM % 1200 - 600))"
    done
    echo "wait 0.$((RANDOM % 10))"
    echo "quit"
}

runs=0
start=$(date +%s)
while [ $(($(date +%s) - start)) -lt "$budget" ]; do
    runs=$((runs + 1))
    # Mostly one data folder, so later runs start mid-game; now and then a fresh one.
    [ $((RANDOM % 6)) = 0 ] && rm -rf "$work/data"
    mode=$((RANDOM % 5))
    args=(--data-dir "$work/data" --seed "$RANDOM")
    log="$work/run.log"
    case $mode in
        0) "$game" "${args[@]}" --headless --fixed-step --frames $((RANDOM % 600 + 1)) >"$log" 2>&1 ;;
        1) "$game" "${args[@]}" --frames $((RANDOM % 240 + 1)) >"$log" 2>&1 ;;
        2) random_script >"$work/script.txt"
           "$game" "${args[@]}" --headless --fixed-step --script "$work/script.txt" >"$log" 2>&1 ;;
        3) # Standard input that ends (or quits) while the reader thread waits on it.
           random_script | head -n $((RANDOM % 8 + 1)) | "$game" "${args[@]}" --headless --script - >"$log" 2>&1 ;;
        4) "$game" "${args[@]}" --headless >"$log" 2>&1 &
           pid=$!
           sleep "$((RANDOM % 3)).$((RANDOM % 10))"
           kill -TERM "$pid" 2>/dev/null
           wait "$pid" ;;
    esac
    code=$?
    # A script's failed command is exit 1; a cut-off stdin script never fails that way.
    bad=0
    [ "$code" -ne 0 ] && [ ! \( "$mode" -eq 2 -a "$code" -eq 1 \) ] && bad=1
    # SIGTERM before main installed its handler: the process had not begun.
    [ "$code" -eq 143 ] && [ ! -s "$log" ] && bad=0
    grep -qE 'Sanitizer|runtime error:|terminate called|Assertion|std::system_error' "$log" && bad=1
    if [ "$bad" = 1 ]; then
        echo "exit-soak: run $runs (mode $mode) ended with $code" >&2
        tail -n 60 "$log" >&2
        exit 1
    fi
done
echo "exit-soak: $runs runs in $(($(date +%s) - start)) s, all clean"
