#!/usr/bin/env bash
# Builds Lorvane and Setup, makes the bundled sample BBS (dated relative to today) in out/sample-bbs,
# runs Lorvane there with a check of the file base and the ZIP archive of the lists, and shows
# what it wrote.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure_packages.sh build

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/release -j "$(nproc)" --target lorvane lorvane-setup make_sample_bbs

sample=$PWD/out/sample-bbs
rm -rf "$sample"
# The maker prints the two variables the BBS needs: drive C: and the PROBOARD directory.
eval "$(build/release/tools/make_sample_bbs "$sample" | grep '^export ')"

repo=$PWD
cd "$sample"
status=0
report=$repo/out/filebase-report.txt
archive=$repo/out/ALLFILES.ZIP
# --report-exit: the sample has problems to mend, so the run ends with 3.
"$repo/build/release/lister/lorvane" --report "$report" --report-exit --zip "$archive" || status=$?

echo
echo "== Lorvane ended with exit code $status; in $sample it wrote:"
ls -l ALLFILES.TXT NEWFILES.TXT FILESTAT.ANS FDFREQ.LST Lorvane.LOG 2>/dev/null || true
echo "and the two lists in one ZIP archive for callers:"
ls -l "$archive" 2>/dev/null || true
echo
echo "== The first 40 lines of ALLFILES.TXT (code page 437, shown as UTF-8):"
head -n 40 ALLFILES.TXT | iconv -f CP437 -t UTF-8 | tr -d '\r'
echo
echo "== The file base report ($report, UTF-8), up to the first different files under one name:"
awk '{ print } /^Different files under one name/ { left = 12 } left && !--left { exit }' "$report" 2>/dev/null || true
echo
echo "== View the lists:   iconv -f CP437 -t UTF-8 $sample/NEWFILES.TXT | less"
echo "== The ANSI screen:  iconv -f CP437 -t UTF-8 $sample/FILESTAT.ANS"
echo "== Edit the sample's settings with Setup (full screen; Alt-X leaves and asks to save):"
echo "   cd $sample && LORVANE_DRIVE_C='$sample' PROBOARD='C:\\PB' $repo/build/release/setup/lorvane-setup"
