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

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKY_SANITIZE=ON -DKY_BUILD_BENCH=OFF
# The GL driver, Xlib and GLFW keep allocations LeakSanitizer reports; the
# suppression file names only those libraries.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan "suppressions=$root/tests/support/KyGlLeaks.supp:print_suppressions=0"
