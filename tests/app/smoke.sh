#!/bin/sh
# The executable end to end, offscreen: a screenshot after N frames, a scripted dump,
# a bad option and a bad script line refused with exit code 2, start-up conditions the
# game cannot play under (exit code 2), stop signals, and a failed script command.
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
# Start-up conditions the game cannot play under: a message and exit code 2.
: > "$TMP/file"
msg=$("$BIN" --headless --data-dir "$TMP/file" --autoplay 1 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "a data folder that is a file did not exit 2"
echo "$msg" | grep -q "data folder" || fail "no message for a data folder that is a file: $msg"
ASSETS=$(dirname "$BIN")/smoke-assets
rm -rf "$ASSETS" && cp -r "$(dirname "$0")/../../assets" "$ASSETS" || fail "cannot copy the assets"
: > "$ASSETS/content/extra_en.txt"
for mode in "--headless --autoplay 1" "--script /dev/null" "--headless"; do
    msg=$(timeout 20 "$BIN" $mode --fixed-step --assets "$ASSETS" --data-dir "$TMP/data" 2>&1 >/dev/null)
    code=$?
    [ "$code" -eq 2 ] || fail "empty extra-word file with $mode exited $code"
    echo "$msg" | grep -q "extra_en.txt: holds no words" || fail "no loader message with $mode: $msg"
done
printf '\000\001\377\376' > "$ASSETS/content/extra_en.txt"
timeout 20 "$BIN" --headless --assets "$ASSETS" --data-dir "$TMP/data" >/dev/null 2>&1
[ $? -eq 2 ] || fail "binary extra-word file did not exit 2"
# In the window the player sees the loader's message; the run still ends with 2.
timeout 20 "$BIN" --fixed-step --frames 5 --assets "$ASSETS" --data-dir "$TMP/data" >/dev/null 2>&1
[ $? -eq 2 ] || fail "broken content in the window did not exit 2"
# A language's quizzes are read after the first frame: a fault in one still ends the start
# with its message, headless or in the window.
cp "$(dirname "$0")/../../assets/content/extra_en.txt" "$ASSETS/content/extra_en.txt"
cp "$ASSETS/content/quiz_grammar_en.json" "$TMP/quiz_grammar_en.json"
printf '{"quizList": [' > "$ASSETS/content/quiz_grammar_en.json"
for mode in "--headless" "--headless --autoplay 1" "--frames 5"; do
    msg=$(timeout 20 "$BIN" $mode --fixed-step --assets "$ASSETS" --data-dir "$TMP/data" 2>&1 >/dev/null)
    code=$?
    [ "$code" -eq 2 ] || fail "broken quiz file with $mode exited $code"
    echo "$msg" | grep -q "quiz_grammar_en.json: not valid JSON" || fail "no loader message with $mode: $msg"
done
cp "$TMP/quiz_grammar_en.json" "$ASSETS/content/quiz_grammar_en.json"
# A language's own files are read when it is first played: a fault in French stops a start
# that plays French (or checks a content pack against every language), not one in English,
# and an English player's switch to it is refused.
cp "$(dirname "$0")/../../assets/content/extra_en.txt" "$ASSETS/content/extra_en.txt"
cp "$ASSETS/content/extra_fr.txt" "$TMP/extra_fr.txt"
printf 'bien\nmal dit\n' > "$ASSETS/content/extra_fr.txt"
msg=$(timeout 20 "$BIN" --headless --fixed-step --frames 5 --assets "$ASSETS" --data-dir "$TMP/lang" 2>&1 >/dev/null) ||
    fail "a fault in French stopped an English start: $msg"
# Canvas places of the settings button, its language row and the French choice.
printf 'wait 4\ntap 300 580\nwait 1\ntap 170 101\nwait 1\ntap 0 -79\nwait 2\nquit\n' > "$TMP/french.txt"
msg=$(timeout 30 "$BIN" --fixed-step --script "$TMP/french.txt" --assets "$ASSETS" --data-dir "$TMP/lang" 2>&1 >/dev/null) ||
    fail "the refused switch exited $?: $msg"
echo "$msg" | grep -q "cannot switch to French: content cannot be read: content/extra_fr.txt: line 2" ||
    fail "no loader message for the refused switch: $msg"
cp "$TMP/extra_fr.txt" "$ASSETS/content/extra_fr.txt"
timeout 30 "$BIN" --fixed-step --script "$TMP/french.txt" --assets "$ASSETS" --data-dir "$TMP/lang" >/dev/null 2>&1 ||
    fail "the switch to French exited $?"
printf 'bien\nmal dit\n' > "$ASSETS/content/extra_fr.txt"
msg=$(timeout 20 "$BIN" --headless --fixed-step --frames 5 --assets "$ASSETS" --data-dir "$TMP/lang" 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "a fault in French did not stop a French start"
echo "$msg" | grep -q "extra_fr.txt: line 2: a line must hold one word without spaces" || fail "no loader message: $msg"
mkdir -p "$TMP/pack/upd/packs/p1" && printf '{"LevelBgList": []}' > "$TMP/pack/upd/packs/p1/pack.json"
msg=$(timeout 20 "$BIN" --headless --fixed-step --frames 5 --assets "$ASSETS" --data-dir "$TMP/pack" 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "a fault in French did not stop a start with a content pack"
echo "$msg" | grep -q "extra_fr.txt: line 2" || fail "no loader message with a content pack: $msg"
rm -rf "$ASSETS"

# SIGTERM and SIGINT end a headless run at the end of a frame, with the ordinary exit.
for sig in TERM INT; do
    "$BIN" --headless --data-dir "$TMP/data" >/dev/null 2>&1 &
    pid=$!
    sleep 1
    kill -s $sig $pid
    n=0
    while kill -0 $pid 2>/dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
    kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "SIG$sig did not end a headless run"; }
    wait $pid
    code=$?
    [ "$code" -eq 0 ] || fail "SIG$sig ended a headless run with $code"
done

# The HTTP client is a module loaded on first use: the game links neither it nor the TLS
# and PostgreSQL libraries, and a --cloud game without a usable module says why and plays
# offline.
if ldd "$BIN" | grep -E 'libcpp-httplib|libssl|libcrypto|libpq'; then fail "the game links the HTTP, TLS or PostgreSQL client"; fi
printf 'not a shared object\n' > "$TMP/broken.so"
for module in "$TMP/missing.so" "$TMP/broken.so"; do
    rm -rf "$TMP/offline"
    err=$(INKLING_HTTP_MODULE="$module" timeout 120 "$BIN" --headless --fixed-step --no-ads --seed 3 --autoplay 1 \
        --cloud http://127.0.0.1:9 --data-dir "$TMP/offline" 2>&1 >/dev/null)
    code=$?
    [ "$code" -eq 0 ] || fail "a --cloud game with the module $module exited $code: $err"
    echo "$err" | grep -q "no HTTP client module.*$module" || fail "no message for the module $module: $err"
    echo "$err" | grep -q "autoplay: level 1 of 1 won" || fail "the game did not play offline with the module $module: $err"
done

# A command that fails makes the run's exit code non-zero.
printf 'screenshot %s/no/such/dir/shot.png\nquit\n' "$TMP" > "$TMP/fail.txt"
"$BIN" --headless --data-dir "$TMP/data" --fixed-step --script "$TMP/fail.txt" >/dev/null 2>&1
[ $? -ne 0 ] || fail "a failed screenshot exited 0"
echo "smoke ok"
