#!/bin/sh
# Builds Aeroscribe and runs it in its data directory (default: run/ in the
# project), which is seeded with the sample data the first time. Files already
# there are the pilot's own and are never overwritten.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target aeroscribe -j"$(nproc)"

data_dir="${1:-$root/run}"
mkdir -p "$data_dir"
for sample in "$root"/data/sample/*.ASB; do
  [ -f "$sample" ] || continue
  name="$(basename "$sample")"
  [ -e "$data_dir/$name" ] || cp "$sample" "$data_dir/$name"
done
cd "$data_dir"
exec "$root/build/aeroscribe"
