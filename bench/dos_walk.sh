#!/usr/bin/env bash
# DOS walk benchmark: find first / find next over a generated tree of 200
# directories and 1,000,000 files, and over one directory of 200,000 long
# names, against `du -s --apparent-size -x` on the same trees.
# Targets: at most 1.2 times du's wall time, under 64 MiB peak memory.
# The trees are generated once (that takes a few minutes) and kept in
# $CVSU_BENCH_DIR (default /tmp/cvsu-bench-dos).
set -euo pipefail
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
walker="$BUILD/bench/dos_walk"
runs=3

[ -x "$walker" ] || { echo "dos_walk: $walker is not built"; exit 1; }
python3 "$here/tools/make_dos_tree.py" "$data"

# Wall time of a command in seconds, its output thrown away.
wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null
  t1=$(date +%s%N)
  echo "scale=3; ($t1 - $t0) / 1000000000" | bc -l 2>/dev/null ||
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}

# The smallest of several values.
least() { printf '%s\n' "$@" | sort -g | head -1; }

for name in tree wide; do
  dir="$data/$name"
  wall du -s --apparent-size -x "$dir" >/dev/null   # warm the caches
  wall "$walker" "$dir" >/dev/null
  dus=() walks=()
  for _ in $(seq "$runs"); do
    dus+=("$(wall du -s --apparent-size -x "$dir")")
    walks+=("$(wall "$walker" "$dir")")
  done
  du_best=$(least "${dus[@]}")
  walk_best=$(least "${walks[@]}")
  report=$("$walker" "$dir")
  peak_kib=$(sed -n 's/.*peak_kib=\([0-9]*\).*/\1/p' <<<"$report")
  ratio=$(awk -v w="$walk_best" -v d="$du_best" 'BEGIN { printf "%.2f", w / d }')
  verdict=$(awk -v r="$ratio" -v p="$peak_kib" \
    'BEGIN { print (r <= 1.2 && p < 65536) ? "targets met" : "TARGETS MISSED" }')
  echo "dos_walk $name: $report"
  echo "dos_walk $name: walk ${walk_best}s du ${du_best}s ratio $ratio" \
       "peak $((peak_kib / 1024)) MiB ($verdict: ratio <= 1.2, peak < 64 MiB)"
done
