#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the plain
# build first, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Display tests (label gl) run under xvfb-run with
# Mesa's software OpenGL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# run_suite <folder> [extra LSAN_OPTIONS for the gl run]
run_suite() {
  local folder=$1
  local gl_lsan=${2:-}
  (cd "$folder" && ctest -LE gl -j "$(nproc)" --output-on-failure --timeout 600)
  (cd "$folder" && LSAN_OPTIONS="$gl_lsan" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest -L gl --output-on-failure --timeout 600)
}

bash scripts/build.sh plain
run_suite build

bash scripts/build.sh sanitize
# The GL driver, Xlib and GLFW keep allocations LeakSanitizer reports; the
# suppression file names only those libraries.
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
  run_suite build-asan "suppressions=$root/tests/support/KyGlLeaks.supp:print_suppressions=0"
