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
