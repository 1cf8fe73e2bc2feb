#!/bin/sh
# Builds Inkling and opens the game. Extra arguments go to the executable.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
exec "${BUILD_DIR:-build}/inkling" "$@"
