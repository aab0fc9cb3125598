#!/usr/bin/env bash
# Peer benchmark: cvsu (headless: the survey up to the map, then Esc) beside
# `du -s --apparent-size -x`, `ncdu -x -o /dev/null` and whichever of gdu,
# dua and diskus the Debian packages provide, on the generated trees of
# $CVSU_BENCH_DIR (default /tmp/cvsu-bench-dos, shared with the other survey
# benchmarks: 1,000,000 files, 200,000 names in one directory, 150 levels)
# and on a copy of /usr/share made there once.  One table, from 5 warm runs
# taken in rounds (each program once per round): the median wall time and
# the median CPU time (user plus system of the finished process), each with
# its ratio to du's, and the peak resident memory (the largest of the runs,
# from /usr/bin/time -v).
# Targets: ahead of every peer on every tree in wall time; peak memory below
# every peer that keeps the tree in memory (ncdu, gdu).  Each target is
# reported met or missed; a miss does not fail the run, a program that fails
# does.  cvsu's map holds 200 directories, so on a tree with more (the copy
# of /usr/share) it reads only part: those figures are shown, not judged.  gdu is installed with apt-get for this benchmark when it is missing
# and this user may install packages; nothing else here needs it.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=${CVSU_BENCH_DIR:-/tmp/cvsu-bench-dos}
cvsu="$BUILD/cvsu"
runs=${CVSU_BENCH_RUNS:-5}
read -ra trees <<<"${CVSU_BENCH_TREES:-tree wide chain usr-share}"
# The peers that hold the whole tree in memory while they scan.
in_memory=(ncdu gdu)

[ -x "$cvsu" ] || { echo "peers: $cvsu is not built"; exit 1; }
[ -x /usr/bin/time ] || { echo "peers: /usr/bin/time is missing (Debian package time)"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Installs a Debian package as root or through sudo without a password;
# fails, saying why, where it cannot.
apt_install() {
  local as=()
  if [ "$(id -u)" != 0 ]; then
    sudo -n true 2>/dev/null || { echo "no root to install it"; return 1; }
    as=(sudo -n)
  fi
  "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$1" \
    >"$scratch/apt.log" 2>&1 || { echo "apt-get install $1 failed"; return 1; }
}

# The state of each optional peer: "ok" or why it is left out.  gdu is the
# only one with a command line here; the others are only looked up.
declare -A state
peer_state() {
  local tool=$1 package=$2 why
  if command -v "$tool" >/dev/null; then
    [ "$tool" = gdu ] && state[$tool]=ok || state[$tool]="installed, no command line here yet"
  elif ! apt-cache show "$package" >/dev/null 2>&1; then
    state[$tool]="not packaged"
  elif [ "$tool" != gdu ]; then
    state[$tool]="packaged ($package), no command line here yet"
  elif why=$(apt_install "$package"); then
    state[$tool]=ok
  else
    state[$tool]="not installed: $why"
  fi
}
peer_state gdu gdu
peer_state dua dua-cli
peer_state diskus diskus

python3 "$here/tools/make_dos_tree.py" "$data"
# The copy of /usr/share, made once and marked complete at the end.
if [[ " ${trees[*]} " = *" usr-share "* ]] && [ ! -e "$data/usr-share/.complete" ]; then
  rm -rf "$data/usr-share" "$data/usr-share.part"
  cp -a /usr/share "$data/usr-share.part" || { echo "peers: cannot copy /usr/share"; exit 1; }
  touch "$data/usr-share.part/.complete"
  mv "$data/usr-share.part" "$data/usr-share"
fi

tools=(cvsu du ncdu)
command -v ncdu >/dev/null || { echo "peers: ncdu is missing (make setup)"; exit 1; }
[ "${state[gdu]}" = ok ] && tools+=(gdu)

# The keys for cvsu on a tree, found by trying: Enter for the wait after the
# scan and Esc to leave; a full directory table adds a notice that takes one
# more Enter.  A script that runs out of keys ends cvsu with status 3.
declare -A keys
find_keys() {
  local dir=$1 try status
  for try in "Enter Esc" "Enter Enter Esc"; do
    status=0
    (cd "$dir" && CVSU_KEYS="$try" "$cvsu" >/dev/null 2>&1) || status=$?
    [ "$status" = 0 ] && { echo "$try"; return 0; }
    [ "$status" = 3 ] || break
  done
  echo "peers: cvsu failed on $dir (status $status)" >&2
  return 1
}

# Runs one program over dir under /usr/bin/time -v, its report in $3.
run_tool() {
  local tool=$1 dir=$2 report=$3
  case $tool in
    cvsu) (cd "$dir" && CVSU_KEYS="${keys[$dir]}" /usr/bin/time -v -o "$report" "$cvsu") ;;
    du) /usr/bin/time -v -o "$report" du -s --apparent-size -x "$dir" ;;
    ncdu) /usr/bin/time -v -o "$report" ncdu -x -o /dev/null "$dir" ;;
    gdu) /usr/bin/time -v -o "$report" gdu -n -p -x "$dir" ;;
  esac
}

