#!/usr/bin/env bash
# Survey benchmark: cvsu, headless, surveys a generated tree of 200
# directories and 1,000,000 files, one directory of 200,000 long names, and
# a chain of 150 nested directories of 3,000 files each, beside
# `du -s --apparent-size -x` and `ncdu -x -o /dev/null` on the same trees, in
# paired runs (each program once per round, 5 rounds): the medians of the
# wall time and of the CPU time (user plus system of the finished process),
# each with the peer beside it and the ratio, and the peaks.
# Targets: tree and wide at most 0.8 times du's wall and 1.2 times its CPU,
# chain at most 1.2 times du's wall; peak under 16 MiB on the tree and under
# 32 MiB on the wide directory.
# Then the first tree with the limits lifted: F3 on its 1,000,000 names
# (target under 0.5 s) and the peak after it beside ncdu's while it browses
# the tree (target under half of ncdu's).
# Then, where the disk has the inodes, 100,000 directories holding 1,000,000
# files (CVSU_BENCH_DIRS and CVSU_BENCH_DIRS_FILES): the peak of cvsu --all
# after F3 beside ncdu's while it browses the same tree (in tmux); target
# under half of ncdu's.
# With CVSU_BENCH_HUGE=1, and room for them, also ten million files
# (CVSU_BENCH_HUGE_FILES, empty files given sizes) surveyed with --all: wall
# at most du's, peak under half of ncdu's while it browses the tree; and the
# time of a highlight move at the end of its map beside one at its start
# (target: at most 1.1 times).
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
runs=${CVSU_BENCH_RUNS:-5}
# The keys of a survey: Enter for the wait after the scan, Esc to leave;
# the big tree first fills the duplicate finder's name list, and its
# "Too many files" notice takes one more Enter.
keys_for() { [ "$1" = tree ] && echo "Enter Enter Esc" || echo "Enter Esc"; }
# The targets of each tree: the highest cvsu/du ratios of wall and CPU time
# and the peak (MiB); 0: none.
max_wall() { [ "$1" = chain ] && echo 1.2 || echo 0.8; }
max_cpu() { [ "$1" = chain ] && echo 0 || echo 1.2; }
max_peak() { case "$1" in tree) echo 16 ;; wide) echo 32 ;; *) echo 0 ;; esac; }
read -ra trees <<<"${CVSU_BENCH_TREES:-tree wide chain}"

[ -x "$cvsu" ] || { echo "cvsu_scan: $cvsu is not built"; exit 1; }
python3 "$here/tools/make_dos_tree.py" "$data"

source "$(dirname "$0")/tools/timing.sh"

# cvsu surveying the directory it is started in (its C: drive), with the
# arguments after the directory.
survey() { (cd "$1" && CVSU_KEYS="$keys" "$cvsu" "${@:2}"); }

have_ncdu=0
command -v ncdu >/dev/null && have_ncdu=1

# Whether a ratio is within its limit (a limit of 0 holds always).
within() { awk -v r="$1" -v l="$2" 'BEGIN { exit !(l == 0 || (r != "-" && r <= l)) }'; }

# "LABEL peak: cvsu X MiB ncdu browsing Y MiB (cvsu/ncdu R, verdict: <
# ncdu/2)" for cvsu's peak (KiB) on DIR beside ncdu's while it browses DIR;
# a miss sets missed.
peak_beside_browsing() {
  local label=$1 kib=$2 dir=$3 ncdu_kib="" verdict="target met"
  local line="$label peak: cvsu $(mib "$kib") MiB"
  if [ "$have_ncdu" = 1 ] && command -v tmux >/dev/null; then ncdu_kib=$(ncdu_browse_peak "$dir"); fi
  if [ -z "$ncdu_kib" ]; then
    echo "$line (no ncdu browsing figure: ncdu or tmux missing, or it did not finish)"
    return
  fi
  within "$(ratio "$kib" "$ncdu_kib")" 0.5 || verdict="TARGET MISSED" missed=1
  echo "$line ncdu browsing $(mib "$ncdu_kib") MiB (cvsu/ncdu $(ratio "$kib" "$ncdu_kib"), $verdict: < ncdu/2)"
}

# The programs of one tree's rounds: cvsu (with args) first, then du and ncdu.
contenders_for() {
  local dir=$1
  shift
  paired_reset
  contender cvsu env -C "$dir" CVSU_KEYS="$keys" "$cvsu" "$@"
  contender du du -s --apparent-size -x "$dir"
  [ "$have_ncdu" = 1 ] && contender ncdu ncdu -x -o /dev/null "$dir"
  return 0
}

