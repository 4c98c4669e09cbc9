#!/usr/bin/env bash
# Builds only what the loading time-out's end needs with AddressSanitizer
# into build-asan (or $ASAN_BUILD_DIR) and runs that test. Leak checking is
# off: the program keeps some objects for its whole life on purpose, and the
# end under test leaves without the exit routines.
set -euo pipefail
cd "$(dirname "$0")/.."
ASAN_BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$ASAN_BUILD_DIR" -DZORVEK_WERROR="$werror" -DZORVEK_SANITIZE=address
cmake --build "$ASAN_BUILD_DIR" -j"$(nproc)" --target program_end_tests loading_timeout_program
cd "$ASAN_BUILD_DIR"
ctest --output-on-failure -R '^ProgramEnd\.'
