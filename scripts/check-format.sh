#!/usr/bin/env bash
# Fails, naming each line, when a tracked C++ source (git ls-files: src, tests, bench, fuzz) differs
# from the repository's .clang-format. ctest runs it as formato_fuentes, so scripts/test.sh and CI
# do; `cmake --build build --target format` rewrites every tracked source to the format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror
