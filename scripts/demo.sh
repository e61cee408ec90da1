#!/usr/bin/env bash
# Builds the program and starts it on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMONTA_TESTS=OFF -DTRAMONTA_BENCH=OFF
cmake --build build --target tramonta-caja
exec build/bin/tramonta-caja "$@"
