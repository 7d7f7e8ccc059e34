#!/usr/bin/env bash
# Sets up, builds and starts the program (under Xvfb where there is no display).
# Builds only what running needs: the program, velmora-dbinit and the program
# folder with its database; scripts/test.sh builds the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default appfolder
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/AppFolder/Velmora
else
  echo "No display found: starting under Xvfb (screen :99)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/AppFolder/Velmora
fi
