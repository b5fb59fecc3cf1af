#!/usr/bin/env bash
# Configures (once) and builds one build folder: scripts/build.sh <folder> [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1; shift
# Lets ccache reuse objects between clones of the project in other folders.
export CCACHE_BASEDIR="$root"
if [ ! -f "$root/$folder/build.ninja" ]; then
  cmake -S "$root" -B "$root/$folder" -G Ninja "$@"
fi
cmake --build "$root/$folder" -j "$(nproc)"
