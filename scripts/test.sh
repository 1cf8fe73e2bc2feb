#!/bin/sh
# Builds Inkling under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer into
# build-asan/ (or $BUILD_DIR) and runs every test there (unit, scene, soak, content lint,
# executable smoke tests), so a memory fault fails the run instead of passing by luck.
# The cloud tests run on SQLite and on a throwaway PostgreSQL cluster (scripts/with-pg.sh).
# The game to play and the benchmarks to time are the optimised build of scripts/build.sh.
# Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-build-asan}"
BUILD_TYPE=Debug CMAKE_EXTRA="-DINKLING_SANITIZE=ON -DINKLING_UNITY=ON ${CMAKE_EXTRA:-}" ./scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/.ci/lsan.supp:print_suppressions=0}"
./scripts/with-pg.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" ${CTEST_EXTRA:-}
