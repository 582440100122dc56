#!/usr/bin/env bash
# Makes the pictures in docs/ from the programs as they are now, on the sample BBS: the
# live progress screen of a lorvane run, Setup's System and Areas dialogs, the ANSI
# statistics screen the run writes, and an area page and a search of its web view at a
# laptop's and a phone's width (headless chromium). The programs run in tmux at 80x25; each
# screen is read back with `capture-pane -e`, turned into PC text-mode memory
# (tools/capture_to_textmode.pl) and drawn by ansilove in the PC's own font and colours.
# Needs the Debian packages tmux, ansilove, faketime, perl and chromium (--web: faketime and
# chromium only). A tool, not part of the tests.
# Usage: tools/make_screenshots.sh [--web] [BUILD_DIR]     (default build/release)
#   --web  only the pictures of the web view
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
web_only=0
if [ "${1:-}" = --web ]; then
  web_only=1
  shift
fi
build=${1:-build/release}
tools=(tmux ansilove faketime perl chromium)
[ "$web_only" = 1 ] && tools=(faketime chromium)
for tool in "${tools[@]}"; do
  command -v "$tool" > /dev/null || { echo "make_screenshots: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target lorvane lorvane-setup make_sample_bbs > /dev/null

tmp=$(mktemp -d)
socket=lorvane-shots-$$
cleanup() {
  tmux -L "$socket" kill-server 2> /dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

board=$tmp/bbs
"$build/tools/make_sample_bbs" "$board" > /dev/null
# The board's own drive C: and ProBoard folder; a fixed time keeps the banner the same.
environment="cd '$board' && export LORVANE_DRIVE_C='$board' PROBOARD='C:\\PB' TERM=xterm-256color LANG=C.UTF-8 ESCDELAY=10"
fixed_time="2026-12-22 10:30:00"

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

# start SESSION ROWS COMMAND: the command in a detached window of 80 columns that stays
# open after the command has ended.
start() {
  tmux_ new-session -d -s "$1" -x 80 -y "$2" "$3; sleep 600"
  tmux_ set -s escape-time 0
}

# wait_for SESSION TEXT: polls the screen until the text shows (at most 20 seconds).
wait_for() {
  for _ in $(seq 200); do
    tmux_ capture-pane -t "$1" -p | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  echo "make_screenshots: \"$2\" never showed in $1:" >&2
  tmux_ capture-pane -t "$1" -p >&2
  exit 1
}

# wait_gone SESSION TEXT: polls until the text has left the screen. An Esc must be taken
# on its own before the next key is sent, or the two read as Alt with that key.
wait_gone() {
  for _ in $(seq 200); do
    tmux_ capture-pane -t "$1" -p | grep -qF -- "$2" || return 0
    sleep 0.1
  done
  echo "make_screenshots: \"$2\" stayed in $1" >&2
  exit 1
}

# render SESSION PNG: the top 25 rows of the screen as a picture at twice the PC's size.
render() {
  tmux_ capture-pane -t "$1" -e -p -N | perl tools/capture_to_textmode.pl 25 > "$tmp/$1.bin"
  ansilove -q -t bin -c 80 -i -r -o "$repo/$2" "$tmp/$1.bin"
  echo "wrote $2"
}

if [ "$web_only" = 0 ]; then
# The progress screen as a run leaves it; a 26th row takes the shell's line end, so the
# screen does not scroll.
start lister 26 "$environment && NO_FAKE_STAT=1 faketime '$fixed_time' '$repo/$build/lister/lorvane'"
wait_for lister "Thank you for using"
render lister docs/lorvane-run.png

# What the run wrote: the ANSI screen as an ANSI terminal shows it.
ansilove -q -t ans -c 80 -r -o "$repo/docs/ansi-statistics.png" "$board/FILESTAT.ANS"
echo "wrote docs/ansi-statistics.png"

start setup 25 "$environment && '$repo/$build/setup/lorvane-setup'"
wait_for setup "Alt-X Exit"
tmux_ send-keys -t setup M-s
wait_for setup "Areas to include"
tmux_ send-keys -t setup y
wait_for setup "Days In NewFiles"
render setup docs/setup-system.png

tmux_ send-keys -t setup Escape
wait_gone setup "Days In NewFiles"
tmux_ send-keys -t setup M-s
wait_for setup "Areas to include"
tmux_ send-keys -t setup a
wait_for setup "Areas available"
# From the None button to the list of available areas, two areas down.
tmux_ send-keys -t setup Tab Down Down
sleep 0.5
render setup docs/setup-areas.png

tmux_ send-keys -t setup Escape
wait_gone setup "Areas available"
tmux_ send-keys -t setup M-x
wait_for setup "Save changes?"
tmux_ send-keys -t setup n
fi

# The web view: an area page and a search, as a laptop's browser (1280x900) and a phone's
# (390x844) show their tops. Downloads link to a server the pictures need not reach.
mkdir -p "$tmp/web"
(eval "$environment" && NO_FAKE_STAT=1 faketime "$fixed_time" "$repo/$build/lister/lorvane" --html "$tmp/web" \
  --download-url 'C:\FILES=https://bbs.example.org/files' > /dev/null)
shoot() {  # PAGE SIZE PNG
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$tmp/chromium" \
    --window-size="$2" --virtual-time-budget=5000 --screenshot="$repo/docs/$3" "file://$tmp/web/$1" 2> /dev/null
  echo "wrote docs/$3"
}
shoot area-0001.html 1280,900 web-area.png
shoot area-0001.html 390,844 web-area-phone.png
shoot "search.html?q=cafe%20ansi" 1280,900 web-search.png
shoot "search.html?q=cafe%20ansi" 390,844 web-search-phone.png
