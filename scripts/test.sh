#!/bin/sh
# Builds Inkling and runs every test (unit, scene, soak, content lint, executable smoke tests).
# The cloud tests run on SQLite and on a throwaway PostgreSQL cluster (scripts/with-pg.sh).
# Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
./scripts/with-pg.sh ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" ${CTEST_EXTRA:-}
