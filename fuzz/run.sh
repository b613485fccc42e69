#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz on a copy of its seed corpus for a bounded time each and
# fails on the first crash, sanitizer report, broken property, time-out or memory growth.
# Usage: fuzz/run.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
bin=build/fuzz/fuzz
# The readers take paths, so every input goes through a file: in memory where the system offers it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One target per core at a time: each fuzzer runs single-threaded for its fixed time, so running them
# side by side keeps the coverage per target and divides the stage's wall time by the cores.
fuzz_target() {
    local target=$1 name
    name="$(basename "$target")"
    mkdir -p "$work/$name"
    # The seeds first replay as they are (every input that once broke a reader stays mended), then
    # the fuzzer explores from them; what it finds lands in the scratch copy, not in the repository.
    if ! "$target" -runs=0 "fuzz/corpus/$name" >"$work/$name.replay.log" 2>&1; then
        tail -n 40 "$work/$name.replay.log"
        echo "FAIL: $name on its seed corpus"
        return 1
    fi
    if ! "$target" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 -max_len=8192 \
        -artifact_prefix="$work/$name-" "$work/$name" "fuzz/corpus/$name" >"$work/$name.log" 2>&1; then
        tail -n 40 "$work/$name.log"
        for artifact in "$work/$name"-*; do
            [ -e "$artifact" ] && { echo "input ($artifact):"; od -A d -t x1 "$artifact" | head -n 20; }
        done
        echo "FAIL: $name"
        return 1
    fi
    echo "ok: $name ($(grep -o 'Done [0-9]* runs' "$work/$name.log" || echo 'no run count'))"
}
status=0
running=0
for target in "$bin"/fuzz_*; do
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    fuzz_target "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit "$status"
