#!/usr/bin/env bash
# Renders the main window on each page, the progress page at 0 %, 50 % and
# 100 %, the popup (also over a failure text), the loading window, a message
# box and the folder chooser into $BUILD_DIR/screenshots/, to see the
# windows as the user does. Runs offscreen; no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target ui_screenshots
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests/ui/ui_screenshots" "$BUILD_DIR/screenshots"
