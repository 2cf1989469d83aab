#!/bin/sh
# Builds Aeroscribe with warnings as errors and runs every test.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
# Test-only packages: xmllint checks the GPX files against their schema, clang
# builds the fuzzers with the sanitizer and fuzzer runtimes of libclang-rt (only
# recommended by clang, so named here), the benchmark library the benchmarks,
# gpsbabel writes the route files that the import is tested with, man renders
# the manual pages, strace kills a change of the waypoint files at each of its
# system calls.
"$root/scripts/setup.sh" libxml2-utils clang libclang-rt-14-dev libbenchmark-dev gpsbabel man-db strace
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERO_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j"$(nproc)"
ctest --test-dir "$root/build-test" --output-on-failure -j"$(nproc)"
# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# Every report goes to a log file (the programs the tests start included), and
# any report fails the run; leaks of the libraries below us are suppressed.
# Warnings are not errors here: g++ warns falsely about instrumented code.
asan="$root/build-asan"
rm -rf "$asan/sanitizer-logs"
mkdir -p "$asan/sanitizer-logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:log_path=$asan/sanitizer-logs/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$asan/sanitizer-logs/ubsan"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERO_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$(nproc)"
ctest --test-dir "$asan" --output-on-failure -j"$(nproc)"
if [ -n "$(ls "$asan/sanitizer-logs")" ]; then
  cat "$asan"/sanitizer-logs/*
  echo "the sanitizers reported the findings above" >&2
  exit 1
fi
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
# The fuzzers, briefly (15 s each, a minute in all); fuzz/run_fuzzers.sh runs them longer.
"$root/fuzz/run_fuzzers.sh" 15 "$root/build-fuzz"
