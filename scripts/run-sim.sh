#!/usr/bin/env bash
# Installs what is missing, builds, and starts NerixApp on the simulated adapter.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
edition=${1:-NerixApp}
NERIX_ADAPTER=sim exec "build/default/bin/$edition"
