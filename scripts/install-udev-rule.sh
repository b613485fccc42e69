#!/usr/bin/env bash
# Installs the udev rule that gives users access to the supported adapters, and reloads udev.
# Where there is no udev (containers, CI) it does nothing and succeeds. Set NERIX_UDEV_RULES_DIR
# to install elsewhere (a package root).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rule="$here/../platform/d2xx/udev/60-nerix-adapters.rules"
rules_dir="${NERIX_UDEV_RULES_DIR:-/etc/udev/rules.d}"

if [ ! -f "$rule" ]; then
    echo "install-udev-rule: $rule is missing" >&2
    exit 1
fi
if [ -z "${NERIX_UDEV_RULES_DIR:-}" ] && [ ! -d /etc/udev ]; then
    echo "install-udev-rule: no udev on this machine, nothing to do"
    exit 0
fi

# The nearest folder that exists decides whether we can create the rules folder ourselves.
existing="$rules_dir"
while [ ! -d "$existing" ]; do
    existing="$(dirname "$existing")"
done

run=()
if [ ! -w "$existing" ]; then
    if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
        run=(sudo)
    else
        echo "install-udev-rule: no permission to write $rules_dir, rule not installed" >&2
        exit 0
    fi
fi

"${run[@]}" mkdir -p "$rules_dir"
"${run[@]}" install -m 0644 "$rule" "$rules_dir/"
echo "install-udev-rule: installed $rules_dir/$(basename "$rule")"

# Only a running udev can reload; without one the rule applies from the next boot.
if [ -z "${NERIX_UDEV_RULES_DIR:-}" ] && command -v udevadm >/dev/null 2>&1; then
    if "${run[@]}" udevadm control --reload-rules 2>/dev/null; then
        "${run[@]}" udevadm trigger --subsystem-match=usb --attr-match=idVendor=0403 2>/dev/null || true
        echo "install-udev-rule: udev rules reloaded"
    fi
fi
