#!/usr/bin/env bash
# Lifted limits benchmark: cvsu, headless, with CVSU_LIMITS=none beside the
# default run.  Prints:
#   - the scan of the 1,000,000-file tree of tools/make_dos_tree.py both ways
#     and their ratio (target: at most 1.1); both walk all of its 200
#     directories, the lifted one records every name;
#   - the scan of a hard-linked copy of /usr/share both ways (the default run
#     stops at 200 directories, so there the ratio says what the rest costs)
#     and du on it;
#   - F3 on the 1,000,000 names (target: under 2 s);
#   - 2,000 highlight moves at the end of a 100,000-row map beside 2,000 at
#     its start (target: no slower);
#   - peak resident memory with the limits lifted and F3 on the 1,000,000
#     names (target: under 200 MiB), beside the default run's and ncdu's
#     (and gdu's, where installed) on the same tree.
# The trees are generated once into $CVSU_BENCH_DIR (default
# /tmp/cvsu-bench-dos); the 100,000-directory one holds $LIMITS_FILES files
# (default 100,000).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
data=$root/limits
files=${LIMITS_FILES:-100000}
cvsu="$BUILD/cvsu"
runs=3
moves=2000

[ -x "$cvsu" ] || { echo "cvsu_limits: $cvsu is not built"; exit 1; }
python3 "$here/tools/make_dos_tree.py" "$root"
tree="$root/tree"
deep="$data/dirs-$files"
if [ ! -e "$deep/.complete" ]; then
  rm -rf "$deep"
  mkdir -p "$deep"
  python3 - "$deep" "$files" <<'PY'
import os, sys
root, files = sys.argv[1], int(sys.argv[2])
dirs = []
for top in range(100):
    t = os.path.join(root, f"TOP{top:02d}")
    os.mkdir(t)
    dirs.append(t)
    for sub in range(999):
        d = os.path.join(t, f"SUB{sub:03d}")
        os.mkdir(d)
        dirs.append(d)
for i in range(files):
    d = dirs[i % len(dirs)]
    name = f"FILE{i // len(dirs)}.TXT"
    os.close(os.open(os.path.join(d, name), os.O_CREAT | os.O_WRONLY, 0o644))
open(os.path.join(root, ".complete"), "w").close()
PY
fi
share="$data/usrshare"
if [ ! -e "$share/.complete" ]; then
  rm -rf "$share"
  mkdir -p "$share"
  # Hard links: the copy costs no data, and cvsu only reads it.
  cp -al /usr/share/. "$share/" 2>/dev/null || cp -a /usr/share/. "$share/" 2>/dev/null || true
  touch "$share/.complete"
fi

source "$(dirname "$0")/tools/timing.sh"
repeat() { local out=""; for _ in $(seq "$2"); do out+="$1 "; done; echo "$out"; }
# survey DIR LIMITS KEYS: cvsu in DIR with CVSU_LIMITS set to LIMITS.
survey() { (cd "$1" && CVSU_LIMITS="$2" CVSU_KEYS="$3" "$cvsu"); }
best() {
  local t=()
  for _ in $(seq "$runs"); do t+=("$(wall survey "$@")"); done
  least "${t[@]}"
}
peak() {
  (cd "$1" && CVSU_LIMITS="$2" CVSU_KEYS="$3" /usr/bin/time -f '%M' "$cvsu" 2>&1 >/dev/null) |
    tail -1
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Without the setting, a full table adds the "Too many files" notice, which
# takes one more Enter.  Lifted and default runs alternate in paired rounds;
# the figures are their medians.
rounds=5
for name in tree usrshare; do
  dir=$([ "$name" = tree ] && echo "$tree" || echo "$share")
  survey "$dir" none "Enter Esc" >/dev/null 2>&1 || { echo "cvsu_limits: cvsu failed on $dir"; exit 1; }
  paired_reset
  contender lifted env -C "$dir" CVSU_LIMITS=none CVSU_KEYS="Enter Esc" "$cvsu"
  contender default env -C "$dir" CVSU_LIMITS= CVSU_KEYS="Enter Enter Esc" "$cvsu"
  [ "$name" = usrshare ] && contender du du -s --apparent-size -x "$dir"
  run_rounds "$rounds" || { echo "cvsu_limits: a run failed on $dir"; exit 1; }
  lifted=$(figure lifted wall)
  plain=$(figure default wall)
  r=$(ratio "$lifted" "$plain")
  line="cvsu_limits $name scan: lifted ${lifted}s default ${plain}s (ratio $r"
  if [ "$name" = tree ]; then
    verdict=$(awk -v r="$r" 'BEGIN { print (r <= 1.1) ? "target met" : "TARGET MISSED" }')
    echo "$line, $verdict: <= 1.1; medians of $rounds paired rounds)"
  else
    echo "$line; the default stops at 200 directories), du $(figure du wall)s"
  fi
done

scan=$(best "$tree" none "Enter Esc")
dups=$(best "$tree" none "Enter F3 Esc Esc")
f3=$(awk -v a="$scan" -v b="$dups" 'BEGIN { d = b - a; if (d < 0) d = 0; printf "%.3f", d }')
verdict=$(awk -v f="$f3" 'BEGIN { print (f < 2) ? "target met" : "TARGET MISSED" }')
echo "cvsu_limits F3: ${f3}s on 1,000,000 names ($verdict: < 2 s)"

still=$(best "$deep" none "Enter Esc")
start=$(best "$deep" none "Enter $(repeat Down "$moves")Esc")
end=$(best "$deep" none "Enter End $(repeat Up "$moves")Esc")
echo "cvsu_limits moves on 100,000 rows: $moves at the start" \
  "$(awk -v a="$start" -v b="$still" 'BEGIN { printf "%.3f", a - b }')s," \
  "at the end $(awk -v a="$end" -v b="$still" 'BEGIN { printf "%.3f", a - b }')s"

peak_lifted=$(peak "$tree" none "Enter F3 Esc Esc")
peak_plain=$(peak "$tree" "" "Enter Enter F3 Esc Esc")
peak_deep=$(peak "$deep" none "Enter F3 Esc Esc")
line="cvsu_limits memory: lifted with F3 $(mib "$peak_lifted") MiB, default $(mib "$peak_plain") MiB"
if command -v ncdu >/dev/null; then
  peak_ncdu=$( (/usr/bin/time -f '%M' ncdu -x -o /dev/null "$tree" 2>&1 >/dev/null) | tail -1)
  line+=", ncdu -o $(mib "$peak_ncdu") MiB"
fi
if command -v gdu >/dev/null; then
  peak_gdu=$( (/usr/bin/time -f '%M' gdu -n -p "$tree" 2>&1 >/dev/null) | tail -1)
  line+=", gdu $(mib "$peak_gdu") MiB"
fi
verdict=$(awk -v k="$peak_lifted" 'BEGIN { print (k < 200 * 1024) ? "target met" : "TARGET MISSED" }')
echo "$line ($verdict: lifted < 200 MiB); 100,000 directories lifted with F3 $(mib "$peak_deep") MiB"
