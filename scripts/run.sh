#!/usr/bin/env bash
# Sets up, builds and starts Ravo. Its files live in RAVO_HOME (default ~/.local/share/ravo).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export RAVO_HOME="${RAVO_HOME:-$HOME/.local/share/ravo}"
mkdir -p "$RAVO_HOME"
exec build/ravo
