#!/usr/bin/env bash
# Times Lorvane on large sample boards against the I/O floor of the same data.
#
#   bench/run_bench.sh [--build-dir DIR] [--entries N] [--areas A] [--disk-files F]
#                      [--disk-areas D] [--case-areas C] [--runs R] [--no-tty] [--keep]
#
# Without --build-dir it builds Lorvane and make_sample_bbs (Release) in build-bench/.
# Listing run: N entries (default 1,000,000) in A areas whose listings carry sizes and dates;
#   floor = cat of the same listings plus cat writing as many bytes as Lorvane wrote.
# Disk run: F files (default 100,000) in D areas whose sizes and dates come from disk;
#   floor = find -printf of size and date over the same files.
# Folder-case run: C areas (default 65,533, with the nameless and the excluded record the
#   most FILECFG.PRO can number) of 4 entries, 40% of them from disk, once with the area
#   folders named in lower case against the upper-case DOS paths and once named as written;
#   the first must cost what the second costs. --case-areas 0 leaves it out.
# The listing run again with --html (and --download-url) and --json; its floor reads the
#   listings and writes the lists' and the exports' bytes through user space. On its pages,
#   search.html?q= in headless chromium (when installed) for a file of the first area and one
#   of the last: when the first results showed and when the whole index was searched.
# The listing run again with --zip, against the same run without it; its floor is gzip of
#   the lists at the archive's deflate level.
# Both runs again with --report (the check of the file base), against the runs without it.
# Each time is the best of R runs (default 3) on a warm cache. Peak memory comes from
# /usr/bin/time -v (Debian package "time"); the terminal run needs tmux.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=""
entries=1000000
areas=200
disk_files=100000
disk_areas=20
case_areas=65533
runs=3
tty=1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$(cd "$2" && pwd); shift 2 ;;
    --entries) entries=$2; shift 2 ;;
    --areas) areas=$2; shift 2 ;;
    --disk-files) disk_files=$2; shift 2 ;;
    --disk-areas) disk_areas=$2; shift 2 ;;
    --case-areas) case_areas=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --no-tty) tty=0; shift ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done

