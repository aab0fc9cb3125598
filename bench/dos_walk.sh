#!/usr/bin/env bash
# DOS walk benchmark: find first / find next over a generated tree of 200
# directories and 1,000,000 files, over one directory of 200,000 long names,
# and over a chain of 150 nested directories of 3,000 files each, against
# `du -s --apparent-size -x` on the same trees (medians of 3 paired runs).
# Targets: tree and wide at most 0.8 times du, chain at most 1.2 times du;
# peak under 16 MiB on the tree and under 32 MiB on the wide directory.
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

source "$here/tools/timing.sh"

# Wall time of a command in seconds, its output thrown away; the
# walker's own errors stay on the terminal.
wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null
  t1=$(date +%s%N)
  echo "scale=3; ($t1 - $t0) / 1000000000" | bc -l 2>/dev/null ||
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}


# The targets of each tree: the highest walk/du ratio and peak (MiB, 0: none).
max_ratio() { [ "$1" = chain ] && echo 1.2 || echo 0.8; }
max_peak() { case "$1" in tree) echo 16 ;; wide) echo 32 ;; *) echo 0 ;; esac; }

for name in tree wide chain; do
  dir="$data/$name"
  wall du -s --apparent-size -x "$dir" >/dev/null   # warm the caches
  wall "$walker" "$dir" >/dev/null
  dus=() walks=()
  for _ in $(seq "$runs"); do
    dus+=("$(wall du -s --apparent-size -x "$dir")")
    walks+=("$(wall "$walker" "$dir")")
  done
  du_med=$(median "${dus[@]}")
  walk_med=$(median "${walks[@]}")
  report=$("$walker" "$dir")
  peak_kib=$(sed -n 's/.*peak_kib=\([0-9]*\).*/\1/p' <<<"$report")
  ratio=$(awk -v w="$walk_med" -v d="$du_med" 'BEGIN { printf "%.2f", w / d }')
  limit=$(max_ratio "$name") peak_limit=$(max_peak "$name")
  verdict=$(awk -v r="$ratio" -v p="$peak_kib" -v lr="$limit" -v lp="$peak_limit" \
    'BEGIN { print (r <= lr && (lp == 0 || p < lp * 1024)) ? "targets met" : "TARGETS MISSED" }')
  want="ratio <= $limit"
  [ "$peak_limit" != 0 ] && want="$want, peak < $peak_limit MiB"
  echo "dos_walk $name: $report"
  echo "dos_walk $name: walk ${walk_med}s du ${du_med}s ratio $ratio" \
       "peak $(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }') MiB ($verdict: $want)"
done
