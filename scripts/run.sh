#!/usr/bin/env bash
# Installs what is needed, builds the program (not the tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_TARGETS=zorvek bash scripts/build.sh
exec "${BUILD_DIR:-build}/src/zorvek" "$@"