[ -x /usr/bin/time ] || { echo "run_bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
if [ "$tty" = 1 ] && ! command -v tmux >/dev/null; then
  echo "run_bench: tmux is missing, skipping the terminal run" >&2
  tty=0
fi

if [ -z "$build" ]; then
  build="$repo/build-bench"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target lorvane make_sample_bbs -j4 >/dev/null
fi
lorvane=$(find "$build" -type f -name lorvane -perm -u+x | head -n1)
maker=$(find "$build" -type f -name make_sample_bbs -perm -u+x | head -n1)
[ -n "$lorvane" ] && [ -n "$maker" ] || { echo "run_bench: Lorvane or make_sample_bbs not built in $build" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-bench.XXXXXX")
cleanup() {
  [ "$tty" = 1 ] && tmux -L lorvane-bench kill-server 2>/dev/null || true
  if [ "$keep" = 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Seconds (with fractions) that the given command takes, best of $runs.
best_of() {
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@"
    end=$EPOCHREALTIME
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}
# best_of for two commands taken in turns, so that both meet the same load of the machine;
# sets best_a and best_b. The commands are given as the names of functions.
best_of_pair() {
  local a=$1 b=$2 ta tb
  best_a="" best_b=""
  for _ in $(seq "$runs"); do
    ta=$(runs=1 best_of "$a")
    tb=$(runs=1 best_of "$b")
    if [ -z "$best_a" ] || awk -v t="$ta" -v x="$best_a" 'BEGIN { exit !(t < x) }'; then best_a=$ta; fi
    if [ -z "$best_b" ] || awk -v t="$tb" -v x="$best_b" 'BEGIN { exit !(t < x) }'; then best_b=$tb; fi
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }

# Makes a board in $1 with the remaining maker options; sets board_env to its variables.
make_board() {
  local dir=$1; shift
  board_env=$("$maker" "$dir" "$@" 2>"$work/maker.log")
  cat "$work/maker.log" >&2
}

run_lorvane() {  # in $board, standard output to a file; arguments go to Lorvane
  (cd "$board" && eval "$board_env" && "$lorvane" "$@" >"$work/stdout.txt")
}
peak_kib() {
  (cd "$board" && eval "$board_env" && /usr/bin/time -v "$lorvane" "$@" >"$work/stdout.txt" 2>"$work/time.txt") || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt"
}
output_files() { for f in ALLFILES.TXT NEWFILES.TXT FILESTAT.ANS FDFREQ.LST; do echo "$board/$f"; done; }

# ---- listing run
per_area=$(( entries / areas ))
board="$work/listing"
make_board "$board" --areas "$areas" --entries "$per_area" --disk-share 0 --missing 0
run_lorvane  # warms the cache and makes the outputs the floor copies
# The included areas' listings: every FILES.BBS but the excluded sysop area's.
find "$board/FILES" -name FILES.BBS ! -path '*/SYSOP/*' | sort >"$work/listings"
mapfile -t outputs < <(output_files)
out_bytes=$(cat "${outputs[@]}" | wc -c)
# The copies go through a pipe: cat file-to-file would use copy_file_range and never pass
# the bytes through user space as Lorvane's writes do.
floor_listing() {
  xargs cat <"$work/listings" >/dev/null
  for f in "${outputs[@]}"; do cat "$f" | cat >"$work/copy.$(basename "$f")"; done
}
t_list=$(best_of run_lorvane)
t_floor=$(best_of floor_listing)
rss_list=$(peak_kib)
# The same run with the check of the file base (its report outside the board), in turns with
# a run without it.
run_with_report() { run_lorvane --report "$work/report.txt"; }
best_of_pair run_lorvane run_with_report
t_list_plain=$best_a t_list_report=$best_b
rss_list_report=$(peak_kib --report "$work/report.txt")
report_list_bytes=$(wc -c <"$work/report.txt")
in_bytes=$(xargs cat <"$work/listings" | wc -c)
# The same run with both exports (outside the board); the floor reads the listings and
# writes the lists and the exports' bytes through user space in one stream.
mkdir -p "$work/web"
export_args=(--html "$work/web" --json "$work/base.json" --download-url 'C:\FILES=https://bbs.example.org/files')
run_lorvane "${export_args[@]}"
mapfile -t export_outputs < <(output_files; find "$work/web" -type f | sort; echo "$work/base.json")
export_bytes=$(cat "${export_outputs[@]}" | wc -c)
floor_exports() {
  xargs cat <"$work/listings" >/dev/null
  cat "${export_outputs[@]}" | cat >"$work/copy.exports"
}
run_with_exports() { run_lorvane "${export_args[@]}"; }
best_of_pair run_with_exports floor_exports  # in turns, to meet the same load
t_exports=$best_a t_exports_floor=$best_b
rss_exports=$(peak_kib "${export_args[@]}")
pages=$(find "$work/web" -name '*.html' | wc -l)
shards=$(find "$work/web" -name 'search-*.js' | wc -l)
shard_max=$(find "$work/web" -name 'search-*.js' -printf '%s\n' | sort -n | tail -n1)
# The first file of the index and the last, in the order of the walk.
first_name=$(perl -ne 'if (/^lorvaneShard\(1,"([^\x01]*)\x01/) { print $1; exit }' "$work/web/search-0001.js")
last_name=$(perl -0777 -ne 'print $1 if /\x04([^\x04\x01]*)\x01[^\x01]*\x04",\[/' "$work/web/$(printf 'search-%04d.js' "$shards")")
search_lines=()
if command -v chromium >/dev/null; then
  for probe in "first:$first_name" "last:$last_name"; do
    name=${probe#*:}
    chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/chromium" \
      --dump-dom "file://$work/web/search.html?q=$name" 2>/dev/null >"$work/search-dom.html" || true
    first=$(grep -o 'data-first-results-ms="[0-9]*"' "$work/search-dom.html" | grep -o '[0-9][0-9]*' || echo "-")
    searched=$(grep -o 'data-searched-ms="[0-9]*"' "$work/search-dom.html" | grep -o '[0-9][0-9]*' || echo "-")
    found=$(grep -o '<a class="name" href="[^"]*">'"$name"'</a>' "$work/search-dom.html" | wc -l)
    search_lines+=("$(printf '    search.html?q=%s (the %s file of the index): %d found, first results at %s ms, all searched at %s ms (target <= 2000)' \
      "$name" "${probe%%:*}" "$found" "$first" "$searched")")
  done
fi
rm -rf "$work/web" "$work/base.json" "$work/copy.exports" "$work/chromium"
# The same run with --zip (outside the board), in turns with a plain run: what the archive
# adds against its floor, deflating the same lists alone at the archive's level.
zip_level=1
run_with_zip() { run_lorvane --zip "$work/lists.zip"; }
floor_zip() { gzip -"$zip_level" -c "$board/ALLFILES.TXT" "$board/NEWFILES.TXT" >/dev/null; }
run_with_zip
best_of_pair run_lorvane run_with_zip
t_zip_plain=$best_a t_zip=$best_b
t_gzip=$(best_of floor_zip)
t_zip_cost=$(awk -v a="$t_zip" -v b="$t_zip_plain" 'BEGIN { printf "%.3f", a - b }')
rss_zip=$(peak_kib --zip "$work/lists.zip")
zip_bytes=$(wc -c <"$work/lists.zip")
rm -f "$work/lists.zip"

# ---- terminal run: the same listing run with standard output on an 80x25 tmux pane
t_tty=""
if [ "$tty" = 1 ]; then
  printf 'set -g status off\nset -s escape-time 0\n' >"$work/tmux.conf"  # a whole 80x25 pane
  cat >"$work/tty.sh" <<EOF
cd '$board'
$board_env
export LANG=C.UTF-8
s=\$EPOCHREALTIME
'$lorvane'
e=\$EPOCHREALTIME
echo "\$s \$e" >'$work/tty.done'
EOF
  tmux_run() {
    rm -f "$work/tty.done"
    tmux -L lorvane-bench -f "$work/tmux.conf" new-session -d -x 80 -y 25 "bash '$work/tty.sh'"
    for _ in $(seq 6000); do [ -s "$work/tty.done" ] && break; sleep 0.05; done
    tmux -L lorvane-bench kill-server 2>/dev/null || true
    awk '{ printf "%.3f\n", $2 - $1 }' "$work/tty.done"
  }
  t_tty=$(for _ in $(seq "$runs"); do tmux_run; done | sort -n | head -n1)
fi

# ---- disk run
per_disk_area=$(( disk_files / disk_areas ))
board="$work/disk"
make_board "$board" --areas "$disk_areas" --entries "$per_disk_area" --disk-share 100 --missing 0
run_lorvane
floor_disk() {
  find "$board/FILES" -type f ! -name FILES.BBS ! -path '*/SYSOP/*' -printf '%s %Td-%Tm-%Ty %p\n' >/dev/null
}
t_disk=$(best_of run_lorvane)
t_find=$(best_of floor_disk)
rss_disk=$(peak_kib)
best_of_pair run_lorvane run_with_report
t_disk_plain=$best_a t_disk_report=$best_b
rss_disk_report=$(peak_kib --report "$work/report.txt")
report_disk_bytes=$(wc -c <"$work/report.txt")
looked_up=$(find "$board/FILES" -type f ! -name FILES.BBS ! -path '*/SYSOP/*' | wc -l)

# ---- folder-case run
if [ "$case_areas" -gt 0 ]; then
  # The two boards take a gigabyte together; they are removed after the run.
  make_board "$work/case-exact" --areas "$case_areas" --entries 4 --folder-case exact
  env_exact=$board_env
  make_board "$work/case-lower" --areas "$case_areas" --entries 4 --folder-case lower
  env_lower=$board_env
  run_exact_case() { board="$work/case-exact" board_env=$env_exact run_lorvane; }
  run_lower_case() { board="$work/case-lower" board_env=$env_lower run_lorvane; }
  run_exact_case
  run_lower_case
  best_of_pair run_lower_case run_exact_case
  t_case_lower=$best_a t_case_exact=$best_b
  board="$work/case-lower" board_env=$env_lower
  rss_case=$(peak_kib)
  rm -rf "$work/case-exact" "$work/case-lower"
fi

commit=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
dirty=$(git -C "$repo" status --porcelain --untracked-files=no 2>/dev/null | head -c1 || true)
echo
echo "Lorvane benchmark at commit $commit${dirty:+ (working tree has changes)}, best of $runs runs"
printf '  listing run: %d entries in %d areas, %s MB read, %s MB written\n' \
  "$(( per_area * areas ))" "$areas" "$(( in_bytes / 1000000 ))" "$(( out_bytes / 1000000 ))"
printf '    Lorvane %ss, I/O floor (cat) %ss, ratio %s (target <= 1.5)\n' "$t_list" "$t_floor" "$(ratio "$t_list" "$t_floor")"
if [ -n "$t_tty" ]; then
  printf '    on a tmux terminal %ss, to a file %ss, ratio %s (target <= 1.2)\n' "$t_tty" "$t_list" "$(ratio "$t_tty" "$t_list")"
fi
printf '  disk run: %d files looked up in %d areas\n' "$looked_up" "$disk_areas"
printf '    Lorvane %ss, find -printf %ss, ratio %s (target <= 2)\n' "$t_disk" "$t_find" "$(ratio "$t_disk" "$t_find")"
if [ "$case_areas" -gt 0 ]; then
  printf '  folder-case run: %d areas of 4 entries\n' "$case_areas"
  printf '    folders in lower case %ss, named as the DOS paths %ss, ratio %s (target <= 2)\n' \
    "$t_case_lower" "$t_case_exact" "$(ratio "$t_case_lower" "$t_case_exact")"
fi
printf '  peak resident memory: listing run %s KiB, disk run %s KiB' "$rss_list" "$rss_disk"
[ "$case_areas" -gt 0 ] && printf ', folder-case run %s KiB' "$rss_case"
printf ' (target < 16384)\n'
printf '  with --html and --json (in turns with the floor): listing run %ss, %s MB written (%d pages), I/O floor %ss, ratio %s (target <= 1.3)\n' \
  "$t_exports" "$(( export_bytes / 1000000 ))" "$pages" "$t_exports_floor" "$(ratio "$t_exports" "$t_exports_floor")"
printf '    peak resident memory %s KiB (target < 16384); search index %d shards, the largest %d bytes (target < 4 MB)\n' \
  "$rss_exports" "$shards" "$shard_max"
for line in "${search_lines[@]}"; do echo "$line"; done
printf '  with --zip (in turns with plain runs): listing run %ss against %ss, so the archive costs %ss; gzip -%s of the lists alone %ss, ratio %s (target <= 1.3), archive %s MB\n' \
  "$t_zip" "$t_zip_plain" "$t_zip_cost" "$zip_level" "$t_gzip" "$(ratio "$t_zip_cost" "$t_gzip")" "$(( zip_bytes / 1000000 ))"
printf '    peak resident memory %s KiB (target < 16384)\n' "$rss_zip"
printf '  with --report (in turns with plain runs): listing run %ss against %ss, ratio %s (target <= 1.5), report %s MB\n' \
  "$t_list_report" "$t_list_plain" "$(ratio "$t_list_report" "$t_list_plain")" "$(( report_list_bytes / 1000000 ))"
printf '    disk run %ss against %ss, ratio %s (target <= 1.5), report %s MB\n' \
  "$t_disk_report" "$t_disk_plain" "$(ratio "$t_disk_report" "$t_disk_plain")" "$(( report_disk_bytes / 1000000 ))"
printf '    peak resident memory: listing run %s KiB, disk run %s KiB (target < 65536)\n' \
  "$rss_list_report" "$rss_disk_report"
