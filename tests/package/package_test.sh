#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks its fields and contents, unpacks it
# into a temporary root and runs the unpacked commands: --version of both, and a whole run
# of lorvane on the sample BBS, whose outputs must equal, byte for byte, those of the build
# tree's own lorvane on a second sample board made the same way at the same faked time.
# Usage: package_test.sh BUILD_DIR SAMPLE_MAKER BUILT_LORVANE
set -euo pipefail
build=$1
maker=$2
built=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" > "$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/lorvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single lorvane_*.deb in $tmp/out"
deb=${debs[0]}

# The control fields: the dependencies come from the libraries the commands link.
[ "$(dpkg-deb -f "$deb" Package)" = lorvane ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Section)" = comm ] || fail "Section field"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libncursesw6; do
  [[ "$depends" == *"$library "* || "$depends" == *"$library," || "$depends" == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "Description without a long text: $description"

# Exactly the commands, their manual pages and the documentation.
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(printf '%s\n' ./usr/bin/lorvane ./usr/bin/lorvane-setup \
  ./usr/share/doc/lorvane/README.md ./usr/share/doc/lorvane/copyright \
  ./usr/share/man/man1/lorvane-setup.1.gz ./usr/share/man/man1/lorvane.1.gz | sort)
[ "$contents" = "$expected" ] || fail "contents differ:"$'\n'"$contents"$'\n'"expected:"$'\n'"$expected"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
grep -q '^License: ' "$root/usr/share/doc/lorvane/copyright" || fail "copyright file without a License field"
for page in lorvane lorvane-setup; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.Nm $page\$" || fail "manual page $page.1.gz"
done

gamma=$(printf '\316\223')
[ "$("$root/usr/bin/lorvane" --version)" = "lorvane (Lorvane) v0.9$gamma" ] || fail "lorvane --version"
[ "$("$root/usr/bin/lorvane-setup" --version)" = "lorvane-setup (Setup) v0.9$gamma" ] ||
  fail "lorvane-setup --version"

# A whole run of each binary on its own sample board, both with the clock stopped at noon
# today, file dates left real so the boards' relative dates hold. A clock that ran on would
# let a slow machine stamp one log a second later than the other.
now="$(date '+%Y-%m-%d') 12:00:00"
run_on_board() {  # BINARY FOLDER
  "$maker" "$2" > /dev/null
  (cd "$2" && env -i PATH=/usr/bin:/bin LANG=C TZ=UTC LORVANE_DRIVE_C="$2" 'PROBOARD=C:\PB' \
     ASAN_OPTIONS=verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1 NO_FAKE_STAT=1 faketime -f "$now" "$1" > "$tmp/$(basename "$2").out")
}
run_on_board "$root/usr/bin/lorvane" "$tmp/unpacked" || fail "the unpacked lorvane ended with $?"
run_on_board "$built" "$tmp/built" || fail "the built lorvane ended with $?"
grep -q '^Thank you for using Lorvane ' "$tmp/unpacked.out" || fail "no closing line: $(cat "$tmp/unpacked.out")"
cmp "$tmp/unpacked.out" "$tmp/built.out" || fail "the transcripts differ"
for list in ALLFILES.TXT NEWFILES.TXT FILESTAT.ANS FDFREQ.LST; do
  [ -s "$tmp/unpacked/$list" ] || fail "$list not written"
done
diff -r "$tmp/unpacked" "$tmp/built" > "$tmp/diff" || { cat "$tmp/diff" >&2; fail "the boards differ after the runs"; }
echo "package test: $(basename "$deb") passed"
