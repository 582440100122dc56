#!/usr/bin/env bash
# The crontab lines that run lorvane are the same in the README and in the manual page: each
# schedule line with the variable lines right above it, compared as the reader copies them.
# Usage: crontab_lines_agree.sh README PAGE
set -euo pipefail
readme=$1
page=$2

# Groups of "NAME=value" lines ending in a schedule line, one group a line, joined by " | ".
groups() {
  awk '
    /^[A-Z_]+=/ { held = held $0 " | "; next }
    /^[0-9*,\/-]+ [0-9*,\/-]+ [0-9*,\/-]+ [0-9*,\/-]+ [0-9*,\/-]+ / { print held $0 }
    { held = "" }'
}
# The README's indented code, and the page's literal displays with roff's \e as a backslash.
from_readme=$(sed -n 's/^    //p' "$readme" | groups | grep -v logrotate | sort -u)
from_page=$(sed -n '/^\.Bd -literal/,/^\.Ed/p' "$page" | sed 's/\\e/\\/g' | groups | sort -u)
if [ -z "$from_page" ] || [ "$from_readme" != "$from_page" ]; then
  printf 'crontab lines differ\nREADME:\n%s\n%s:\n%s\n' "$from_readme" "$page" "$from_page" >&2
  exit 1
fi
