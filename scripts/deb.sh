#!/usr/bin/env bash
# make deb: builds the Debian package in this source tree with
# dpkg-buildpackage, moves what it made into OUT, runs lintian on it, and
# checks the package itself: its file list, then its programs unpacked into a
# temporary root (the version, a headless survey, cvsucol giving a copy of
# cvsu new colours).  The source tree is cleaned afterwards, whether the build
# worked or not, and must then be as it was before.
# Usage: deb.sh OUT JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
jobs=$2

fail() { echo "make deb: $*" >&2; exit 1; }
source scripts/installcheck.sh

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
stem="cvsu_${version}_${arch}"
# What dpkg-buildpackage leaves beside the source tree.
products=("../$stem.deb" "../cvsu-dbgsym_${version}_${arch}.deb" "../$stem.buildinfo"
          "../$stem.changes")

in_git=false
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
tree_state() { if $in_git; then git status --porcelain --untracked-files=all; fi; }
clean_tree() { debian/rules clean >/dev/null; }
work=$(mktemp -d)
trap 'clean_tree || true; rm -rf "$work"' EXIT
# dpkg-buildpackage cleans first too: what an earlier package build left
# is not this one's doing.
clean_tree
before=$(tree_state)

DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b
mkdir -p "$out"
# One package of each kind in OUT, so that OUT/cvsu_*.deb names one file.
rm -f "$out"/cvsu_*.deb "$out"/cvsu-dbgsym_*.deb "$out"/cvsu_*.buildinfo "$out"/cvsu_*.changes
for f in "${products[@]}"; do
  if [ -e "$f" ]; then mv "$f" "$out/"; fi
done
deb="$out/$stem.deb"
[ -f "$deb" ] || fail "dpkg-buildpackage made no $stem.deb"

clean_tree
trap 'rm -rf "$work"' EXIT
after=$(tree_state)
[ "$after" = "$before" ] || fail "the source tree changed during the package build:
$(diff <(echo "$before") <(echo "$after") | grep '^[<>]')"

echo "make deb: lintian"
lintian -I --fail-on error,warning "$out/$stem.changes"

echo "make deb: checking $deb"
dpkg-deb -c "$deb" >"$work/list"
for f in usr/bin/cvsu usr/bin/cvsucol usr/share/man/man1/cvsu.1.gz \
         usr/share/man/man1/cvsucol.1.gz usr/share/doc/cvsu/copyright \
         usr/share/doc/cvsu/README.md.gz usr/share/doc/cvsu/docs/screens/cvsu-map.png; do
  grep -q " \./$f\$" "$work/list" || fail "the package holds no /$f"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
cvsu="$root/usr/bin/cvsu"
[ "$("$cvsu" --version)" = "cvsu ${version%-*}" ] ||
  fail "the packaged cvsu says it is $("$cvsu" --version), the package is $version"
rec=$(record "$cvsu")
[ "${rec#* }" = "$SHIPPED_DIGITS" ] || fail "the packaged cvsu's colour record holds ${rec#* }"
survey "$cvsu" "$work/tree" "$work/before.snap"

# The packaged cvsucol on a copy of the packaged cvsu, as the README tells.
mkdir "$work/mine"
cp "$cvsu" "$work/mine/cvsu"
recolour "$root/usr/bin/cvsucol" "$work/mine" "$work/col.snap"
rec2=$(record "$work/mine/cvsu")
[ "$rec2" = "${rec%% *} $CHOSEN_DIGITS" ] || fail "cvsucol left the copy's record as $rec2"
survey "$work/mine/cvsu" "$work/tree" "$work/after.snap"
[ "$(attributes "$work/before.snap")" != "$(attributes "$work/after.snap")" ] ||
  fail "the recoloured copy of cvsu does not show the new colours"
[ "$(record "$cvsu")" = "$rec" ] || fail "cvsucol changed the packaged cvsu, not the copy"
echo "make deb: $deb is built, lint-free and works"
