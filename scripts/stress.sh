#!/usr/bin/env bash
# Runs a chosen set of tests many times in a row while busy loops keep cores of the machine busy, and
# prints how often each run and each test passed: a test that fails one run in ten shows here.
#
#   bash scripts/stress.sh [--runs N] [--busy K] [--run-limit SECONDS] WHAT
#
# WHAT is one of
#   --host REGEX        the native tests whose names match REGEX (ctest -R), after `bash scripts/build.sh`
#   --browser FILE...   browser test files, each run alone (after `npx ng build`)
#   --ci                the whole `.ci/run` on a fresh clone of the committed HEAD, made anew each run
#
# --runs N (default 10) runs in a row; --busy K (default: all cores but two) busy loops beside them;
# --run-limit SECONDS (default 1800; 5400 for --ci) ends a run that takes longer, as a failure. The
# busy loops end with the script, also on Ctrl-C or a failure, and end by themselves at the latest
# when the time of every run has passed. No test is run again after a failure: every run counts.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/time-limit.sh

runs=10
busy=$(($(nproc) > 2 ? $(nproc) - 2 : 1))
run_limit=
mode=
host_regex=
browser_files=()

usage() {
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
positive() { [[ "$2" =~ ^[0-9]+$ && "$2" -gt 0 ]] || { echo "stress: $1 needs a positive whole number, not '$2'" >&2; exit 2; }; }

while (($#)); do
  case $1 in
    --runs) positive "$1" "${2:-}"; runs=$2; shift 2 ;;
    --busy) [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "stress: --busy needs a whole number" >&2; exit 2; }; busy=$2; shift 2 ;;
    --run-limit) positive "$1" "${2:-}"; run_limit=$2; shift 2 ;;
    --host) [[ -n "${2:-}" ]] || usage; mode=host; host_regex=$2; shift 2 ;;
    --ci) mode=ci; shift ;;
    --browser)
      mode=browser
      shift
      while (($#)) && [[ "$1" != --* ]]; do browser_files+=("$1"); shift; done
      ((${#browser_files[@]})) || usage
      ;;
    -h | --help) usage ;;
    *) echo "stress: unknown argument '$1'" >&2; usage ;;
  esac
done
[[ -n "$mode" ]] || usage
[[ -n "$run_limit" ]] || run_limit=$([[ $mode == ci ]] && echo 5400 || echo 1800)
for file in "${browser_files[@]}"; do
  [[ -f "$file" ]] || { echo "stress: no browser test file $file" >&2; exit 2; }
done
if [[ $mode == host && ! -f build/CTestTestfile.cmake ]]; then
  echo "stress: no native tests in build/ (run bash scripts/build.sh first)" >&2
  exit 2
fi
if [[ $mode == browser && ! -f dist/main-app/browser/index.html ]]; then
  echo "stress: no browser build in dist/ (run npx ng build first)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pel-stress-XXXXXX")
busy_pids=()
stop_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
  busy_pids=()
}
finish() {
  stop_busy
  rm -rf "$work"
}
trap finish EXIT
trap 'echo "stress: stopped" >&2; exit 130' INT TERM

# Each loop is bounded by the time every run may take, so none outlives a killed script for long.
per_run=$([[ $mode == browser ]] && echo $((run_limit * ${#browser_files[@]})) || echo "$run_limit")
bound=$((runs * per_run + 60))
for ((i = 0; i < busy; i++)); do
  timeout "$bound" bash -c 'while :; do :; done' &
  busy_pids+=($!)
done
echo "stress: $runs runs, $busy busy loops on $(nproc) cores, at most $run_limit s a run; logs in $work"

declare -A passed failed
order=()
count() { # name, outcome (0 = passed)
  [[ -v "passed[$1]" ]] || { passed[$1]=0; failed[$1]=0; order+=("$1"); }
  if (($2 == 0)); then passed[$1]=$((passed[$1] + 1)); else failed[$1]=$((failed[$1] + 1)); fi
}

# One run of the native tests: each test's outcome from ctest's own result lines.
run_host() {
  local log=$1
  with_time_limit "$run_limit" "ctest" ctest --test-dir build -R "$host_regex" --output-on-failure -j "$(nproc)" >"$log" 2>&1
  local rc=$?
  local lines
  lines=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log")
  [[ -n "$lines" ]] || { echo "stress: ctest ran no test matching '$host_regex'" >&2; return 1; }
  while read -r line; do
    local name
    name=$(sed -E 's/.*Test +#[0-9]+: ([^ ]+) .*/\1/' <<<"$line")
    if [[ "$line" == *" Passed "* ]]; then count "$name" 0; else count "$name" 1; fi
  done <<<"$lines"
  return $rc
}

run_browser() {
  local log=$1 rc=0 file
  for file in "${browser_files[@]}"; do
    local outcome=0
    echo "== $file" >>"$log"
    with_time_limit "$run_limit" "$file" npx vitest run --config vitest.browser.config.ts "$file" >>"$log" 2>&1 || outcome=$?
    count "$file" "$outcome"
    ((outcome == 0)) || rc=1
  done
  return $rc
}

run_ci() {
  local log=$1 clone=$work/clone rc=0
  rm -rf "$clone"
  git clone --quiet --no-hardlinks "$PWD" "$clone" >"$log" 2>&1 && git -C "$clone" checkout --quiet "$(git rev-parse HEAD)" >>"$log" 2>&1 || return 1
  (cd "$clone" && with_time_limit "$run_limit" ".ci/run" bash .ci/run) >>"$log" 2>&1 || rc=$?
  count ".ci/run" "$rc"
  grep -E '^web: |tests passed|tests failed' "$log" | tail -3
  rm -rf "$clone"
  return $rc
}

green=0
for ((run = 1; run <= runs; run++)); do
  log=$work/run-$run.log
  started=$SECONDS
  outcome=0
  "run_$mode" "$log" || outcome=$?
  load=$(cut -d' ' -f1 /proc/loadavg)
  if ((outcome == 0)); then
    green=$((green + 1))
    echo "run $run/$runs: passed in $((SECONDS - started)) s (load $load)"
  else
    kept=${TMPDIR:-/tmp}/pel-stress-run-$run-$$.log
    cp "$log" "$kept"
    echo "run $run/$runs: FAILED in $((SECONDS - started)) s (load $load); its output: $kept"
  fi
done
stop_busy

echo "stress: $green of $runs runs passed"
for name in "${order[@]}"; do
  printf '  %-60s %3d passed %3d failed\n' "$name" "${passed[$name]}" "${failed[$name]}"
done
((green == runs))
