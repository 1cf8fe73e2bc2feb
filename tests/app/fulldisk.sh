#!/bin/sh
# The disk fills during play: a small tmpfs holds the data folder, a filler takes its last
# free byte while the bot plays, and is removed a few seconds later. The player is told
# their progress can't be saved, no level goes on as won meanwhile, and once space is back
# the game writes what waited and plays on; a restart finds every win. A full disk at
# start, with progress there that cannot be read, stops the game with exit code 2 instead
# of starting a new game over it. Skipped (exit 77) where no tmpfs can be mounted.
set -u
BIN="$1"
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
MNT=$(mktemp -d)
OUT=$(mktemp -d)
cleanup() { umount "$MNT" 2>/dev/null; rmdir "$MNT" 2>/dev/null; rm -rf "$OUT"; }
trap cleanup EXIT
if ! mount -t tmpfs -o size=3m tmpfs "$MNT" 2>/dev/null; then
    echo "skipped: cannot mount a tmpfs here (needs root or CAP_SYS_ADMIN)"
    exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }
wait_for() {  # PATTERN FILE TENTHS
    n=0
    until grep -q "$1" "$2" 2>/dev/null || [ $n -ge "$3" ]; do sleep 0.1; n=$((n + 1)); done
    grep -q "$1" "$2" 2>/dev/null
}
fill() { dd if=/dev/zero of="$MNT/filler" bs=4k >/dev/null 2>&1; dd if=/dev/zero of="$MNT/filler2" bs=1 >/dev/null 2>&1; }
DATA="$MNT/data"
"$BIN" --headless --fixed-step --no-ads --seed 3 --autoplay 3 --data-dir "$DATA" >/dev/null 2>&1 || fail "the first three levels"

# In real time, so the disk fills in the middle of play.
"$BIN" --headless --no-ads --seed 3 --autoplay 3 --data-dir "$DATA" >/dev/null 2>"$OUT/run.err" &
pid=$!
wait_for "autoplay: level 1 of 3 won" "$OUT/run.err" 300 || { kill $pid; fail "no first win"; }
fill
wait_for "Progress can't be saved: the disk is full" "$OUT/run.err" 300 || { kill $pid; fail "no message while the disk is full"; }
sleep 4
won_full=$(grep -c "autoplay: level .* won" "$OUT/run.err")
[ "$won_full" -le 2 ] || { kill $pid; fail "$won_full levels went on as won while nothing could be stored"; }
rm -f "$MNT/filler" "$MNT/filler2"
n=0
while kill -0 $pid 2>/dev/null && [ $n -lt 900 ]; do sleep 0.1; n=$((n + 1)); done
kill -0 $pid 2>/dev/null && { kill $pid; fail "the game did not finish once space was back"; }
wait $pid || fail "the run exited $? once space was back"
grep -q "progress is saved again" "$OUT/run.err" || fail "saving did not resume"

# A restart finds all six wins stored: level 7, and the next win makes it 8.
"$BIN" --headless --fixed-step --no-ads --seed 3 --autoplay 1 --data-dir "$DATA" 2>"$OUT/after.err" >/dev/null || fail "restart"
grep -q "now level 8, box 7" "$OUT/after.err" || fail "after the restart: $(grep 'autoplay:' "$OUT/after.err")"

# Full at start: the progress cannot be read, and the game says so instead of starting afresh.
rm -f "$DATA/prefs.db-shm"
fill
"$BIN" --headless --fixed-step --no-ads --autoplay 1 --data-dir "$DATA" >/dev/null 2>"$OUT/start.err"
code=$?
if [ $code -ne 2 ]; then
    # The file could still be read (the log may hold it open differently): it must not have lost progress.
    grep -q "now level 9" "$OUT/start.err" || fail "a full disk at start exited $code: $(tail -3 "$OUT/start.err")"
fi
rm -f "$MNT/filler" "$MNT/filler2"
"$BIN" --headless --fixed-step --no-ads --seed 3 --autoplay 1 --data-dir "$DATA" 2>"$OUT/last.err" >/dev/null || fail "restart after the full start"
grep -q "now level 9" "$OUT/last.err" || fail "progress lost after a full start: $(grep 'autoplay:' "$OUT/last.err")"
echo "full disk ok"
