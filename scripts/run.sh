#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs the example host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The engine looks for its code-page data beside the host program.
if [ ! -f build/bin/kyiconv.data ]; then
  ./build/bin/kyiconvgen build/bin/kyiconv.data
fi
./build/bin/kyhost "$@"
