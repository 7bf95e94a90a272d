#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz) and runs each for a while.
#
#   scripts/fuzz.sh [--time SECONDS] [--out FOLDER] [TARGET...]
#
# --time  how long each target runs (default 600)
# --out   where corpora, findings and logs are kept (default ../tallywick-fuzz beside the
#         tree); a later run goes on from the corpora there
# TARGET  the targets to run (default every one, as listed in build/fuzz/fuzz_targets.txt)
#
# Each target starts from its corpus, first filled with the seeds fuzz_seeds makes. A
# finding is kept as <out>/<target>/findings/crash-*; rerun it with
# build/fuzz/fuzz/<target> <file>. Ends with a line per target (runs, new corpus entries)
# and a nonzero exit when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
out="$(cd .. && pwd)/tallywick-fuzz"
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
bin=build/fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then IFS=';' read -r -a targets < build/fuzz/fuzz_targets.txt || true; fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"
# The targets' own scratch folders, on a memory file system when there is one.
scratch="$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tw-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TW_FUZZ_SCRATCH="$scratch"

seeds="$out/seeds"
rm -rf "$seeds"
ASAN_OPTIONS=detect_leaks=0 "$bin/fuzz_seeds" "$seeds"

failed=0
summary=()
for target in "${targets[@]}"; do
  corpus="$out/$target/corpus"
  findings="$out/$target/findings"
  log="$out/$target/last-run.log"
  mkdir -p "$corpus" "$findings"
  started=$(date +%s)
  status=0
  # One process; -timeout flags an input that hangs, -rss_limit_mb one that eats memory.
  "$bin/$target" "$corpus" "$seeds/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  elapsed=$(( $(date +%s) - started ))
  line="$target: ${runs:-?} runs in ${elapsed} s, corpus $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    failed=1
    line="$line: FOUND A FAULT (exit $status), see $log and $findings"
  fi
  echo "$line"
  summary+=("$line")
done

echo
printf '%s\n' "${summary[@]}"
exit $failed
