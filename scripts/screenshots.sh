#!/usr/bin/env bash
# Renders every window in English, Simplified Chinese and Traditional Chinese under Xvfb into
# OUTPUT/<language>/<window>.png (default: build/screenshots), for looking at each before a
# window is called done. Needs a built tree (cmake --build build --target brx_window_shots).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-$build/screenshots}
tool=$build/ui/brx_window_shots
[ -x "$tool" ] || { echo "build $tool first" >&2; exit 2; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for language in "English" "Simplified Chinese" "Traditional Chinese"; do
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$tool" "$out/$language" "$language"
done
echo "Screenshots in $out"
