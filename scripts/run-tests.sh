#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain build and a build
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
jobs="$(nproc)"

build_tree build
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

build_tree build-asan -DPLIXMODE_SANITIZE=ON -DPLIXMODE_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$jobs"