# One timed run: appends "wall-seconds cpu-seconds peak-KiB" to
# $scratch/<tool>.<tree>,
# or "failed" with the program's last words on stderr.
run_once() {
  local tool=$1 tree=$2 dir="$data/$2" t0 t1 peak cpu
  t0=$(date +%s%N)
  if ! run_tool "$tool" "$dir" "$scratch/time" >/dev/null 2>"$scratch/err"; then
    echo "failed" >>"$scratch/$tool.$tree"
    { echo "peers: $tool failed on $dir:"; tail -3 "$scratch/err"; } >&2
    return 0
  fi
  t1=$(date +%s%N)
  peak=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$scratch/time")
  cpu=$(awk -F': ' '/^[[:space:]]*(User|System) time \(seconds\)/ { s += $2 } END { print s + 0 }' \
    "$scratch/time")
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $cpu $peak" \
    >>"$scratch/$tool.$tree"
}

# The median of a column of figures.
column_median() {
  cut -d' ' -f"$1" "$2" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.3f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median wall time, the median CPU time and the largest peak (KiB) of
# tool's runs on tree, or "failed" when any run failed.
summary() {
  local file="$scratch/$1.$2"
  grep -q failed "$file" && { echo failed; return; }
  echo "$(column_median 1 "$file") $(column_median 2 "$file") $(cut -d' ' -f3 "$file" | sort -g | tail -1)"
}

# Whether cvsu met the targets on tree: a wall time below every peer's, and
# a peak below that of every peer that keeps the tree in memory.
verdict() {
  local tree=$1 tool wall peak cv_wall cv_peak fast="" lean="" speed memory
  read -r cv_wall _ cv_peak <<<"$(summary cvsu "$tree")"
  [ "$cv_wall" = failed ] && { echo "$tree: cvsu failed, targets missed"; return; }
  for tool in "${tools[@]}"; do
    [ "$tool" = cvsu ] && continue
    read -r wall _ peak <<<"$(summary "$tool" "$tree")"
    [ "$wall" = failed ] && continue
    awk -v c="$cv_wall" -v w="$wall" 'BEGIN { exit !(c >= w) }' && fast+=" $tool"
    [[ " ${in_memory[*]} " = *" $tool "* ]] || continue
    awk -v c="$cv_peak" -v p="$peak" 'BEGIN { exit !(c >= p) }' && lean+=" $tool"
  done
  speed="met"
  [ -n "$fast" ] && speed="MISSED (not ahead of$fast)"
  memory="met"
  [ -n "$lean" ] && memory="MISSED (not below$lean)"
  echo "$tree: wall time ahead of every peer: $speed; peak below ${in_memory[*]}: $memory"
}

echo "peers: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start;" \
  "medians of $runs warm runs in rounds; CPU = user + system; peak = largest resident set of the runs"
printf '%-10s %-7s %9s %7s %8s %7s %10s\n' tree program "wall (s)" "vs du" "CPU (s)" "vs du" "peak MiB"
failures=0
verdicts=()
for tree in "${trees[@]}"; do
  dir="$data/$tree"
  keys[$dir]=$(find_keys "$dir") || { failures=1; continue; }
  # cvsu's map holds 200 directories and leaves the rest unread.
  ndirs=$(find "$dir" -xdev -type d | wc -l)
  for tool in "${tools[@]}"; do
    [ "$tool" = cvsu ] || run_tool "$tool" "$dir" "$scratch/time" >/dev/null 2>&1 || true
    : >"$scratch/$tool.$tree"
  done
  for _ in $(seq "$runs"); do
    for tool in "${tools[@]}"; do run_once "$tool" "$tree"; done
  done
  read -r du_wall du_cpu _ <<<"$(summary du "$tree")"
  for tool in "${tools[@]}"; do
    read -r wall cpu peak <<<"$(summary "$tool" "$tree")"
    if [ "$wall" = failed ]; then
      failures=1
      printf '%-10s %-7s %9s\n' "$tree" "$tool" failed
      continue
    fi
    printf '%-10s %-7s %9.3f %7s %8.2f %7s %10.1f\n' "$tree" "$tool" "$wall" \
      "$(awk -v w="$wall" -v d="$du_wall" 'BEGIN { if (d + 0 > 0) printf "%.2f", w / d; else print "-" }')" \
      "$cpu" "$(awk -v c="$cpu" -v d="$du_cpu" 'BEGIN { if (d + 0 > 0) printf "%.2f", c / d; else print "-" }')" \
      "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
  done
  # A partial survey beats nobody: its figures are shown but not judged.
  if [ "$ndirs" -gt 200 ]; then
    verdicts+=("$tree: not comparable: cvsu read 200 of its $ndirs directories (the map's limit)")
  else
    verdicts+=("$(verdict "$tree")")
  fi
done
for tool in gdu dua diskus; do
  [ "${state[$tool]}" = ok ] || printf '%-10s %-7s %s\n' "" "$tool" "${state[$tool]}"
done
printf '%s\n' "${verdicts[@]}"
echo "peers: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
exit "$failures"
