#!/bin/sh
# Builds Inkling and runs every test (unit, scene, soak, content lint, executable smoke tests).
# Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" ${CTEST_EXTRA:-}
