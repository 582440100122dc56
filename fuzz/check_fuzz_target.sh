#!/usr/bin/env bash
# Runs a fuzz target as a developer does by hand: from a folder of its own, on a corpus
# named by a relative path, once plainly and once in fork mode. Fails when the target
# does not read the corpus, when it or a fork-mode job fails, or when it leaves a scratch
# folder behind.
#
#   check_fuzz_target.sh FUZZER SEED_DIR
set -euo pipefail
fuzzer=$(realpath "$1")
seeds=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-fuzz-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/corpus"
cp "$seeds"/* "$work/corpus/"
files=$(find "$work/corpus" -type f | wc -l)
cd "$work"
export TMPDIR="$work/tmp"

if ! "$fuzzer" -runs=200 -max_len=16384 corpus 2> plain.log; then
  cat plain.log >&2
  echo "check_fuzz_target: the plain run failed" >&2
  exit 1
fi
if ! grep -q "seed corpus: files: $files " plain.log; then
  grep "corpus" plain.log >&2 || true
  echo "check_fuzz_target: the $files seed files under a relative path were not read" >&2
  exit 1
fi
if ! "$fuzzer" -fork=2 -max_total_time=4 -max_len=16384 corpus 2> fork.log; then
  tail -n 20 fork.log >&2
  echo "check_fuzz_target: fork mode failed" >&2
  exit 1
fi
left=$(find "$TMPDIR" -maxdepth 1 -name 'lorvane-fuzz-*')
if [ -n "$left" ]; then
  echo "check_fuzz_target: scratch folders left behind: $left" >&2
  exit 1
fi
