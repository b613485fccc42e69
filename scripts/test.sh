#!/usr/bin/env bash
# Installs the missing packages (nothing else: the udev rule is its own step), builds, and runs every
# test. Arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default "$@"
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)"
