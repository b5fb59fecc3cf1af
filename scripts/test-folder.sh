#!/usr/bin/env bash
# Runs the tests of one build folder, as scripts/test.sh does for each build:
#   scripts/test-folder.sh <folder>
#
# Every GoogleTest program of the folder (listed in <folder>/KyTestPrograms.txt)
# runs whole, as one process, and the programs run side by side, one a core,
# the longest first (by the processor times of the folder's last run). The
# tests that belong to no program (installing, fuzzing, ...) run through ctest
# at the same time. A program fails when it exits with an error, crashes, runs longer than
# its time limit or ends before its tests do; its tests are then run again one
# by one through ctest, each in a process of its own, so that the report names
# the failing test.
#
# Display tests need a display: run it under xvfb-run, with Xvfb's -noreset
# (scripts/test.sh does).
# Every program runs in the environment the build gives its tests
# (<folder>/KyTestEnvironment.txt, one NAME=VALUE a line: the thread build's
# TSAN_OPTIONS with its suppressions), as ctest runs them.
# The environment reaches every test: GTEST_SHUFFLE=1 with GTEST_RANDOM_SEED=<n>
# runs the tests of each program in a shuffled order; KY_TEST_JOBS sets how many
# run side by side (default: the number of cores).
# Each program's output is in <folder>/test-logs/<program>.log.
set -euo pipefail
folder=$(cd "${1:?usage: scripts/test-folder.sh <folder>}" && pwd)
jobs=${KY_TEST_JOBS:-$(nproc)}
programs=$folder/KyTestPrograms.txt
times=$folder/KyTestTimes.txt
logs=$folder/test-logs
# A program that runs longer than this is stopped and fails.
program_time_limit=1800

rm -rf "$logs"
mkdir -p "$logs"

if [ -f "$folder/KyTestEnvironment.txt" ]; then
  while IFS= read -r setting; do
    if [ -n "$setting" ]; then export "$setting"; fi
  done <"$folder/KyTestEnvironment.txt"
fi

# run_program <name> <path>: runs one program whole and prints one line with
# its result and the seconds it took; a failure leaves <name>.failed in the log
# folder. GoogleTest removes the file named by TEST_PREMATURE_EXIT_FILE when the
# program ends its tests normally, so a program that leaves through exit() in
# the middle of a test is caught too.
run_program() {
  local name=$1 program=$2
  local log=$logs/$name.log unfinished=$logs/$name.unfinished
  local started=$SECONDS status=0 result=passed
  TEST_PREMATURE_EXIT_FILE=$unfinished timeout -k 30 "$program_time_limit" "$program" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 124 ]; then
    result="FAILED: stopped after $program_time_limit s"
  elif [ "$status" -ne 0 ]; then
    result="FAILED: exit status $status"
  elif [ -e "$unfinished" ]; then
    result="FAILED: ended before its tests did"
  fi
  local seconds=$((SECONDS - started)) cpu
  # This shell's finished children are the program alone.
  times >"$logs/$name.times"
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }; printf "%.0f", t }' \
    "$logs/$name.times")
  echo "$name $cpu" >"$logs/$name.time"
  [ "$result" = passed ] || touch "$logs/$name.failed"
  printf '%6d s %6d s processor  %-28s %s\n' "$seconds" "$cpu" "$name" "$result"
}
export -f run_program
export logs program_time_limit

# The programs, the longest of the last run first; new ones (and all of them on
# a first run) before the rest, in the listed order.
ordered_programs() {
  if [ -f "$times" ]; then
    awk 'NR == FNR { time[$1] = $2; next } { print (($1 in time) ? time[$1] : 999999999), NR, $0 }' "$times" "$programs" |
      sort -k1,1nr -k2,2n | cut -d' ' -f3-
  else
    cat "$programs"
  fi
}

echo "== $folder: test programs, $jobs side by side"
started=$SECONDS
(cd "$folder" && ctest -LE '^test_' -j "$jobs" --output-on-failure --timeout 600 >"$logs/other-tests.log" 2>&1) &
others=$!
ordered_programs | xargs -P "$jobs" -L 1 bash -c 'run_program "$@"' _ || true
others_status=0
wait "$others" || others_status=$?
cat "$logs"/*.time >"$times" 2>/dev/null || true

echo "== $folder: tests outside the programs"
cat "$logs/other-tests.log"

failed=0
[ "$others_status" -eq 0 ] || failed=1
for marker in "$logs"/*.failed; do
  [ -e "$marker" ] || continue
  failed=1
  name=$(basename "$marker" .failed)
  echo "== $name failed run whole; the end of its output ($logs/$name.log):"
  tail -n 40 "$logs/$name.log"
  echo "== $name: its tests one by one"
  if (cd "$folder" && ctest -L "^$name\$" -j "$jobs" --output-on-failure --timeout 600); then
    echo "== $name: each test passes alone; one of them fails only after others in the same process"
  fi
done
echo "== $folder: $((SECONDS - started)) s"
exit "$failed"
