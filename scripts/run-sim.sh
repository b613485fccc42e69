#!/usr/bin/env bash
# Installs what is missing, builds the chosen edition (NerixApp or NerixApp_de) and starts it on the
# simulated adapter. Only that program and the libraries it links are built: someone trying the
# program should not wait for the tests, benchmarks and tools. The udev rule is left alone; real
# adapters need scripts/install-udev-rule.sh once.
set -euo pipefail
cd "$(dirname "$0")/.."
edition=${1:-NerixApp}
case "$edition" in
NerixApp | NerixApp_de) ;;
*)
    echo "usage: $0 [NerixApp|NerixApp_de]" >&2
    exit 2
    ;;
esac
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target "$edition"
NERIX_ADAPTER=sim exec "build/default/bin/$edition"
