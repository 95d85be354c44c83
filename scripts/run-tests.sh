#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain build and a build
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, both with warnings as errors;
# builds a Release tree with default options, as a packager would (built only, its tests not run);
# then builds the libFuzzer targets with clang and runs each for a bounded time, failing on any crash.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
jobs="$(nproc)"

build_tree build -DPLIXMODE_WERROR=ON
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

build_tree build-asan -DPLIXMODE_WERROR=ON -DPLIXMODE_SANITIZE=ON -DPLIXMODE_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$jobs"

cmake -S "$ROOT" -B "$ROOT/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build-release"

cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DPLIXMODE_FUZZ=ON -DPLIXMODE_WERROR=OFF -DBUILD_TESTING=OFF -DPLIXMODE_BENCHMARKS=OFF
cmake --build "$ROOT/build-fuzz" --target plixmode_fuzzers
ctest --test-dir "$ROOT/build-fuzz" --output-on-failure -j "$jobs"
