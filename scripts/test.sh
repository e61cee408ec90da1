#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the fuzz replays run in scripts/test-asan.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# A compiler warning fails the build, as in CI (TRAMONTA_WERROR=OFF lets it pass).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMONTA_WERROR="${TRAMONTA_WERROR:-ON}"
# As many compiles as processors (TRAMONTA_JOBS bounds them): the two more of ninja's default only
# take turns with the others.
cmake --build build -j"${TRAMONTA_JOBS:-$(nproc)}"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${TRAMONTA_JOBS:-$(nproc)}" "$@"
