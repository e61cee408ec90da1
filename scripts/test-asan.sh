#!/usr/bin/env bash
# Builds the program and its tests with the address and undefined-behaviour sanitizers in
# build-asan/ and runs the tests there. The first report ends the process that made it, so any
# report fails its test. Benchmarks are left out (timings mean nothing here). The fuzz corpora
# replay here, with their mutations: only this build has them (fuzz/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
# The test programs (and the fuzz replays) run under these options, under ctest as by hand.
# intercept_tls_get_addr=0: this compiler's sanitizer run time guesses where a thread's dynamic TLS
# block starts from an old glibc's layout, and when a block happens to lie 16 bytes into a page it
# takes two words of the heap for the block's bounds; the leak check at exit then reads that range
# and its tracer dies ("Tracer caught signal 11"), after every case passed, on some address layouts
# only (google/sanitizers issue 1322). Without the guess the leak check still reaches those blocks,
# which glibc allocates on the heap, through the thread's own TLS.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$raiz/scripts/lsan.supp:print_suppressions=0"
# A compiler warning fails this build too (TRAMONTA_WERROR=OFF lets it pass). The program's code is
# optimised as the tests' own (-Og): the sanitizers check the same code, compiled in less time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
    -DTRAMONTA_SANITIZE=ON -DTRAMONTA_BENCH=OFF -DTRAMONTA_WERROR="${TRAMONTA_WERROR:-ON}"
# As many compiles as processors, as in scripts/test.sh.
cmake --build build-asan -j"${TRAMONTA_JOBS:-$(nproc)}"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${TRAMONTA_JOBS:-$(nproc)}" "$@"
