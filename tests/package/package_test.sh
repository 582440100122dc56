#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks its fields and contents, has lintian
# check it, unpacks it into a temporary root and runs the unpacked commands: --version of
# both, and the manual page's one command that makes the sample board and runs lorvane on it,
# whose outputs must equal, byte for byte, those of the build tree's own programs running
# the same command at the same faked time.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR SAMPLE_MAKER BUILT_LORVANE HARDENED(0|1)
set -euo pipefail
source_dir=$1
build=$2
maker=$3
built=$4
hardened=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" > "$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/lorvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single lorvane_*.deb in $tmp/out"
deb=${debs[0]}

# Debian's own checks, every level but the experimental one. Waived, each for its reason:
waived=()
if [ "$hardened" != 1 ]; then
  # A build without Debian's hardening flags (the sanitizer build, a debug build) is no
  # release build; its binaries lack them by design.
  waived+=(hardening-no-bindnow hardening-no-fortify-functions)
fi
suppress=$(IFS=,; echo "${waived[*]}")
lintian_status=0
lintian --no-cfg --profile debian --pedantic --display-info --tag-display-limit=0 \
  --fail-on error,warning,info,pedantic ${suppress:+--suppress-tags "$suppress"} \
  "$deb" > "$tmp/lintian.out" 2> "$tmp/lintian.err" || lintian_status=$?
if [ "$lintian_status" -ne 0 ] || [ -s "$tmp/lintian.out" ]; then
  cat "$tmp/lintian.out" "$tmp/lintian.err" >&2
  fail "lintian ended with $lintian_status"
fi

# The control fields: the version is the changelog's newest, the dependencies come from the
# libraries the commands link.
[ "$(dpkg-deb -f "$deb" Package)" = lorvane ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Section)" = comm ] || fail "Section field"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libncursesw6; do
  [[ "$depends" == *"$library "* || "$depends" == *"$library," || "$depends" == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "Description without a long text: $description"

# Exactly the commands, their manual pages and the documentation; the JSON schema once the
# tree has it.
docs=/usr/share/doc/lorvane
expected=(./usr/bin/lorvane ./usr/bin/lorvane-setup ./usr/bin/lorvane-sample-bbs
  ./usr/share/man/man1/lorvane.1.gz ./usr/share/man/man1/lorvane-setup.1.gz
  ./usr/share/man/man1/lorvane-sample-bbs.1.gz
  ".$docs/README.md" ".$docs/changelog.gz" ".$docs/copyright" ".$docs/docs/json-export.md")
for picture in lorvane-run ansi-statistics setup-system setup-areas web-area web-area-phone web-search web-search-phone; do
  expected+=(".$docs/docs/$picture.png")
done
[ -f "$source_dir/docs/filebase.schema.json" ] && expected+=(".$docs/docs/filebase.schema.json")
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(printf '%s\n' "${expected[@]}" | sort)
[ "$contents" = "$expected" ] || fail "contents differ:"$'\n'"$contents"$'\n'"expected:"$'\n'"$expected"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
grep -q '^License: ' "$root$docs/copyright" || fail "copyright file without a License field"
for page in lorvane lorvane-setup lorvane-sample-bbs; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.Nm $page\$" || fail "manual page $page.1.gz"
done
cmp -s "$source_dir/README.md" "$root$docs/README.md" || fail "the shipped README is not the tree's"

# Every link of the shipped README that is not a web address finds its file beside it.
links=$(grep -o '\](\([^)]*\))' "$root$docs/README.md" | sed 's/^](//; s/)$//; s/#.*//' | sort -u)
[ -n "$links" ] || fail "no links found in the README"
while IFS= read -r link; do
  case $link in http://* | https://* | mailto:* | '') continue ;; esac
  [ -e "$root$docs/$link" ] || fail "the README's link $link finds nothing in $docs"
done <<< "$links"

# One version everywhere: the package's, the changelog's newest entry, and the programs'
# own (v0.9Γ is the package's 0.9~gamma).
version=$(dpkg-deb -f "$deb" Version)
zcat "$root$docs/changelog.gz" > "$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest version is not the package's $version"
gamma=$(printf '\316\223')
shown=v${version/\~gamma/$gamma}
[ "$("$root/usr/bin/lorvane" --version)" = "lorvane (Lorvane) $shown" ] || fail "lorvane --version, not $shown"
[ "$("$root/usr/bin/lorvane-setup" --version)" = "lorvane-setup (Setup) $shown" ] ||
  fail "lorvane-setup --version, not $shown"

# The one command of the manual pages that makes a sample board and runs on it: the same in
# both pages and in the README.
try=$(zcat "$root/usr/share/man/man1/lorvane.1.gz" | grep '^eval "\$(lorvane-sample-bbs ' || true)
[ "$(printf '%s\n' "$try" | wc -l)" -eq 1 ] && [ -n "$try" ] || fail "lorvane.1 has no single sample-board command"
zcat "$root/usr/share/man/man1/lorvane-sample-bbs.1.gz" | grep -qxF "$try" ||
  fail "lorvane-sample-bbs.1 lacks the command of lorvane.1: $try"
grep -qxF "    $try" "$root$docs/README.md" || fail "the README lacks the command of lorvane.1: $try"

# It runs in a user's shell, once with the unpacked commands and once with the build tree's,
# each in a home of its own, both with the clock stopped at noon today, file dates left
# real so the board's relative dates hold. A clock that ran on would let a slow machine
# stamp one log a second later than the other.
mkdir -p "$tmp/built-bin"
ln -s "$maker" "$tmp/built-bin/lorvane-sample-bbs"
ln -s "$built" "$tmp/built-bin/lorvane"
now="$(date '+%Y-%m-%d') 12:00:00"
run_in_home() {  # BIN_DIR NAME
  mkdir -p "$tmp/$2"
  env -i HOME="$tmp/$2" PATH="$1:/usr/bin:/bin" LANG=C TZ=UTC \
    ASAN_OPTIONS=verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1 NO_FAKE_STAT=1 \
    faketime -f "$now" bash -c "$try" > "$tmp/$2.out" 2> "$tmp/$2.err"
}
run_in_home "$root/usr/bin" unpacked || fail "the command ended with $? on the unpacked package: $(cat "$tmp/unpacked.err")"
run_in_home "$tmp/built-bin" built || fail "the command ended with $? in the build tree: $(cat "$tmp/built.err")"
grep -q '^Thank you for using Lorvane ' "$tmp/unpacked.out" || fail "no closing line: $(cat "$tmp/unpacked.out")"
cmp "$tmp/unpacked.out" "$tmp/built.out" || fail "the transcripts differ"
for list in ALLFILES.TXT NEWFILES.TXT FILESTAT.ANS FDFREQ.LST; do
  [ -s "$tmp/unpacked/sample-bbs/$list" ] || fail "$list not written"
done
diff -r "$tmp/unpacked/sample-bbs" "$tmp/built/sample-bbs" > "$tmp/diff" ||
  { cat "$tmp/diff" >&2; fail "the boards differ after the runs"; }
echo "package test: $(basename "$deb") passed"
