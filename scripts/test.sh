#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; then builds the
# program's end under AddressSanitizer in its own folder and runs its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)")
bash scripts/test-asan.sh
