#!/usr/bin/env bash
# Brindlex's entries in a real file manager: PCManFM-Qt under Xvfb reads the file-manager
# actions of a `cmake --install` prefix. Two files are selected, the context menu is opened with
# xdotool and "Compress to ZIP archive" is picked; the archive, named after the folder as the
# batch mode names it, holds both files. The menu is shown in each language
# (BRX_E2E_SHOTS=FOLDER keeps a screenshot of each, and of the menu of an archive).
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
work=$1 here=$2 shots=$3 language=$4 pick=$5 folder=$6
fail() { echo "FAIL: $*" >&2; exit 1; }
# Polled: "search --sync" can give up on a window that vanishes while it is looked at.
visible() { xdotool search --onlyvisible --class pcmanfm 2>/dev/null || true; }
# PCManFM-Qt now and then hangs before its first window on a busy machine: a start that shows
# none within 20 seconds is ended and made again, three times at most.
win=
for _ in 1 2 3; do
    GIO_USE_VFS=local LANGUAGE=$language LANG=C.UTF-8 pcmanfm-qt "$folder" >"$work/fm.log" 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        win=$(visible | sed -n 1p)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] && break
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
[ -n "$win" ] || fail "no file manager window ($language)"
xdotool windowsize "$win" 800 600 windowmove "$win" 0 0
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 2
xdotool key ctrl+a
sleep 1
xdotool key Menu
# The menu is a second visible window of the program; a busy machine may take a while.
menu=
for _ in $(seq 100); do
    menu=$(visible | grep -v "^$win$" | tail -1) || true
    [ -n "$menu" ] && break
    sleep 0.1
done
[ -n "$menu" ] || fail "no context menu ($language)"
sleep 0.5
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    python3 "$here/../../scripts/xwd_to_png.py" "$work/fb/Xvfb_screen0" \
        "$shots/pcmanfm-qt-$(basename "$folder")-$language.png" 0 0 1024 768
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

# An archive shows the extraction entries as well (looked at in the screenshots only).
mkdir -p "$work/pick/archives"
(cd "$work/pick/my files" && zip -q "$work/pick/archives/some.zip" "a b.txt")
# One X server and one session bus for all runs of the file manager.
cat >"$work/all.sh" <<'SCRIPT'
set -euo pipefail
work=$1 here=$2 shots=$3
for language in zh_CN zh_TW en; do
    [ -z "$shots" ] || bash "$work/drive.sh" "$work" "$here" "$shots" "$language" no \
        "$work/pick/archives"
    pick=no
    [ "$language" = en ] && pick=yes
    bash "$work/drive.sh" "$work" "$here" "$shots" "$language" "$pick" "$work/pick/my files"
done
SCRIPT
# Xvfb picks a free display itself (-displayfd): xvfb-run -a can race other sessions' servers
# for a number and then talk to theirs.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work/fb" -nolisten tcp 3>"$work/display" \
    2>"$work/xserver.log" &
xserver=$!
trap 'kill "$xserver" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xserver.log" >&2; echo "FAIL: no X server" >&2; exit 1; }
DISPLAY=:$(cat "$work/display") timeout 240 dbus-run-session -- \
    bash "$work/all.sh" "$work" "$here" "$shots" 2>"$work/xvfb.log" ||
    { cat "$work/xvfb.log" "$work/fm.log" >&2; exit 1; }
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
