#!/bin/sh
# Installs the Debian packages the build, the tests and the content tools need.
# Safe to run again: apt only installs what is missing.
set -eu
PKGS="build-essential cmake pkg-config git \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libpng-dev \
  nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libspdlog-dev libfmt-dev libcli11-dev \
  libcpp-httplib-dev libsodium-dev zlib1g-dev libpq-dev postgresql-15 libespeak-ng-dev \
  fonts-dejavu-core wamerican wspanish wfrench \
  clang-14 libclang-rt-14-dev"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
