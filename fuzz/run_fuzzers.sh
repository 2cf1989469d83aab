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
mkdir -p "$build" && build="$(cd "$build" && pwd)"  # the runs below work from inside it
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERO_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)" >/dev/null

corpus="$build/corpus"
sample="$root/data/sample"
mkdir -p "$corpus/table_files_fuzz" "$corpus/index_file_fuzz" "$corpus/wptdata_fuzz" "$corpus/csv_fuzz" \
  "$corpus/route_file_fuzz" "$corpus/winds_fuzz"
cp "$sample/ACFTDATA.ASB" "$sample/ACWTBAL.ASB" "$corpus/table_files_fuzz/"
# The index fuzzer's first byte chooses unique (even) or duplicate keys (odd).
{ printf '\000'; cat "$sample/WPTID.ASB"; } >"$corpus/index_file_fuzz/sample-WPTID"
{ printf '\001'; cat "$sample/WPTNAME.ASB"; } >"$corpus/index_file_fuzz/sample-WPTNAME"
# The header and the first 200 records: real records, short enough to mutate fast.
head -c $((64 * 201)) "$sample/WPTDATA.ASB" >"$corpus/wptdata_fuzz/sample-WPTDATA"
for csv in airports navaids; do
  head -n 50 "$root/tools/data/$csv.csv" >"$corpus/csv_fuzz/$csv.csv"
done

# Route files as real clients write them: gpsbabel's GPX 1.1 and 1.0 of the
# sample routes and of a CSV of points, and an FPL in the form EFBs write.
routes="$corpus/route_file_fuzz"
gpsbabel -i gpx -f "$root/tools/data/sample-routes.gpx" -o gpx,gpxver=1.1 -F "$routes/sample-1.1.gpx"
gpsbabel -i gpx -f "$root/tools/data/sample-routes.gpx" -o gpx,gpxver=1.0 -F "$routes/sample-1.0.gpx"
printf 'name,lat,lon,ele,desc\nKPHX,33.4343,-112.0116,,Phoenix\nBELRK,34.7905,-111.7601,1500,Bell Rock\n' \
  >"$build/route-points.csv"
gpsbabel -i unicsv -f "$build/route-points.csv" -x transform,rte=wpt -o gpx,gpxver=1.1 -F "$routes/csv-route.gpx"
cp "$root/fuzz/seeds/route_file_fuzz/"* "$routes/"

cp "$root/fuzz/seeds/winds_fuzz/"* "$corpus/winds_fuzz/"

for fuzzer in table_files_fuzz index_file_fuzz wptdata_fuzz csv_fuzz route_file_fuzz winds_fuzz; do
  echo "$fuzzer: ${seconds}s"
  (cd "$build" && "./fuzz/$fuzzer" -max_total_time="$seconds" -max_len=262144 -print_final_stats=0 \
    "$corpus/$fuzzer" 2>"$build/$fuzzer.log") || {
    tail -n 40 "$build/$fuzzer.log"
    exit 1
  }
done
