#!/usr/bin/env bash
# The manual pages: no message from mandoc's lint or from man's warnings, and
# every page has the sections a reader looks for.
# Usage: man_lint.sh SOURCE_DIR
set -uo pipefail
cd "$1/man" || exit 1
command -v mandoc >/dev/null || { echo "mandoc is missing: run scripts/setup.sh" >&2; exit 1; }
status=0
for page in cvsu.1 cvsucol.1; do
  out=$(mandoc -T lint "$page" 2>&1) || status=1
  [ -z "$out" ] || { echo "$out"; status=1; }
  if command -v man >/dev/null; then   # groff's warnings too, where man is there
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$page: $out"; status=1; }
  fi
  for section in NAME SYNOPSIS DESCRIPTION KEYS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES \
                 "SEE ALSO"; do
    grep -qx "\.SH \"\?$section\"\?" "$page" || { echo "$page: no section $section"; status=1; }
  done
done
exit $status
