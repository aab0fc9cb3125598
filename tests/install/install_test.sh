#!/usr/bin/env bash
# make install into a staging root (with a blank in its name), then: the
# files are there, the installed cvsu is the built one byte for byte with its
# colour record in reach of cvsucol, it runs headless, the installed cvsucol
# rewrites its colours, and make uninstall takes back exactly those files.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/staging root"
prefix=/usr/local
bin="$root$prefix/bin"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The offset of the one colour record in a file, and its 26 digits.
record() {
  local hits
  hits=$(grep -boa 'CVSUA[0-9]\{26\}' "$1" || true)
  [ "$(printf '%s\n' "$hits" | grep -c .)" -eq 1 ] || fail "$1: not exactly one colour record"
  echo "${hits%%:*} ${hits#*:CVSUA}"
}

# The attribute layer of the first screen a headless run appended to a file.
attributes() { sed -n 26,50p "$1"; }

# A survey of a small tree by the installed cvsu: title, Enter, the map.
survey() {
  local tree="$work/tree" snap=$1
  mkdir -p "$tree/A" "$tree/B"
  printf 'abc' >"$tree/A/X.TXT"
  (cd "$tree" && env -i PATH=/usr/bin:/bin TERM=dumb CVSU_CLOCK='1991-05-23 21:05' \
     CVSU_KEYS='Enter Snap Esc' CVSU_SNAP="$snap" "$bin/cvsu") ||
    fail "installed cvsu ended with $?"
  grep -q 'CAIRNVIEW' "$snap" || fail "installed cvsu showed no map"
}

mkdir -p "$bin"
echo keep >"$bin/other"   # not ours: uninstall must leave it
make -s -C "$src" install BUILD="$build" DESTDIR="$root" >/dev/null

for f in bin/cvsu bin/cvsucol share/man/man1/cvsu.1 share/man/man1/cvsucol.1 \
         share/doc/cvsu/README.md share/doc/cvsu/docs/screens/cvsu-map.png; do
  [ -f "$root$prefix/$f" ] || fail "$f not installed"
done
[ -x "$bin/cvsu" ] && [ -x "$bin/cvsucol" ] || fail "programs not executable"
cmp -s "$build/cvsu" "$bin/cvsu" || fail "installed cvsu differs from the built one"
cmp -s "$build/cvsucol" "$bin/cvsucol" || fail "installed cvsucol differs from the built one"
cmp -s "$src/man/cvsu.1" "$root$prefix/share/man/man1/cvsu.1" || fail "cvsu.1 differs"

read -r at digits < <(record "$bin/cvsu")
[ "$at" -ge 29501 ] && [ "$at" -le 54994 ] || fail "colour record at $at, out of cvsucol's reach"
[ "$digits" = 11030115041413150400141411 ] || fail "installed record holds $digits"

survey "$work/before.snap"

# The installed cvsucol, run in the install directory: yellow on blue for the
# main screen and so on; the survey program shows them at its next start.
(cd "$bin" && env -i PATH=/usr/bin:/bin TERM=dumb CVSU_SNAP="$work/col.snap" CVSU_KEYS="Left Left \
Down Enter Left Down Down Down Down Enter Down Down Enter Left Left Enter Left Left Left Enter \
Left Down Down Down Down Enter Up Up Enter Left Left Left Enter y" ./cvsucol) ||
  fail "installed cvsucol ended with $?"
read -r at2 digits < <(record "$bin/cvsu")
[ "$at2" = "$at" ] && [ "$digits" = 14020115041413150400061311 ] ||
  fail "cvsucol left record $digits at $at2"
[ "$(stat -c %s "$bin/cvsu")" = "$(stat -c %s "$build/cvsu")" ] || fail "patched cvsu changed size"
survey "$work/after.snap"
[ "$(attributes "$work/before.snap")" != "$(attributes "$work/after.snap")" ] ||
  fail "the installed cvsu does not show the new colours"

make -s -C "$src" uninstall BUILD="$build" DESTDIR="$root" >/dev/null
left=$(cd "$root" && find . -type f | sort)
[ "$left" = "./usr/local/bin/other" ] || fail "after uninstall: $left"
[ ! -e "$root$prefix/share/doc/cvsu" ] || fail "doc directory left behind"
echo "install, configure and uninstall: ok"
