#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json: "default" (build/, the
# program folder is build/AppFolder) unless another is named ("sanitize" builds
# into build-asan/). VELMORA_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset" -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" >/dev/null
# CMAKE_BUILD_PARALLEL_LEVEL (environment) limits the jobs; ninja picks otherwise.
cmake --build --preset "$preset"
