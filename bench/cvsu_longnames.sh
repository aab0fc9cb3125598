#!/usr/bin/env bash
# Long names memory benchmark: cvsu --all, headless, surveys the generated
# tree of 1,000,000 files (every name a long one, most not ASCII) with and
# without --long-names, and ncdu browses the same tree (in tmux, read once
# its scan is done).  Prints each one's peak resident memory.
# Targets: without long names, the same peak as the survey benchmark's
# --all run (nothing more is kept per name); with them, below ncdu's.
# The tree is shared with the other survey benchmarks and generated once
# into $CVSU_BENCH_DIR (default /tmp/cvsu-bench-dos).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
cvsu="$BUILD/cvsu"
tree="$data/tree"

[ -x "$cvsu" ] || { echo "cvsu_longnames: $cvsu is not built"; exit 1; }
[ -x /usr/bin/time ] || { echo "cvsu_longnames: /usr/bin/time is missing"; exit 1; }
python3 "$here/tools/make_dos_tree.py" "$data"
source "$here/tools/timing.sh"

# Peak resident KiB of cvsu --all with the extra arguments given.
peak() { (cd "$tree" && CVSU_KEYS="Enter Esc" /usr/bin/time -f '%M' "$cvsu" --all "$@" 2>&1 >/dev/null) | tail -1; }
short_kib=$(peak)
long_kib=$(peak --long-names)
line="cvsu_longnames: cvsu --all ${short_kib} KiB, with --long-names ${long_kib} KiB"

if command -v ncdu >/dev/null && command -v tmux >/dev/null; then
  ncdu_kib=$(ncdu_browse_peak "$tree")
  if [ -n "$ncdu_kib" ]; then
    verdict=$(awk -v l="$long_kib" -v n="$ncdu_kib" 'BEGIN { print (l < n) ? "target met" : "TARGET MISSED" }')
    line="$line; ncdu browsing ${ncdu_kib} KiB ($verdict: long names below ncdu)"
  fi
fi
echo "$line"
