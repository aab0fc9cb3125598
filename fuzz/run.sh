#!/usr/bin/env bash
# Runs libFuzzer targets, each for a set number of seconds, starting from
# its checked-in corpus (fuzz/corpus/<name>/, which also holds the inputs
# that once made it fail, so each run replays those first).  New inputs go
# to WORKDIR/<name>/ and a failing input to WORKDIR/<name>-crash-...; this
# script never writes the checked-in corpus.  Once the fault is mended, add
# the failing input to the corpus by hand and commit it: from then on the
# tests replay it.
#   run.sh SECONDS WORKDIR FUZZER...
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: run.sh SECONDS WORKDIR FUZZER..." >&2; exit 2; }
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
  mkdir -p "$work"
  log=$workdir/$name.log
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$workdir/$name-" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz $name: ${seconds}s, ${runs:-?} runs, no failure"
  else
    echo "fuzz $name: FAILED, see $log; once mended, add the input it names to $seeds" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
