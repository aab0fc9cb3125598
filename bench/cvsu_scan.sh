#!/usr/bin/env bash
# Survey benchmark: cvsu, headless, surveys a generated tree of 200
# directories and 1,000,000 files, one directory of 200,000 long names, and
# a chain of 150 nested directories of 3,000 files each, against
# `du -s --apparent-size -x` and `ncdu -x -o /dev/null` on the same trees.
# Prints the wall-time ratios (best of 3) and cvsu's peak resident memory.
# Targets: tree and wide at most 0.8 times du, chain at most 1.2 times du;
# peak under 16 MiB on the tree and under 32 MiB on the wide directory.
# Then the detail windows on the wide directory: the extension window of
# its 200,000 entries (Enter on its row, then Esc) and the files window of
# its largest extension, each timed beside the survey alone.
# The trees are shared with the DOS walk benchmark and generated once into
# $CVSU_BENCH_DIR (default /tmp/cvsu-bench-dos).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
cvsu="$BUILD/cvsu"
runs=3
# The keys of a survey: Enter for the wait after the scan, Esc to leave;
# the big tree first fills the duplicate finder's name list, and its
# "Too many files" notice takes one more Enter.
keys_for() { [ "$1" = tree ] && echo "Enter Enter Esc" || echo "Enter Esc"; }
# The targets of each tree: the highest cvsu/du ratio and peak (MiB, 0: none).
max_ratio() { [ "$1" = chain ] && echo 1.2 || echo 0.8; }
max_peak() { case "$1" in tree) echo 16 ;; wide) echo 32 ;; *) echo 0 ;; esac; }

[ -x "$cvsu" ] || { echo "cvsu_scan: $cvsu is not built"; exit 1; }
python3 "$here/tools/make_dos_tree.py" "$data"

source "$(dirname "$0")/tools/timing.sh"

# cvsu surveying the directory it is started in (its C: drive).
survey() { (cd "$1" && CVSU_KEYS="$keys" "$cvsu"); }

have_ncdu=0
command -v ncdu >/dev/null && have_ncdu=1

for name in tree wide chain; do
  dir="$data/$name"
  keys=$(keys_for "$name")
  survey "$dir" >/dev/null 2>&1 || { echo "cvsu_scan: cvsu failed on $dir"; exit 1; }
  du -s --apparent-size -x "$dir" >/dev/null
  cv=() dus=() nc=()
  for _ in $(seq "$runs"); do
    cv+=("$(wall survey "$dir")")
    dus+=("$(wall du -s --apparent-size -x "$dir")")
    [ "$have_ncdu" = 1 ] && nc+=("$(wall ncdu -x -o /dev/null "$dir")")
  done
  cv_best=$(least "${cv[@]}")
  du_best=$(least "${dus[@]}")
  peak_kib=$( (cd "$dir" && CVSU_KEYS="$keys" /usr/bin/time -f '%M' "$cvsu" 2>&1 >/dev/null) | tail -1)
  du_ratio=$(awk -v c="$cv_best" -v d="$du_best" 'BEGIN { printf "%.2f", c / d }')
  line="cvsu_scan $name: cvsu ${cv_best}s du ${du_best}s (cvsu/du $du_ratio)"
  if [ "$have_ncdu" = 1 ]; then
    nc_best=$(least "${nc[@]}")
    line="$line ncdu ${nc_best}s (cvsu/ncdu $(awk -v c="$cv_best" -v n="$nc_best" 'BEGIN { printf "%.2f", c / n }'))"
  fi
  limit=$(max_ratio "$name") peak_limit=$(max_peak "$name")
  verdict=$(awk -v r="$du_ratio" -v p="$peak_kib" -v lr="$limit" -v lp="$peak_limit" \
    'BEGIN { print (r <= lr && (lp == 0 || p < lp * 1024)) ? "targets met" : "TARGETS MISSED" }')
  want="cvsu/du <= $limit"
  [ "$peak_limit" != 0 ] && want="$want, peak < $peak_limit MiB"
  echo "$line peak $(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }') MiB ($verdict: $want)"
done

# Best wall time of a survey of dir with the keys given.
best_survey() {
  local dir=$1 t=()
  keys=$2
  (cd "$dir" && CVSU_KEYS="$keys" "$cvsu" >/dev/null 2>&1) ||
    { echo "cvsu_scan: cvsu failed on $dir with keys $keys" >&2; exit 1; }
  for _ in $(seq "$runs"); do t+=("$(wall survey "$dir")"); done
  least "${t[@]}"
}

# The wide directory is the survey's root, the map's first row.  Its names
# all end in .data (".DAT"), the largest extension, first in the window;
# listing its files shows the 400-row notice, which takes a key.
dir="$data/wide"
alone=$(best_survey "$dir" "Enter Esc")
ext=$(best_survey "$dir" "Enter Enter Esc Esc")
files=$(best_survey "$dir" "Enter Enter Enter x Esc Esc Esc")
echo "cvsu_scan wide windows: survey ${alone}s;" \
  "extension window of 200,000 entries $(awk -v a="$ext" -v b="$alone" 'BEGIN { printf "%.3f", a - b }')s;" \
  "files window of .DAT $(awk -v a="$files" -v b="$ext" 'BEGIN { printf "%.3f", a - b }')s"
