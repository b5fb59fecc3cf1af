#!/usr/bin/env bash
# Installs what is missing, builds the engine and shows the sample drawing in
# the example host (arguments go to the host: bash scripts/run.sh plan.dxf).
# With a display the host opens its window; without one it runs under
# xvfb-run, draws one frame into build/sample.png and prints that file's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# Only what the host needs: the engine, every plug-in module the tree builds
# (so that bash scripts/run.sh plan.dxf opens DXF), the host, the code-page
# data beside it (where the engine looks for it) and the default SHX fonts.
# The tests and benchmarks are left to scripts/test.sh, which builds in the
# same folder. Nothing of the build is shown when everything is up to date:
# ninja then says only that it re-checked the source folders and had no work
# to do.
without_up_to_date_lines() {
  grep --line-buffered -v -x \
    -e '\[0/[0-9]*\] Re-checking globbed directories\.\.\.' \
    -e 'ninja: no work to do\.' || true
}
bash scripts/build.sh plain kycadlib kyplugins kyhost kyiconv_data default_shx_font default_big_font |
  without_up_to_date_lines
# The SHX fonts of the shared test material, when it is there; without them
# the host draws the sample's texts in the installed TrueType font.
fonts=()
if [ -d ../shared/data/fonts/shx ]; then
  fonts=(--fonts ../shared/data/fonts/shx)
fi
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/bin/kyhost "${fonts[@]}" "$@"
fi
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/bin/kyhost "${fonts[@]}" "$@" --png "$root/build/sample.png"
