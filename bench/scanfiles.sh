#!/usr/bin/env bash
# Scan file benchmark, paired with ncdu, on the generated tree of 1,000,000
# files in 200 directories ($CVSU_BENCH_DIR/tree, default
# /tmp/cvsu-bench-dos, shared with the survey benchmarks).  Each figure is
# the median of 3 runs (wall time; peak resident memory from
# /usr/bin/time -v).  Targets:
#   export   cvsu --export FILE: at most 1.2 times cvsu's default survey of
#            the tree (headless, up to the map), and no more than
#            ncdu -x -o FILE;
#   import   loading cvsu's export into memory as the import does
#            (bench/scanfile_load FILE): less time than
#            ncdu -f FILE -o /dev/null, and less memory than ncdu needs to
#            browse the file (ncdu -f FILE in tmux, its peak once it shows
#            the tree); shown beside it, cvsu --import FILE headless up to
#            the map (the load, the survey of the scan drive, the map);
#   compare  two exports of the tree loaded and compared
#            (bench/scanfile_load OLD NEW): under 2 s.
# Each target is reported met or missed; a miss does not fail the run, a
# program that fails does.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
cvsu="$BUILD/cvsu"
load="$BUILD/bench/scanfile_load"
runs=3
for p in "$cvsu" "$load"; do [ -x "$p" ] || { echo "scanfiles: $p is not built"; exit 1; }; done
for t in ncdu tmux /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "scanfiles: $t is missing (make setup)"; exit 1; }
done
python3 "$here/tools/make_dos_tree.py" "$data"
tree="$data/tree"
scratch=$(mktemp -d)
session="cvsu-scanfiles-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# Runs a command under /usr/bin/time -v; appends "wall peak-KiB" to $1.
timed() {
  local out=$1 t0 t1 peak
  shift
  t0=$(date +%s%N)
  /usr/bin/time -v -o "$scratch/time" "$@" >/dev/null 2>"$scratch/err" ||
    { echo "scanfiles: failed: $*"; tail -3 "$scratch/err"; exit 1; }
  t1=$(date +%s%N)
  peak=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$scratch/time")
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $peak" >>"$out"
}
# The medians of the wall times and peaks in file $1: "wall peak-KiB".
medians() {
  local w p
  w=$(cut -d' ' -f1 "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  p=$(cut -d' ' -f2 "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  echo "$w $p"
}
# cvsu's default survey of the tree, headless, up to the map and out; the
# full duplicate list's notice takes the second Enter.
survey=(env -C "$tree" CVSU_KEYS="Enter Enter Esc" "$cvsu")
verdict() { awk -v a="$2" -v b="$3" 'BEGIN { exit !(a <= b) }' && echo "$1: met" || echo "$1: MISSED"; }

# ncdu's peak memory browsing the file: its resident peak once the tree is
# on the screen.
ncdu_browse_peak() {
  tmux new-session -d -s "$session" -x 80 -y 25 "ncdu -f '$1'"
  local pid i
  pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
  for i in $(seq 600); do
    tmux capture-pane -p -t "$session" | grep -q "Total disk usage" && break
    sleep 0.2
  done
  sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"
  tmux kill-session -t "$session"
}

"${survey[@]}" >/dev/null 2>&1 || true  # warm the cache
for _ in $(seq "$runs"); do
  timed "$scratch/survey" "${survey[@]}"
  timed "$scratch/export" "$cvsu" --export "$scratch/cvsu.json" "$tree"
  timed "$scratch/ncdu-export" ncdu -x -o "$scratch/ncdu.json" "$tree"
done
cp "$scratch/cvsu.json" "$scratch/old.json"
for _ in $(seq "$runs"); do
  timed "$scratch/import" "$load" "$scratch/cvsu.json"
  timed "$scratch/ncdu-import" ncdu -f "$scratch/cvsu.json" -o /dev/null
  timed "$scratch/cvsu-import" env -C "$scratch" CVSU_KEYS="Enter Enter Esc" "$cvsu" \
    --import "$scratch/cvsu.json"
  timed "$scratch/compare" "$load" "$scratch/old.json" "$scratch/cvsu.json"
done
browse=$(ncdu_browse_peak "$scratch/cvsu.json")

echo "scanfiles: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg);" \
  "$(ls -l "$scratch/cvsu.json" | awk '{ print $5 }') bytes of export; medians of $runs runs"
printf '%-28s %9s %10s\n' what "wall (s)" "peak MiB"
for f in survey export ncdu-export import cvsu-import ncdu-import compare; do
  read -r w p <<<"$(medians "$scratch/$f")"
  printf '%-28s %9.3f %10.1f\n' "$f" "$w" "$(awk -v k="$p" 'BEGIN { print k / 1024 }')"
  eval "wall_${f//-/_}=$w peak_${f//-/_}=$p"
done
printf '%-28s %9s %10.1f\n' "ncdu browsing the export" "" "$(awk -v k="$browse" 'BEGIN { print k / 1024 }')"
verdict "export at most 1.2 x the survey" "$wall_export" "$(awk -v s="$wall_survey" 'BEGIN { print 1.2 * s }')"
verdict "export no slower than ncdu -x -o" "$wall_export" "$wall_ncdu_export"
verdict "import faster than ncdu -f -o /dev/null" "$wall_import" "$wall_ncdu_import"
verdict "import memory below ncdu browsing" "$peak_import" "$browse"
verdict "cvsu --import memory below ncdu browsing" "$peak_cvsu_import" "$browse"
verdict "compare under 2 s" "$wall_compare" 2