echo "cvsu_scan: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg);" \
  "medians of $runs paired runs"
missed=0
for name in "${trees[@]}"; do
  dir="$data/$name"
  keys=$(keys_for "$name")
  survey "$dir" >/dev/null 2>&1 || { echo "cvsu_scan: cvsu failed on $dir"; exit 1; }
  du -s --apparent-size -x "$dir" >/dev/null
  contenders_for "$dir"
  run_rounds "$runs" || { echo "cvsu_scan: a run failed on $dir"; exit 1; }
  wall_ratio=$(ratio "$(figure cvsu wall)" "$(figure du wall)")
  cpu_ratio=$(ratio "$(figure cvsu cpu)" "$(figure du cpu)")
  peak_kib=$(figure cvsu peak)
  wl=$(max_wall "$name") cl=$(max_cpu "$name") pl=$(max_peak "$name")
  want="wall cvsu/du <= $wl" verdict="targets met"
  [ "$cl" != 0 ] && want+=", CPU cvsu/du <= $cl"
  [ "$pl" != 0 ] && want+=", peak < $pl MiB"
  if ! within "$wall_ratio" "$wl" || ! within "$cpu_ratio" "$cl" ||
     { [ "$pl" != 0 ] && [ "$peak_kib" -ge $((pl * 1024)) ]; }; then
    verdict="TARGETS MISSED" missed=1
  fi
  echo "cvsu_scan $name wall: $(beside_peers wall)"
  echo "cvsu_scan $name CPU:  $(beside_peers cpu)"
  echo "cvsu_scan $name peak: $(peaks_beside_peers) ($verdict: $want)"
done

# The 1,000,000-file tree with the limits lifted: F3 on its 1,000,000 names
# (the difference of the medians with and without it; target under 0.5 s)
# and the peak after F3 beside ncdu's while it browses the same tree
# (target under half of ncdu's).
dir="$data/tree"
paired_reset
contender still env -C "$dir" CVSU_KEYS="Enter Esc" "$cvsu" --all
contender f3 env -C "$dir" CVSU_KEYS="Enter F3 Esc Esc" "$cvsu" --all
run_rounds "$runs" || { echo "cvsu_scan: cvsu --all failed on $dir"; exit 1; }
f3=$(awk -v a="$(figure f3 wall)" -v b="$(figure still wall)" \
  'BEGIN { d = a - b; if (d < 0) d = 0; printf "%.3f", d }')
verdict="target met"
within "$f3" 0.5 || verdict="TARGET MISSED" missed=1
echo "cvsu_scan tree --all F3: ${f3}s on 1,000,000 names ($verdict: < 0.5 s)"
peak_beside_browsing "cvsu_scan tree --all after F3" "$(figure f3 peak)" "$dir"

# Whether the file system of $data has inodes for count files and their
# directories (a tree already built always has).
has_inodes() {
  local dir=$1 count=$2 free
  free=$(df -Pi "$data" | awk 'NR == 2 { print $4 }')
  [ -e "$dir/.complete" ] || [ "${free:-0}" -ge $((count + count / 100 + 1000)) ]
}

# 100,000 directories holding 1,000,000 files: what the whole tree costs
# once F3 has gathered the duplicate names, beside ncdu browsing it.
ndirs=${CVSU_BENCH_DIRS:-100000}
dirs_files=${CVSU_BENCH_DIRS_FILES:-1000000}
dir="$data/dirs-$ndirs-$dirs_files"
if ! has_inodes "$dir" $((ndirs + dirs_files)); then
  echo "cvsu_scan dirs: skipped, too few inodes free on $data for $ndirs directories and $dirs_files files"
else
  python3 "$here/tools/make_dos_tree.py" --dirs "$ndirs" "$dirs_files" "$dir"
  keys="Enter F3 Esc Esc"
  survey "$dir" --all >/dev/null 2>&1 || { echo "cvsu_scan: cvsu --all failed on $dir"; exit 1; }
  paired_reset
  contender cvsu env -C "$dir" CVSU_KEYS="$keys" "$cvsu" --all
  run_rounds "${CVSU_BENCH_DIRS_RUNS:-3}" || { echo "cvsu_scan: a run failed on $dir"; exit 1; }
  peak_beside_browsing "cvsu_scan dirs ($ndirs directories, $dirs_files files) --all after F3" \
    "$(figure cvsu peak)" "$dir"
fi

