#!/bin/sh
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and runs each
# for SECONDS (default 60): first over its kept regression inputs, then fuzzing from its
# seeds. New crashes are left in build-fuzz/findings/<target>/; copy a fixed one into
# fuzz/regressions/<target>/ so it is replayed on every run.
#   ./scripts/fuzz.sh [SECONDS] [TARGET...]
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
[ $# -gt 0 ] && shift
TARGETS="${*:-fuzz_saved_level fuzz_content fuzz_quick_read fuzz_content_pack fuzz_prefs fuzz_script fuzz_cloud_request}"
CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz -j"${JOBS:-2}" >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in $TARGETS; do
    work="build-fuzz/corpus/$t"
    findings="build-fuzz/findings/$t"
    mkdir -p "$work" "$findings" "fuzz/regressions/$t"
    if [ -n "$(ls -A "fuzz/regressions/$t")" ]; then
        "./build-fuzz/$t" -runs=0 "fuzz/regressions/$t" >"build-fuzz/$t.replay.log" 2>&1 || {
            echo "$t: a kept regression input fails again (build-fuzz/$t.replay.log)"; status=1; continue; }
    fi
    if "./build-fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$work" "fuzz/seeds/$t" >"build-fuzz/$t.log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$t.log" | grep -o '[0-9]*$' || echo 0)
        echo "$t: ok, $runs runs in ${SECONDS_EACH} s ($((runs / SECONDS_EACH)) exec/s)"
    else
        echo "$t: FAILED, see build-fuzz/$t.log and $findings/"
        tail -30 "build-fuzz/$t.log"
        status=1
    fi
done
exit $status
