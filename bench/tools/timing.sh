# Timing helpers the bench scripts source.

timing_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Wall time of a command in seconds (WALL_DECIMALS places, 3 unless set),
# its output thrown away.
wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" -v d="${WALL_DECIMALS:-3}" 'BEGIN { printf "%.*f", d, (b - a) / 1e9 }'
}

# The smallest of several values.
least() { printf '%s\n' "$@" | sort -g | head -1; }

# The median of several values (the mean of the middle two of an even
# count); median_of_lines takes them one a line.
median() { printf '%s\n' "$@" | median_of_lines; }
median_of_lines() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%.4f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One run of a command, its output thrown away: "wall cpu peak" (seconds,
# user plus system seconds of the finished process, KiB) or "failed STATUS".
measure() { python3 "$timing_tools/measure.py" "$@"; }

# ---- Paired runs ----------------------------------------------------------------
# Programs compared on one tree are run in rounds, each once per round in
# turn, so that what the machine is doing meanwhile falls on all of them
# alike; each figure is then the median of its rounds.
#   paired_reset                    forgets the contenders and their figures
#   contender NAME COMMAND...       adds a program to the rounds
#   run_rounds N                    runs N rounds (false when a run failed)
#   figure NAME wall|cpu|peak       a contender's median (peak: the largest)
paired_dir=$(mktemp -d)
trap 'rm -rf "$paired_dir"' EXIT
contenders=()
declare -A contender_cmd

paired_reset() {
  contenders=()
  contender_cmd=()
  rm -f "$paired_dir"/*
}

contender() {
  local name=$1
  shift
  contenders+=("$name")
  contender_cmd[$name]=$(printf '%q ' "$@")
  : >"$paired_dir/$name"
}

run_rounds() {
  local n=$1 name out ok=0
  for _ in $(seq "$n"); do
    for name in "${contenders[@]}"; do
      out=$(eval "measure ${contender_cmd[$name]}")
      case $out in failed*) echo "$name: run $out" >&2; ok=1 ;; esac
      echo "$out" >>"$paired_dir/$name"
    done
  done
  return "$ok"
}

figure() {
  local file="$paired_dir/$1"
  grep -q '^failed' "$file" && { echo failed; return; }
  case $2 in
    wall) cut -d' ' -f1 "$file" | median_of_lines ;;
    cpu) cut -d' ' -f2 "$file" | median_of_lines ;;
    peak) cut -d' ' -f3 "$file" | sort -g | tail -1 ;;
  esac
}

# a / b to two places, or "-" when b is 0 or either failed.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }'
}

# "cvsu 1.234s du 1.000s (cvsu/du 1.23)" for one measure (wall or cpu) of
# the first contender beside each of the others.
beside_peers() {
  local what=$1 first=${contenders[0]} name mine theirs line
  mine=$(figure "$first" "$what")
  line="$first ${mine}s"
  for name in "${contenders[@]:1}"; do
    theirs=$(figure "$name" "$what")
    line+=" $name ${theirs}s ($first/$name $(ratio "$mine" "$theirs"))"
  done
  echo "$line"
}

# The peaks, in MiB, of the first contender and each of the others, with
# the ratio.
peaks_beside_peers() {
  local first=${contenders[0]} name mine theirs line
  mine=$(figure "$first" peak)
  line="$first $(mib "$mine") MiB"
  for name in "${contenders[@]:1}"; do
    theirs=$(figure "$name" peak)
    line+=" $name $(mib "$theirs") MiB ($first/$name $(ratio "$mine" "$theirs"))"
  done
  echo "$line"
}

# KiB as MiB to one place.
mib() { awk -v k="$1" 'BEGIN { if (k + 0 > 0) printf "%.1f", k / 1024; else print "-" }'; }

# ncdu's peak resident memory (KiB) while it browses DIR: started in a
# detached tmux session, its high-water mark read once the scan has drawn
# the browser; empty when it does not get there in ten minutes.
ncdu_browse_peak() {
  local socket="cvsu-bench-$$" pid kib=""
  tmux -L "$socket" new-session -d -x 80 -y 25 "ncdu -x $(printf '%q' "$1")"
  pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
  for _ in $(seq 3000); do
    if tmux -L "$socket" capture-pane -p | grep -q "Total disk usage"; then
      kib=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
      break
    fi
    sleep 0.2
  done
  tmux -L "$socket" kill-server 2>/dev/null || true
  echo "$kib"
}
