#!/bin/sh
# Builds the fuzzers with clang and runs each one for SECONDS (15 unless given),
# starting from seed corpora made of the sample database's real files, so that
# the fuzzers begin inside the formats instead of finding them byte by byte.
#   fuzz/run_fuzzers.sh [SECONDS] [BUILD_DIR]
# A finding stops the run with the crashing input saved in the build directory.
# For a long run: fuzz/run_fuzzers.sh 3600, or one fuzzer by hand as it prints.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-15}"
build="${2:-$root/build-fuzz}"
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERO_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)" >/dev/null

corpus="$build/corpus"
sample="$root/data/sample"
mkdir -p "$corpus/table_files_fuzz" "$corpus/index_file_fuzz" "$corpus/wptdata_fuzz" "$corpus/csv_fuzz" \
  "$corpus/winds_fuzz"
cp "$sample/ACFTDATA.ASB" "$sample/ACWTBAL.ASB" "$corpus/table_files_fuzz/"
# The index fuzzer's first byte chooses unique (even) or duplicate keys (odd).
{ printf '\000'; cat "$sample/WPTID.ASB"; } >"$corpus/index_file_fuzz/sample-WPTID"
{ printf '\001'; cat "$sample/WPTNAME.ASB"; } >"$corpus/index_file_fuzz/sample-WPTNAME"
# The header and the first 200 records: real records, short enough to mutate fast.
head -c $((64 * 201)) "$sample/WPTDATA.ASB" >"$corpus/wptdata_fuzz/sample-WPTDATA"
for csv in airports navaids; do
  head -n 50 "$root/tools/data/$csv.csv" >"$corpus/csv_fuzz/$csv.csv"
done

cp "$root"/fuzz/winds_seeds/* "$corpus/winds_fuzz/"

for fuzzer in table_files_fuzz index_file_fuzz wptdata_fuzz csv_fuzz winds_fuzz; do
  echo "$fuzzer: ${seconds}s"
  (cd "$build" && "./fuzz/$fuzzer" -max_total_time="$seconds" -max_len=262144 -print_final_stats=0 \
    "$corpus/$fuzzer" 2>"$build/$fuzzer.log") || {
    tail -n 40 "$build/$fuzzer.log"
    exit 1
  }
done
