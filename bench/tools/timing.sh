# Timing helpers the bench scripts source.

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
