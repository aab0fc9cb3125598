# Checks of an installed cvsu and cvsucol, shared by the install test and
# make deb: the colour record in cvsu's file, a headless survey, and cvsucol
# giving cvsu new colours.  Sourced; the caller defines fail MESSAGE.

# The record's digits as shipped, and those that recolour's key script picks.
SHIPPED_DIGITS=11030115041413150400141411
CHOSEN_DIGITS=14020115041413150400061311

# record FILE: the offset of the one colour record in FILE, and its digits.
# The record must lie where cvsucol looks for it.
record() {
  local hits at
  hits=$(grep -boa 'CVSUA[0-9]\{26\}' "$1" || true)
  [ "$(printf '%s\n' "$hits" | grep -c .)" -eq 1 ] || fail "$1: not exactly one colour record"
  at=${hits%%:*}
  [ "$at" -ge 29501 ] && [ "$at" -le 54994 ] || fail "$1: colour record at $at, out of cvsucol's reach"
  echo "$at ${hits#*:CVSUA}"
}

# survey CVSU TREE SNAP: CVSU surveys a small tree made at TREE (the title,
# Enter, the map) and appends its screens to SNAP, which must show the map.
survey() {
  local cvsu=$1 tree=$2 snap=$3
  mkdir -p "$tree/A" "$tree/B"
  printf 'abc' >"$tree/A/X.TXT"
  (cd "$tree" && env -i PATH=/usr/bin:/bin TERM=dumb CVSU_CLOCK='1991-05-23 21:05' \
     CVSU_KEYS='Enter Snap Esc' CVSU_SNAP="$snap" "$cvsu") || fail "$cvsu ended with $?"
  grep -q 'CAIRNVIEW' "$snap" || fail "$cvsu showed no map"
}

# attributes SNAP: the attribute layer of the first screen in SNAP.
attributes() { sed -n 26,50p "$1"; }

# recolour CVSUCOL DIR SNAP: CVSUCOL, run in DIR (which holds a cvsu), picks
# yellow on blue for the main screen and so on (CHOSEN_DIGITS) and writes
# them into that cvsu.
recolour() {
  (cd "$2" && env -i PATH=/usr/bin:/bin TERM=dumb CVSU_SNAP="$3" CVSU_KEYS="Left Left \
Down Enter Left Down Down Down Down Enter Down Down Enter Left Left Enter Left Left Left Enter \
Left Down Down Down Down Enter Up Up Enter Left Left Left Enter y" "$1") || fail "$1 ended with $?"
}
