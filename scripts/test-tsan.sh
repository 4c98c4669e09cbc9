#!/usr/bin/env bash
# Builds the archiver library with ThreadSanitizer into build-tsan (or
# $TSAN_BUILD_DIR), with the tests that run it: its own tests and the
# installer's, which load it from memory; and the window's tests, whose
# start-up and status query run on threads of their own. Then runs them; a
# race that the sanitizer sees fails its test, also one in a test's child.
set -euo pipefail
cd "$(dirname "$0")/.."
TSAN_BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-suppressions.txt second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
# The sanitizer's runtime knows the memory layout of kernels that place
# mappings with at most 28 random bits; with more, each program it runs
# stops at its start ("unexpected memory mapping"). There the tests run
# without address randomization, or, where that is not allowed (a
# container's filter), with 28 bits, which only root may set (until the
# next boot). The build runs the test programs too, to list their tests.
run=()
bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)
if [ "$bits" -gt 28 ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
  elif { echo 28 > /proc/sys/vm/mmap_rnd_bits; } 2>/dev/null; then
    echo "test-tsan: vm.mmap_rnd_bits was $bits, now 28" >&2
  else
    echo "test-tsan: vm.mmap_rnd_bits is $bits; ThreadSanitizer needs 28 (sysctl vm.mmap_rnd_bits=28 as root)" >&2
    exit 1
  fi
fi
cmake -S . -B "$TSAN_BUILD_DIR" -DZORVEK_WERROR="$werror" -DZORVEK_SANITIZE=thread
programs=(archiver_tests installer_tests ui_tests ui_handler_tests ui_download_tests)
"${run[@]}" cmake --build "$TSAN_BUILD_DIR" -j"$(nproc)" --target "${programs[@]}"

cd "$TSAN_BUILD_DIR"
labels=$(IFS='|'; echo "${programs[*]}")
"${run[@]}" ctest --output-on-failure -j"$(nproc)" -L "^($labels)\$"
