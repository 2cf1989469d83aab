#!/bin/sh
# Builds Aeroscribe and its companion command aeroscribe-data, and runs the
# program in its data directory (default: run/ in the project), which is seeded
# with the sample data the first time. Files already there are the pilot's own
# and are never overwritten.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target aeroscribe aeroscribe-data -j"$(nproc)"

# The data directory is the first argument or --data-dir DIR; any other option
# (--help, --version, ...) is the program's own and goes to it as it stands.
data_dir="$root/run"
case "${1:-}" in
  "") ;;
  --data-dir) data_dir="${2:?--data-dir needs a directory}"; shift 2 ;;
  --data-dir=*) data_dir="${1#--data-dir=}"; shift ;;
  -*) exec "$root/build/aeroscribe" "$@" ;;
  *) data_dir="$1"; shift ;;
esac
mkdir -p "$data_dir"
# The list of imported identifiers belongs to the sample's waypoint database: it
# comes only with it, never beside a database of the pilot's own.
[ -e "$data_dir/WPTDATA.ASB" ] || [ -e "$data_dir/IMPORTED.CSV" ] ||
  cp "$root/data/sample/IMPORTED.CSV" "$data_dir/IMPORTED.CSV"
for sample in "$root"/data/sample/*.ASB; do
  [ -f "$sample" ] || continue
  name="$(basename "$sample")"
  [ -e "$data_dir/$name" ] || cp "$sample" "$data_dir/$name"
done
cd "$data_dir"
exec "$root/build/aeroscribe" "$@"
