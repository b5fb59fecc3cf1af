#!/usr/bin/env bash
# Configures (once) and builds one of the two build folders of the scripts:
#   scripts/build.sh plain [targets...]      build/       optimised, the tests and benchmarks
#   scripts/build.sh sanitize [targets...]   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/build.sh thread [targets...]     build-tsan/  ThreadSanitizer, for the tests of threaded code;
#                                            its ctest runs them with TSAN_OPTIONS naming the
#                                            suppressions of tests/support/KyGlRaces.supp
# Without targets, everything of the folder is built.
#
# All keep only the debug information that a failing test's stack needs:
# functions and line tables (-g1), not the variables.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-}
shift || true
case $kind in
  plain)
    folder=build
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
    ;;
  sanitize)
    folder=build-asan
    options=(-DCMAKE_BUILD_TYPE=Debug -DKY_SANITIZE=ON -DKY_BUILD_BENCH=OFF
      "-DCMAKE_C_FLAGS_DEBUG=-g1"
      "-DCMAKE_CXX_FLAGS_DEBUG=-g1")
    ;;
  thread)
    folder=build-tsan
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKY_BUILD_BENCH=OFF -DKY_SANITIZE_THREAD=ON
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1"
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")
    ;;
  *)
    echo "usage: scripts/build.sh plain|sanitize|thread [targets...]" >&2
    exit 2
    ;;
esac
# Lets ccache reuse objects between clones of the project in other folders.
export CCACHE_BASEDIR="$root"
# A thread folder configured before the thread option existed is configured
# again, so that its tests get the suppressions.
if [ ! -f "$root/$folder/build.ninja" ] ||
  { [ "$kind" = thread ] && ! grep -q '^KY_SANITIZE_THREAD:BOOL=ON' "$root/$folder/CMakeCache.txt"; }; then
  cmake -S "$root" -B "$root/$folder" -G Ninja "${options[@]}"
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$root/$folder" -j "$(nproc)" "${targets[@]}"
