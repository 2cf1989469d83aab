#!/bin/sh
# Builds the fuzzers with clang and runs each one for SECONDS (15 unless given),
# starting from seed corpora made of the sample database's real files, so that
# the fuzzers begin inside the formats instead of finding them byte by byte, and
# from the inputs kept in fuzz/corpus/ (each once got past a check).
#   fuzz/run_fuzzers.sh [-j WORKERS] [-n EXECUTIONS] [-f FUZZER] [-p] [SECONDS] [BUILD_DIR]
#   -j WORKERS     fuzzing processes for each fuzzer (1 unless given)
#   -n EXECUTIONS  stop each fuzzer after about this many executions in all (shared
#                  among its workers) instead of after SECONDS
#   -f FUZZER      run only this one (table_files_fuzz, index_file_fuzz,
#                  wptdata_fuzz, csv_fuzz, route_file_fuzz, winds_fuzz,
#                  weather_fuzz); may be given more than once
#   -p             run the fuzzers side by side instead of one after the other
# Each fuzzer's executions in all are printed when it ends. A finding stops the
# run with the crashing input saved in BUILD_DIR/fuzz-out/FUZZER.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
workers=1
executions=""
only=""
parallel=""
while getopts "j:n:f:p" opt; do
  case "$opt" in
    j) workers="$OPTARG" ;;
    n) executions="$OPTARG" ;;
    f) only="$only $OPTARG" ;;
    p) parallel=1 ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seconds="${1:-15}"
build="${2:-$root/build-fuzz}"
mkdir -p "$build" && build="$(cd "$build" && pwd)"  # the runs below work from inside it
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAERO_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)" >/dev/null

corpus="$build/corpus"
sample="$root/data/sample"
mkdir -p "$corpus/table_files_fuzz" "$corpus/index_file_fuzz" "$corpus/wptdata_fuzz" "$corpus/csv_fuzz" \
  "$corpus/route_file_fuzz" "$corpus/winds_fuzz" "$corpus/weather_fuzz"
cp "$sample/ACFTDATA.ASB" "$sample/ACWTBAL.ASB" "$corpus/table_files_fuzz/"
# The index fuzzer's first byte chooses unique (even) or duplicate keys (odd).
{ printf '\000'; cat "$sample/WPTID.ASB"; } >"$corpus/index_file_fuzz/sample-WPTID"
{ printf '\001'; cat "$sample/WPTNAME.ASB"; } >"$corpus/index_file_fuzz/sample-WPTNAME"
# The header and the first 24 records: real records, short enough to mutate fast.
head -c $((64 * 25)) "$sample/WPTDATA.ASB" >"$corpus/wptdata_fuzz/sample-WPTDATA"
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
cp "$root/fuzz/seeds/weather_fuzz/"* "$corpus/weather_fuzz/"
# And the inputs kept from earlier findings.
for kept in "$root"/fuzz/corpus/*/*; do
  [ -f "$kept" ] && cp "$kept" "$corpus/$(basename "$(dirname "$kept")")/"
done

# The largest input each fuzzer makes: a data file of 64 records is enough to
# reach every path of the record and rebuild code, and each byte more slows it.
max_len() {
  case "$1" in
    wptdata_fuzz) echo $((64 * 65)) ;;
    csv_fuzz) echo 16384 ;;
    *) echo 262144 ;;
  esac
}

# The executions of all workers of one fuzzer, from their final statistics.
executed() {
  grep -h '^stat::number_of_executed_units' "$@" 2>/dev/null | awk '{n += $2} END {print n + 0}'
}

# The fuzzers write their files for every input: a file system in memory, where
# the system has one, spares the disk and is several times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

run_one() {
  fuzzer="$1"
  out="$build/fuzz-out/$fuzzer"
  rm -rf "$out"
  mkdir -p "$out"
  if [ -n "$executions" ]; then
    limit="-runs=$(( (executions + workers - 1) / workers ))"
    echo "$fuzzer: $executions executions, $workers worker(s)"
  else
    limit="-max_total_time=$seconds"
    echo "$fuzzer: ${seconds}s, $workers worker(s)"
  fi
  # -jobs=N -workers=N: N processes side by side, each logging to fuzz-K.log.
  (cd "$out" && "$build/fuzz/$fuzzer" $limit -max_len="$(max_len "$fuzzer")" -print_final_stats=1 \
    -jobs="$workers" -workers="$workers" "$corpus/$fuzzer" >"$out/run.log" 2>&1) || true
  if ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-* >/dev/null 2>&1; then
    for log in "$out"/fuzz-*.log; do tail -n 40 "$log"; done
    echo "$fuzzer: finding saved in $out" >&2
    return 1
  fi
  echo "$fuzzer: $(executed "$out"/fuzz-*.log) executions"
}

fuzzers="${only:-table_files_fuzz index_file_fuzz wptdata_fuzz csv_fuzz route_file_fuzz winds_fuzz weather_fuzz}"
if [ -z "$parallel" ]; then
  for fuzzer in $fuzzers; do run_one "$fuzzer" || exit 1; done
  exit 0
fi
pids=""
for fuzzer in $fuzzers; do
  run_one "$fuzzer" &
  pids="$pids $!"
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
exit "$failed"
