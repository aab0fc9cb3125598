#!/usr/bin/env bash
# debian/copyright against the source tree: every Files pattern matches a
# file, every licence a Files paragraph names has its own paragraph, and the
# Expat text there is LICENSE's.
# Usage: copyright_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
copyright=debian/copyright
status=0

# The value of every FIELD in the file, continuation lines included.
field() {
  awk -v f="$1:" '$1 == f { on = 1; sub(/^[^:]*: */, ""); print; next }
                  on && /^ / { print; next } { on = 0 }' "$copyright"
}

shopt -s globstar nullglob
while read -r pattern; do
  matches=($pattern)
  [ ${#matches[@]} -gt 0 ] || { echo "Files: $pattern matches no file"; status=1; }
done < <(field Files | tr -s ' ' '\n' | grep .)
shopt -u globstar nullglob

standalone=$(awk 'prev == "" && /^License:/ { print $2 } { prev = $0 }' "$copyright")
for licence in $(awk '/^Files:/ { files = 1 } /^$/ { files = 0 }
                      files && /^License:/ { sub(/^License: */, ""); print }' "$copyright" |
                 sed 's/ and / /g; s/ or / /g'); do
  grep -qx "$licence" <<<"$standalone" || { echo "License $licence has no paragraph"; status=1; }
done

# The text of a standalone paragraph "License: Expat" (one that a blank line
# opens), its lone dots as blank lines.
expat=$(awk 'prev == "" && $0 == "License: Expat" { on = 1; prev = $0; next }
             on && /^ / { print; prev = $0; next } { on = 0; prev = $0 }' "$copyright" |
        sed 's/^ //; s/^\.$//')
[ "$expat" = "$(sed -n '/^Permission/,$p' LICENSE)" ] ||
  { echo "the Expat text differs from LICENSE"; status=1; }
exit $status
