#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR): everything,
# or only the targets that BUILD_TARGETS names (blank-separated), with what
# they need. Arguments go to the configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$BUILD_DIR" -DZORVEK_WERROR="$werror" "$@"
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
