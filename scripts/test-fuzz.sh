#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer programs (clang and its libFuzzer run time, from the Debian
# packages of scripts/install-deps.sh) in build-fuzz/, so that a target that no longer compiles or
# links there fails CI, and runs each once over its corpus. Their bounded fuzzing runs are in the
# sanitized pass (scripts/test-asan.sh). The program's libraries, which the targets link for what
# their instrumented sources call beyond themselves, are compiled at -Og, as that pass compiles them:
# here they only have to link.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$raiz/scripts/lsan.supp:print_suppressions=0"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=OFF -DTRAMONTA_FUZZ=ON \
    -DTRAMONTA_TESTS=OFF -DTRAMONTA_BENCH=OFF -DTRAMONTA_DEMO=OFF -DTRAMONTA_WERROR="${TRAMONTA_WERROR:-ON}"
objetivos=()
for fuente in fuzz/fuzz_*.cpp; do
    nombre=$(basename "$fuente" .cpp)
    objetivos+=("$nombre")
done
cmake --build build-fuzz -j"${TRAMONTA_JOBS:-$(nproc)}" --target "${objetivos[@]}"
for objetivo in "${objetivos[@]}"; do
    # -runs=0: each input of the corpus once, no mutation.
    "build-fuzz/fuzz/$objetivo" -runs=0 "fuzz/corpus/${objetivo#fuzz_}" 2>"build-fuzz/$objetivo.log" ||
        { cat "build-fuzz/$objetivo.log"; echo "$objetivo: falló sobre su corpus" >&2; exit 1; }
    echo "$objetivo: $(ls "fuzz/corpus/${objetivo#fuzz_}" | wc -l) entradas del corpus, sin fallos"
done
