#!/usr/bin/env bash
# Deep chain benchmark: cvsu --all, headless, surveys a chain of 30,000
# directories nested in one another (each holding a one-byte file) against
# `du -s --apparent-size -x` on the same chain.
# Targets: at most 3 times du (medians of 3 paired runs) and a peak under 100 MiB.
# The chain is made once, with the *at() calls (its paths are far longer
# than a path may be), into $CVSU_BENCH_DIR (default /tmp/cvsu-bench-dos).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
root=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
depth=30000
chain=$root/deep-$depth
cvsu="$BUILD/cvsu"
runs=3

[ -x "$cvsu" ] || { echo "cvsu_deep: $cvsu is not built"; exit 1; }
source "$(dirname "$0")/tools/timing.sh"

if [ ! -e "$chain/.complete" ]; then
  rm -rf "$chain"
  mkdir -p "$chain"
  python3 - "$chain" "$depth" <<'PY'
import os, sys
root, depth = sys.argv[1], int(sys.argv[2])
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for _ in range(depth):
    f = os.open("f", os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=fd)
    os.write(f, b"x")
    os.close(f)
    os.mkdir("d", dir_fd=fd)
    down = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = down
os.close(fd)
open(os.path.join(root, ".complete"), "w").close()
PY
fi

# cvsu surveying the chain with the limits lifted: Enter for the wait
# after the scan, Esc to leave.
keys="Enter Esc"
survey() { (cd "$chain" && CVSU_KEYS="$keys" "$cvsu" --all); }

survey >/dev/null 2>&1 || { echo "cvsu_deep: cvsu failed on the chain"; exit 1; }
du -s --apparent-size -x "$chain" >/dev/null
cv=() dus=()
for _ in $(seq "$runs"); do
  cv+=("$(wall survey)")
  dus+=("$(wall du -s --apparent-size -x "$chain")")
done
cv_med=$(median "${cv[@]}")
du_med=$(median "${dus[@]}")
peak_kib=$( (cd "$chain" && CVSU_KEYS="$keys" /usr/bin/time -f '%M' "$cvsu" --all 2>&1 >/dev/null) | tail -1)
ratio=$(awk -v c="$cv_med" -v d="$du_med" 'BEGIN { printf "%.2f", c / d }')
verdict=$(awk -v r="$ratio" -v p="$peak_kib" \
  'BEGIN { print (r <= 3 && p < 100 * 1024) ? "targets met" : "TARGETS MISSED" }')
echo "cvsu_deep $depth levels: cvsu --all ${cv_med}s du ${du_med}s (cvsu/du $ratio)" \
     "peak $(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }') MiB" \
     "($verdict: cvsu/du <= 3, peak < 100 MiB)"
