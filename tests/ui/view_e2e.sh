#!/usr/bin/env bash
# Viewing entries and watching the open archive, end to end under Xvfb with xdotool:
# - View (Alt+V) shows a text entry in the viewer window; its private folder is gone once the
#   viewer closes; a binary entry and a Chinese one are shown too (screenshots are kept when
#   BRX_E2E_SHOTS names a folder);
# - a double-click hands the entry to the desktop: a stand-in xdg-open first on PATH logs what it
#   was given and keeps a copy, which must hold the entry's bytes; the folder goes at exit;
# - another file written in the archive's folder and the program's own comment ask nothing;
#   `zip` adding entries from outside asks once (also when it adds again while asking), and Yes
#   reloads the list.
set -euo pipefail
brindlex=$1
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8 LC_ALL=C.UTF-8 TMPDIR=$work/tmp
export OPEN_LOG=$work/open.log OPEN_COPY=$work/opened.bin
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex" "$work/fb" "$TMPDIR" "$work/bin"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Default]\nPromptAssociate=2\nlanguagedefault=English\n' \
    >"$XDG_CONFIG_HOME/brindlex/brindlex.ini"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The desktop's opener: takes a path or a file URL, logs the path and copies the file while it
# is there.
cat >bin/xdg-open <<'SH'
#!/bin/sh
path=$(python3 -c 'import sys, urllib.parse as u; a = sys.argv[1]; print(u.unquote(u.urlparse(a).path) if a.startswith("file:") else a)' "$1")
echo "$path" >>"$OPEN_LOG"
cp "$path" "$OPEN_COPY"
SH
chmod +x bin/xdg-open
export PATH=$work/bin:$PATH

python3 - <<'PY'
import zipfile
with zipfile.ZipFile('data.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('bin.dat', b'MZ\x00\x01\x02binary\x7f\x80\xfftext\x03\x04' * 40)
    z.writestr('hello.txt', 'Hello from the viewer\nsecond line\n\tindented by a tab\n')
    z.writestr('docs/zh-\u4e2d\u6587.txt', '\u4e2d\u6587\u6587\u672c\uff1a\u4f60\u597d\uff0c\u4e16\u754c\n\u7b2c\u4e8c\u884c\n')
PY

cat >drive.sh <<'SCRIPT'
set -euo pipefail
brindlex=$1 here=$2 shots=${BRX_E2E_SHOTS:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
window() {
    local win
    win=$(timeout 30 xdotool search --sync --name "^$1" | head -1) || {
        [ -z "$shots" ] || python3 "$here/../../scripts/xwd_to_png.py" fb/Xvfb_screen0 "$shots/failed.png" 0 0 1024 768
        fail "no window $1"
    }
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.4
    echo "$win"
}
count() { xdotool search --name "^$1" 2>/dev/null | wc -l; }
keys() { xdotool key --delay 80 "$@"; sleep 0.5; }
gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    python3 "$here/../../scripts/xwd_to_png.py" fb/Xvfb_screen0 "$shots/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
# The viewer's File > Exit (its text control keeps Esc).
close_viewer() {
    keys alt+f
    keys x
    for _ in $(seq 30); do [ "$(count 'View - ')" = 0 ] && return 0; sleep 0.2; done
    fail "the viewer did not close"
}
view_folders() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'XR*' | wc -l; }

"$brindlex" data.zip & pid=$!
main=$(window "Brindlex: - data.zip")

# View from the keyboard: the text entry in the viewer, in a private folder while it is shown.
xdotool type --delay 100 'h'
sleep 0.5
keys alt+v
viewer=$(window "View - hello.txt")
[ "$(view_folders)" = 1 ] || fail "no view folder while viewing"
folder=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'XR*')
[ "$(stat -c %a "$folder")" = 700 ] || fail "view folder mode $(stat -c %a "$folder")"
[ "$(ls "$folder")" = hello.txt ] || fail "view folder holds $(ls "$folder")"
shot "$viewer" viewer-text
close_viewer
sleep 0.5
[ "$(view_folders)" = 0 ] || fail "view folder left after the viewer closed"

# A binary entry (non-text bytes as dots) and a Chinese one.
window "Brindlex: - data.zip" >/dev/null
xdotool type --delay 100 'b'
sleep 0.5
keys alt+v
viewer=$(window "View - bin.dat")
shot "$viewer" viewer-binary
close_viewer
window "Brindlex: - data.zip" >/dev/null
xdotool type --delay 100 'z'
sleep 0.5
keys alt+v
viewer=$(window "View - zh-中文.txt")
shot "$viewer" viewer-chinese
close_viewer
[ "$(view_folders)" = 0 ] || fail "view folders left"

# A double-click on the first row (bin.dat) hands the file to the desktop.
window "Brindlex: - data.zip" >/dev/null
xdotool mousemove --window "$main" 60 "${ROW0_Y:-112}" click --repeat 2 --delay 80 1
for _ in $(seq 50); do [ -s "$OPEN_LOG" ] && break; sleep 0.2; done
[ -s "$OPEN_LOG" ] || fail "the desktop was not asked to open anything"
opened=$(head -1 "$OPEN_LOG")
case "$opened" in "$TMPDIR"/XR*/bin.dat) ;; *) fail "opened $opened" ;; esac
python3 -c 'import sys, zipfile; sys.exit(open(sys.argv[1], "rb").read() != zipfile.ZipFile("data.zip").read("bin.dat"))' \
    "$OPEN_COPY" || fail "the opened file did not hold the entry's bytes"
[ -f "$opened" ] || fail "the opened file is gone while the program runs"

# Another file of the folder, and the program's own comment: no question.
echo "another file" >notes.txt
sleep 1.5
[ "$(count Confirm)" = 0 ] || fail "another file of the folder asked"
window "Brindlex: - data.zip" >/dev/null
keys alt+c
window "Comment" >/dev/null
xdotool type --delay 40 'own change'
keys alt+s Escape
sleep 1.5
[ "$(count Confirm)" = 0 ] || fail "the program's own comment asked"
[ "$(python3 -c 'import zipfile; print(zipfile.ZipFile("data.zip").comment.decode())')" \
    = "own change" ] || fail "comment not saved"

# zip adds entries from outside: one question, also when it adds again meanwhile; Yes reloads.
echo "from outside" >outside.txt
zip -q data.zip outside.txt
question=$(window Confirm)
shot "$question" reload-question
echo "again" >again.txt
zip -q data.zip again.txt
sleep 1.5
[ "$(count Confirm)" = 1 ] || fail "$(count Confirm) questions"
keys alt+y
sleep 1
[ "$(count Confirm)" = 0 ] || fail "the question stays"
window "Brindlex: - data.zip" >/dev/null
xdotool type --delay 100 'ag'
sleep 0.5
keys alt+v
window "View - again.txt" >/dev/null || fail "the list was not reloaded"
close_viewer

window "Brindlex: - data.zip" >/dev/null
keys Escape
gone $pid || fail "not closed"
[ ! -e "$opened" ] && [ "$(view_folders)" = 0 ] || fail "view folders left at exit: $(ls "$TMPDIR")"
SCRIPT
timeout 180 xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $work/fb" bash drive.sh "$brindlex" "$here" \
    || fail "driver: $?"
echo "viewing and watching end to end: ok"
