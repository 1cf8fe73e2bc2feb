#!/bin/sh
# The executable end to end, offscreen: a screenshot after N frames, a scripted dump,
# and a bad option and a bad script line refused with exit code 2.
set -u
BIN="$1"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; exit 1; }

"$BIN" --data-dir "$TMP/data" --fixed-step --frames 60 --screenshot "$TMP/shot.png" >/dev/null 2>&1 || fail "--frames/--screenshot exited $?"
[ -s "$TMP/shot.png" ] || fail "no screenshot written"
head -c 8 "$TMP/shot.png" | od -An -c | grep -q "P   N   G" || fail "screenshot is not a PNG"

out=$(printf 'wait 0.5\ndump -\nquit\n' | "$BIN" --data-dir "$TMP/data" --fixed-step --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "--script - exited $code"
echo "$out" | head -1 | grep -qx ok || fail "wait did not answer ok: $out"
echo "$out" | sed -n 2p | grep -q '"name":"Root"' || fail "dump - did not print the tree"

"$BIN" --data-dir "$TMP/data" --seed banana >/dev/null 2>&1
[ $? -eq 2 ] || fail "bad option did not exit 2"
printf 'tap 1\n' > "$TMP/bad.txt"
msg=$("$BIN" --data-dir "$TMP/data" --fixed-step --script "$TMP/bad.txt" 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "bad script line did not exit 2"
echo "$msg" | grep -q "line 1" || fail "bad script message does not name the line: $msg"
echo "smoke ok"
