#!/usr/bin/env bash
# Brindlex's entries in a real file manager: PCManFM-Qt under Xvfb reads the file-manager
# actions of a `cmake --install` prefix. Two files are selected, the context menu is opened with
# xdotool and "Compress to ZIP archive" is picked; the archive, named after the folder as the
# batch mode names it, holds both files. The menu is shown in each language
# (BRX_E2E_SHOTS=FOLDER keeps a screenshot of each).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${BRX_E2E_SHOTS:-}
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run XDG_DATA_DIRS=$work/prefix/share:/usr/share
export PATH=$work/prefix/bin:$PATH
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/fb" "$work/pick/my files"
chmod 700 "$XDG_RUNTIME_DIR"
echo hello >"$work/pick/my files/a b.txt"
seq 1 3000 >"$work/pick/my files/-c\$.txt"

cat >"$work/drive.sh" <<'SCRIPT'
set -euo pipefail
work=$1 here=$2 shots=$3 language=$4 pick=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
LANGUAGE=$language LANG=C.UTF-8 pcmanfm-qt "$work/pick/my files" >"$work/fm.log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --class pcmanfm | sed -n 1p)
xdotool windowsize "$win" 800 600 windowmove "$win" 0 0
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1.5
xdotool key ctrl+a
sleep 0.5
xdotool key Menu
sleep 1
menu=$(xdotool search --onlyvisible --class pcmanfm | grep -v "^$win$" | tail -1)
[ -n "$menu" ] || fail "no context menu ($language)"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    python3 "$here/../../scripts/xwd_to_png.py" "$work/fb/Xvfb_screen0" \
        "$shots/pcmanfm-qt-menu-$language.png" 0 0 1024 768
fi
if [ "$pick" = yes ]; then
    # The entries follow Open, Open With, Cut, Copy, Delete and Rename in label order:
    # "Compress and e-mail", "Compress each to its own archive", "Compress to ZIP archive".
    xdotool key --delay 100 Down Down Down Down Down Down Down Down Down Return
    for _ in $(seq 100); do
        [ -s "$work/pick/my files/my files.zip" ] && break
        sleep 0.2
    done
else
    xdotool key Escape
fi
sleep 1
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
SCRIPT

for language in zh_CN zh_TW en; do
    pick=no
    [ "$language" = en ] && pick=yes
    xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $work/fb" dbus-run-session -- \
        bash "$work/drive.sh" "$work" "$here" "$shots" "$language" "$pick" 2>"$work/xvfb.log" ||
        { cat "$work/xvfb.log" "$work/fm.log" >&2; exit 1; }
done
archive="$work/pick/my files/my files.zip"
[ -f "$archive" ] || { ls -la "$work/pick/my files" >&2; echo "FAIL: no archive" >&2; exit 1; }
python3 - "$archive" "$work/pick/my files" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    names = sorted(z.namelist())
    assert names == ["-c$.txt", "a b.txt"], names
    for name in names:
        with open(os.path.join(sys.argv[2], name), "rb") as f:
            assert z.read(name) == f.read(), name
PY
echo "file manager menus e2e passed"
