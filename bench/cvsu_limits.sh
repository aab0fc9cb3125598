#!/usr/bin/env bash
# Lifted limits benchmark: cvsu, headless, on a tree of 100,000 directories
# holding $LIMITS_FILES files (default 1,000,000, ten names repeated in every
# directory) and on a hard-linked copy of /usr/share, each surveyed with
# CVSU_LIMITS=none and without it.  Prints:
#   - the scan's wall time both ways and their ratio (target: at most 1.1);
#   - F3 on every name of the big tree (target: under 2 s);
#   - 2,000 highlight moves at the end of the 100,000-row map beside 2,000 at
#     its start (target: no slower);
#   - peak resident memory with the limits lifted (target: under 200 MiB),
#     beside the default run's and ncdu's on the same tree.
# The trees are generated once into $CVSU_BENCH_DIR/limits (default
# /tmp/cvsu-bench-dos/limits).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}/limits
files=${LIMITS_FILES:-1000000}
cvsu="$BUILD/cvsu"
runs=3
moves=2000

[ -x "$cvsu" ] || { echo "cvsu_limits: $cvsu is not built"; exit 1; }
big="$data/big-$files"
if [ ! -e "$big/.complete" ]; then
  rm -rf "$big"
  mkdir -p "$big"
  python3 - "$big" "$files" <<'PY'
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
per = max(1, files // len(dirs))
made = 0
for d in dirs:
    for f in range(per):
        if made == files:
            break
        os.close(os.open(os.path.join(d, f"FILE{f}.TXT"), os.O_CREAT | os.O_WRONLY, 0o644))
        made += 1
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

wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}
least() { printf '%s\n' "$@" | sort -g | head -1; }
repeat() { local out=""; for _ in $(seq "$2"); do out+="$1 "; done; echo "$out"; }
# survey DIR LIMITS KEYS: cvsu in DIR with CVSU_LIMITS set to LIMITS.
survey() { (cd "$1" && CVSU_LIMITS="$2" CVSU_KEYS="$3" "$cvsu"); }
best() { local t=(); for _ in $(seq "$runs"); do t+=("$(wall survey "$@")"); done; least "${t[@]}"; }
peak() { (cd "$1" && CVSU_LIMITS="$2" CVSU_KEYS="$3" /usr/bin/time -f '%M' "$cvsu" 2>&1 >/dev/null) | tail -1; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Without the setting, the full tables add the "Too many files" notice,
# which takes one more Enter.
for name in big usrshare; do
  dir=$([ "$name" = big ] && echo "$big" || echo "$share")
  survey "$dir" none "Enter Esc" >/dev/null 2>&1 || { echo "cvsu_limits: cvsu failed on $dir"; exit 1; }
  lifted=$(best "$dir" none "Enter Esc")
  plain=$(best "$dir" "" "Enter Enter Esc")
  ratio=$(awk -v a="$lifted" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.1) ? "target met" : "TARGET MISSED" }')
  echo "cvsu_limits $name scan: lifted ${lifted}s default ${plain}s (ratio $ratio, $verdict: <= 1.1)"
done

scan=$(best "$big" none "Enter Esc")
dups=$(best "$big" none "Enter F3 Esc Esc")
f3=$(awk -v a="$scan" -v b="$dups" 'BEGIN { d = b - a; if (d < 0) d = 0; printf "%.3f", d }')
verdict=$(awk -v f="$f3" 'BEGIN { print (f < 2) ? "target met" : "TARGET MISSED" }')
echo "cvsu_limits F3: ${f3}s on $files names ($verdict: < 2 s)"

start=$(best "$big" none "Enter $(repeat Down "$moves")Esc")
end=$(best "$big" none "Enter End $(repeat Up "$moves")Esc")
echo "cvsu_limits moves: $moves at the start ${start}s, at the end of the map ${end}s (scan alone ${scan}s)"

peak_lifted=$(peak "$big" none "Enter F3 Esc Esc")
peak_plain=$(peak "$big" "" "Enter Enter F3 Esc Esc")
line="cvsu_limits memory: lifted $(mib "$peak_lifted") MiB, default $(mib "$peak_plain") MiB"
if command -v ncdu >/dev/null; then
  peak_ncdu=$( (/usr/bin/time -f '%M' ncdu -x -o /dev/null "$big" 2>&1 >/dev/null) | tail -1)
  line+=", ncdu $(mib "$peak_ncdu") MiB"
fi
if command -v gdu >/dev/null; then
  peak_gdu=$( (/usr/bin/time -f '%M' gdu -n -p "$big" 2>&1 >/dev/null) | tail -1)
  line+=", gdu $(mib "$peak_gdu") MiB"
fi
verdict=$(awk -v k="$peak_lifted" 'BEGIN { print (k < 200 * 1024) ? "target met" : "TARGET MISSED" }')
echo "$line ($verdict: lifted < 200 MiB)"
