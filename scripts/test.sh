#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. The program's end is
# also built with AddressSanitizer, and the archiver with ThreadSanitizer,
# each in its own folder, and their tests run there first, so that the
# whole suite's summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bash scripts/test-asan.sh
bash scripts/test-tsan.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)"
