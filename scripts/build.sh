#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json: "default" (build/, the
# program folder is build/AppFolder) unless another is named ("sanitize" builds
# into build-asan/). Targets after the preset build only those (run.sh:
# "appfolder", the program, velmora-dbinit and the program folder); none
# builds everything, tests and benchmarks too. VELMORA_WERROR=ON turns
# warnings into errors.
#   build.sh [PRESET [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
cmake --preset "$preset" -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# CMAKE_BUILD_PARALLEL_LEVEL (environment) limits the jobs; ninja picks otherwise.
cmake --build --preset "$preset" "${targets[@]}"
