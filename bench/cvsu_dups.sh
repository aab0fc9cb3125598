#!/usr/bin/env bash
# Duplicate finder benchmark: cvsu, headless, surveys a tree of 150
# directories holding 4,500 files (so the scan records the full 4,000 names
# the finder reads, most of them duplicates), once leaving at once and once
# pressing F3 first.  Prints the best wall time of each and their difference,
# the time F3 takes with its first-use sort of the 4,000 names.
# Target: F3 under 0.1 s.
# The tree is generated once into $CVSU_BENCH_DIR/dups (default
# /tmp/cvsu-bench-dos/dups).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}/dups
cvsu="$BUILD/cvsu"
runs=5

[ -x "$cvsu" ] || { echo "cvsu_dups: $cvsu is not built"; exit 1; }
if [ ! -e "$data/.complete" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  python3 - "$data" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(150):
    path = os.path.join(root, f"DIR{d:03d}")
    os.mkdir(path)
    for f in range(30):
        # 60 names spread over the directories: each name in about 75 of them.
        name = f"N{(d * 7 + f) % 60:03d}.DAT"
        open(os.path.join(path, name), "w").close()
open(os.path.join(root, ".complete"), "w").close()
PY
fi

WALL_DECIMALS=4
source "$(dirname "$0")/tools/timing.sh"
survey() { (cd "$data" && CVSU_KEYS="$1" "$cvsu"); }

# The shipped colours wait for Enter after the scan; Esc closes the window
# and then leaves.
survey "Enter F3 Esc Esc" >/dev/null 2>&1 || { echo "cvsu_dups: cvsu failed on $data"; exit 1; }
scan=() dups=()
for _ in $(seq "$runs"); do
  scan+=("$(wall survey "Enter Esc")")
  dups+=("$(wall survey "Enter F3 Esc Esc")")
done
scan_best=$(least "${scan[@]}")
dups_best=$(least "${dups[@]}")
f3=$(awk -v a="$scan_best" -v b="$dups_best" 'BEGIN { d = b - a; if (d < 0) d = 0; printf "%.4f", d }')
verdict=$(awk -v f="$f3" 'BEGIN { print (f < 0.1) ? "target met" : "TARGET MISSED" }')
echo "cvsu_dups: scan ${scan_best}s, scan and F3 ${dups_best}s, F3 ${f3}s on 4,000 names ($verdict: F3 < 0.1 s)"
