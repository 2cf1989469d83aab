#!/bin/sh
# Builds Aeroscribe with warnings as errors and runs every test.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
# Test-only packages: xmllint checks the GPX files against their schema, clang
# builds the fuzzers with the sanitizer and fuzzer runtimes of libclang-rt (only
# recommended by clang, so named here), the benchmark library the benchmarks,
# gpsbabel writes the route files that the import is tested with, man renders
# the manual pages.
"$root/scripts/setup.sh" libxml2-utils clang libclang-rt-14-dev libbenchmark-dev gpsbabel man-db
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERO_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j"$(nproc)"
ctest --test-dir "$root/build-test" --output-on-failure -j"$(nproc)"
# The fuzzers, briefly (15 s each, a minute in all); fuzz/run_fuzzers.sh runs them longer.
"$root/fuzz/run_fuzzers.sh" 15 "$root/build-fuzz"
