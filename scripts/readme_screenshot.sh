#!/usr/bin/env bash
# Takes the README's picture of the main window: brindlex is started under Xvfb on a small
# sample archive (made with Python's zipfile), the screen is read from Xvfb's frame buffer and
# the window cut out into docs/brindlex.png (or the file given). Needs a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/brindlex.png}
brindlex=${BUILD_DIR:-build}/ui/brindlex
[ -x "$brindlex" ] || { echo "build $brindlex first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fb" "$work/home/config/brindlex" "$(dirname "$out")"
# No association question over the picture.
printf '[Default]\nPromptAssociate=2\n' >"$work/home/config/brindlex/brindlex.ini"
python3 - "$work/holiday-photos.zip" <<'PY'
import sys, zipfile
files = {"README.txt": 2400, "budget.csv": 900, "photos/beach.jpg": 180000,
         "photos/mountains.jpg": 240000, "notes/travel plan.txt": 3100, "notes/packing list.txt": 1500}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, size in files.items():
        z.writestr(name, bytes((i * 7 + i // 13) % 26 + 97 for i in range(size)))
PY
cat >"$work/take.sh" <<'SCRIPT'
"$1" "$2" &
pid=$!
win=$(timeout 30 xdotool search --sync --name "holiday-photos" | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
python3 scripts/xwd_to_png.py "$3/fb/Xvfb_screen0" "$4" "$X" "$Y" "$WIDTH" "$HEIGHT"
kill $pid
SCRIPT
HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
    xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $work/fb" \
    bash "$work/take.sh" "$brindlex" "$work/holiday-photos.zip" "$work" "$out"
echo "Screenshot in $out"
