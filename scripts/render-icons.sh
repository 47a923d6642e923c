#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into the hicolor tree of data/icons.
# Run after changing the SVG, and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" scalable/apps/brindlex.svg -o "${size}x${size}/apps/brindlex.png"
done
