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
for sample in "$root"/data/sample/*.ASB "$root"/data/sample/IMPORTED.CSV; do
  [ -f "$sample" ] || continue
  name="$(basename "$sample")"
  [ -e "$data_dir/$name" ] || cp "$sample" "$data_dir/$name"
done
cd "$data_dir"
exec "$root/build/aeroscribe" "$@"
