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

source "$src/scripts/installcheck.sh"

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
[ "$digits" = "$SHIPPED_DIGITS" ] || fail "installed record holds $digits"

survey "$bin/cvsu" "$work/tree" "$work/before.snap"

# The installed cvsucol, run in the install directory, gives the installed
# cvsu new colours; the survey program shows them at its next start.
recolour ./cvsucol "$bin" "$work/col.snap"
read -r at2 digits < <(record "$bin/cvsu")
[ "$at2" = "$at" ] && [ "$digits" = "$CHOSEN_DIGITS" ] ||
  fail "cvsucol left record $digits at $at2"
[ "$(stat -c %s "$bin/cvsu")" = "$(stat -c %s "$build/cvsu")" ] || fail "patched cvsu changed size"
survey "$bin/cvsu" "$work/tree" "$work/after.snap"
[ "$(attributes "$work/before.snap")" != "$(attributes "$work/after.snap")" ] ||
  fail "the installed cvsu does not show the new colours"

make -s -C "$src" uninstall BUILD="$build" DESTDIR="$root" >/dev/null
left=$(cd "$root" && find . -type f | sort)
[ "$left" = "./usr/local/bin/other" ] || fail "after uninstall: $left"
[ ! -e "$root$prefix/share/doc/cvsu" ] || fail "doc directory left behind"
echo "install, configure and uninstall: ok"
