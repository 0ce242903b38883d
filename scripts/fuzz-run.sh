#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for a time budget each, starting
# from its seed corpus in fuzz/corpus/NAME (never written to: what a run
# finds new goes to build/fuzz/runs/NAME). Prints the executions and findings
# per target; exits 1 when any target found something. A finding's input is
# kept as build/fuzz/findings/NAME-crash-... for replaying:
#   build/fuzz/fuzz/NAME build/fuzz/findings/NAME-crash-...
set -uo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz/fuzz
findings=$root/build/fuzz/findings
mkdir -p "$findings"

shopt -s nullglob
targets=("$build"/*_fuzz)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "no fuzz targets in $build: run make fuzz first" >&2
  exit 2
fi

failed=0
printf '%-22s %12s %10s %8s\n' target executions exec/s findings
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work=$root/build/fuzz/runs/$name
  log=$root/build/fuzz/runs/$name.log
  mkdir -p "$work"
  "$target" "$work" "$root/fuzz/corpus/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$findings/$name-" >"$log" 2>&1
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=0
  if [[ $status -ne 0 ]]; then
    found=1
    failed=1
  fi
  printf '%-22s %12s %10s %8s\n' "$name" "${executions:-?}" "${rate:-?}" "$found"
  [[ $found -eq 0 ]] || grep -m3 -E 'ERROR|SUMMARY|deadly signal' "$log" | sed 's/^/    /'
done
exit $failed