# A move of the highlight at the end of the map beside one at its start,
# on DIR with --all: N Downs each followed by an Up on the first rows, and
# N Ups each followed by a Down after End, each run less the same run
# without its moves (medians of paired rounds).  N is CVSU_BENCH_MOVES
# (default 12,000, at most 16,000: the key script must fit in one
# environment string of 128 KiB).
repeat() { local out=""; for _ in $(seq "$2"); do out+="$1 "; done; echo "$out"; }
huge_moves() {
  local dir=$1 n=${CVSU_BENCH_MOVES:-12000} start end r verdict
  [ "$n" -le 16000 ] || n=16000
  paired_reset
  for what in "still:Enter Esc" "start:Enter $(repeat "Down Up" "$n")Esc" \
              "back:Enter End Esc" "end:Enter End $(repeat "Up Down" "$n")Esc"; do
    contender "${what%%:*}" env -C "$dir" CVSU_KEYS="${what#*:}" "$cvsu" --all
  done
  run_rounds "${CVSU_BENCH_HUGE_RUNS:-3}" || { echo "cvsu_scan: a run failed on $dir"; exit 1; }
  # Microseconds per move at the start and at the end.
  start=$(awk -v a="$(figure start wall)" -v b="$(figure still wall)" -v n="$n" \
    'BEGIN { printf "%.1f", (a - b) / (2 * n) * 1e6 }')
  end=$(awk -v a="$(figure end wall)" -v b="$(figure back wall)" -v n="$n" \
    'BEGIN { printf "%.1f", (a - b) / (2 * n) * 1e6 }')
  r=$(ratio "$end" "$start") verdict="target met"
  within "$r" 1.1 || verdict="TARGET MISSED" missed=1
  echo "cvsu_scan huge --all moves: a move at the start ${start}us, at the end ${end}us" \
    "(end/start $r, $verdict: <= 1.1; $n Downs and $n Ups at each end)"
}

# Ten million files, made only when asked for and when the disk has the
# inodes, surveyed with the limits lifted.
huge_files=${CVSU_BENCH_HUGE_FILES:-10000000}
if [ "${CVSU_BENCH_HUGE:-0}" = 1 ]; then
  dir="$data/huge-$huge_files"
  if ! has_inodes "$dir" "$huge_files"; then
    echo "cvsu_scan huge: skipped, too few inodes free on $data for $huge_files files"
  else
    python3 "$here/tools/make_dos_tree.py" --huge "$huge_files" "$dir"
    keys="Enter Esc"
    survey "$dir" --all >/dev/null 2>&1 || true
    contenders_for "$dir" --all
    run_rounds "${CVSU_BENCH_HUGE_RUNS:-3}" || { echo "cvsu_scan: a run failed on $dir"; exit 1; }
    verdict="targets met"
    within "$(ratio "$(figure cvsu wall)" "$(figure du wall)")" 1 || verdict="TARGETS MISSED" missed=1
    echo "cvsu_scan huge --all wall: $(beside_peers wall) ($verdict: cvsu/du <= 1)"
    echo "cvsu_scan huge --all CPU:  $(beside_peers cpu)"
    # ncdu writing its export holds little; the peak that counts is its
    # peak while it browses the tree.
    peak_beside_browsing "cvsu_scan huge --all" "$(figure cvsu peak)" "$dir"
    huge_moves "$dir"
  fi
fi

# The wide directory is the survey's root, the map's first row.  Its names
# all end in .data (".DAT"), the largest extension, first in the window;
# listing its files shows the 400-row notice, which takes a key.  The three
# runs go in rounds; each window's time is the difference of the medians.
dir="$data/wide"
paired_reset
for what in "alone:Enter Esc" "ext:Enter Enter Esc Esc" "files:Enter Enter Enter x Esc Esc Esc"; do
  contender "${what%%:*}" env -C "$dir" CVSU_KEYS="${what#*:}" "$cvsu"
done
run_rounds "$runs" || { echo "cvsu_scan: cvsu failed on $dir in a window"; exit 1; }
alone=$(figure alone wall) ext=$(figure ext wall) files=$(figure files wall)
echo "cvsu_scan wide windows: survey ${alone}s;" \
  "extension window of 200,000 entries $(awk -v a="$ext" -v b="$alone" 'BEGIN { printf "%.3f", a - b }')s;" \
  "files window of .DAT $(awk -v a="$files" -v b="$ext" 'BEGIN { printf "%.3f", a - b }')s"
# A missed target is told, not a failure of the run.
[ "$missed" = 0 ] || echo "cvsu_scan: some targets missed"
