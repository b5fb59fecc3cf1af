#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the plain
# build first, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Each build's tests run as scripts/test-folder.sh
# runs them: every test program whole, side by side, all under one Xvfb with
# Mesa's software OpenGL for the display tests (label gl). Prints the time of
# each stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The processor seconds (user and system) of the script's finished child
# processes so far, their own children included. The shell's `times` speaks
# of the shell it runs in, so it runs here and not in a command substitution.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
children_cpu_seconds() {
  awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; ++i) { split($i, part, /[ms]/); total += part[1] * 60 + part[2] }
    printf "%.0f", total }' "$times_file"
}

# stage <name> <command...>: runs the command and prints how long it took, and
# the processor time it used (on a machine with nothing else to do, about the
# time it would take on one core).
stage() {
  local name=$1 started=$SECONDS cpu_before
  shift
  times >"$times_file"
  cpu_before=$(children_cpu_seconds)
  "$@"
  times >"$times_file"
  echo "== stage $name: $((SECONDS - started)) s, processor $(($(children_cpu_seconds) - cpu_before)) s"
}

# One Xvfb serves all the programs of a build. -noreset: by default the
# server resets whenever its last client leaves, and a program that connects
# while it does is refused, or dropped in the middle of a write; with programs
# side by side, that moment comes often.
run_suite() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash scripts/test-folder.sh "$1"
}

stage install-deps bash scripts/install-deps.sh

# Which subsystem may include which is a table in scripts/layers.txt; an
# include edge that is not in it fails the run before anything is built.
stage layers python3 scripts/layers.py

stage build-plain bash scripts/build.sh plain
stage test-plain run_suite build

stage build-sanitize bash scripts/build.sh sanitize
# The GL driver, Xlib and GLFW keep allocations LeakSanitizer reports; the
# suppression file names only those libraries, which the engine's own
# allocations never pass through, so every test runs with it.
# intercept_tls_get_addr=0: the sanitizer runtime guesses the size of a
# dynamically loaded library's thread-local block from the 16 bytes in front
# of it when the block starts 16 bytes into a page. Mesa's llvmpipe gives
# LLVM's block to the main thread from the sanitizer's own heap, so now and
# then (by where the heap places it) the guess reads a heap chunk header and
# the leak check at exit crashes on the range it made up. Without the
# interception such blocks are still scanned as the heap chunks they are,
# reachable from the thread's TLS, as they are whenever the guess fails.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$root/tests/support/KyGlLeaks.supp:print_suppressions=0" \
  stage test-sanitize run_suite build-asan
times >"$times_file"
echo "== total: $SECONDS s, processor $(children_cpu_seconds) s"
