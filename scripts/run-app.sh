#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build_tree build -DBUILD_TESTING=OFF -DPLIXMODE_BENCHMARKS=OFF
exec "$ROOT/build/app/plixmode-app" "$@"
