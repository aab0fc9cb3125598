#!/usr/bin/env bash
# Runs fuzz targets, each for a set number of seconds, starting from its
# checked-in corpus (fuzz/corpus/<name>/, which also holds every input that
# once made it fail, so each run replays those first).  New inputs go to
# WORKDIR/<name>/ and a failing input to WORKDIR/<name>-crash-...; the
# checked-in corpus is never written.
#   run.sh [--fresh] SECONDS WORKDIR FUZZER...
# --fresh empties each target's work directory first.
set -euo pipefail

fresh=0
if [ "${1:-}" = --fresh ]; then fresh=1; shift; fi
[ $# -ge 3 ] || { echo "usage: run.sh [--fresh] SECONDS WORKDIR FUZZER..." >&2; exit 2; }
seconds=$1 workdir=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

status=0
for fuzzer in "$@"; do
  name=$(basename "$fuzzer")
  name=${name#fuzz_}
  seeds=$here/corpus/$name
  work=$workdir/$name
  [ -x "$fuzzer" ] || { echo "fuzz $name: $fuzzer is not built" >&2; status=1; continue; }
  [ -d "$seeds" ] || { echo "fuzz $name: no corpus at $seeds" >&2; status=1; continue; }
  [ $fresh -eq 1 ] && rm -rf "$work"
  mkdir -p "$work"
  log=$workdir/$name.log
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$workdir/$name-" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz $name: ${seconds}s, ${runs:-?} runs, no failure"
  else
    echo "fuzz $name: FAILED, see $log; add the input it names to $seeds" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
