#!/usr/bin/env bash
# Fails on any warning about a manual page, from both formatters a reader may meet:
# mandoc's lint and groff with every warning on (groff reports but still exits 0).
# Usage: man_page_lint.sh PAGE
set -euo pipefail
page=$1
mandoc -T lint -W warning "$page"
for device in ascii utf8; do
  warnings=$(LANG=C groff -mandoc -T "$device" -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff -T $device: $warnings" >&2
    exit 1
  fi
done
# The error lines' mark is the black square the programs print (CP437 0xFE), never a white one.
text=$(LANG=C.UTF-8 groff -mandoc -T utf8 -P -cbou "$page" 2>/dev/null)
if grep -q '□' <<<"$text" || { grep -q 'ERROR :' <<<"$text" && ! grep -q '■ ERROR :' <<<"$text"; }; then
  echo "$page: the error mark is not ■" >&2
  exit 1
fi
