#!/usr/bin/env bash
# Configures and builds Ravo into build/ (the program is build/ravo); a compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVO_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
