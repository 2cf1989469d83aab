#!/bin/sh
# Rebuilds the sample data directory data/sample/ from the public data of
# tools/data/: the waypoint database, the list of its imported identifiers and
# the stored routings of tools/data/sample-routes.gpx. Every run gives the same
# bytes (the date of the magnetic variation is fixed); a test checks that the
# committed files are what this makes.
#   scripts/build_sample.sh [BUILD_DIR]    (default: build)
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tool="$build/aeroscribe-data"
[ -x "$tool" ] || { echo "build aeroscribe-data first: cmake --build $build --target aeroscribe-data" >&2; exit 1; }
data="$root/tools/data"
new="$(mktemp -d)"
trap 'rm -rf "$new"' EXIT
"$tool" import --data-dir "$new" --airports "$data/airports.csv" --frequencies "$data/airport-frequencies.csv" \
    --navaids "$data/navaids.csv" --fixes "$data/fixes.csv" --date 2026.975 >/dev/null
"$tool" import --data-dir "$new" --routes "$data/sample-routes.gpx" --date 2026.975 >/dev/null
for name in WPTDATA.ASB WPTID.ASB WPTNAME.ASB FPDATA.ASB IMPORTED.CSV; do
  cp "$new/$name" "$root/data/sample/$name"
done
echo "data/sample rebuilt"
