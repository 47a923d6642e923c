#!/usr/bin/env bash
# The batch wizard end to end under Xvfb, driven with the keyboard through xdotool, the archives
# read back with Python's zipfile:
# - `brindlex --wizard`, "Process folders" with the folders at depth 2 picked in "Add Folders by
#   depth:": one archive inside each folder, named after it, holding its subfolders;
# - on "Ready to start now:" Start has taken the place of Next (Alt+N does nothing there, Alt+S
#   starts);
# - Next on the completion page starts over in the same window: a second task at depth 3
#   makes the archives of the deeper folders and leaves the first ones alone;
# - `brindlex --wizard-extract`: three archives (picked in the file chooser) extracted into one
#   appointed folder ("Save in this folder:" opens the folder chooser), which is then shown
#   through a stand-in xdg-open.
# A run cancelled half way is driven by batch_wizard_qtest, which can cancel at an exact point.
set -euo pipefail
brindlex=$1
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap '[ -n "${BRX_E2E_KEEP:-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run LANG=C LC_ALL=C
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex" "$work/fb" "$work/bin"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Default]\nPromptAssociate=2\nlanguagedefault=English\n' \
    >"$XDG_CONFIG_HOME/brindlex/brindlex.ini"
cat >"$work/bin/xdg-open" <<'SH'
#!/bin/sh
echo "$1" >>"$OPEN_LOG"
SH
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH OPEN_LOG=$work/open.log
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p tree/a/x tree/b/y/z in out
echo "a deep" >tree/a/x/deep.txt
echo "a top" >tree/a/top.txt
echo "b deeper" >tree/b/y/z/deeper.txt
echo loose >tree/loose.txt
for name in one two three; do
    python3 - "in/$name.zip" "$name" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(sys.argv[2] + "/readme.txt", "readme of " + sys.argv[2])
    z.writestr(sys.argv[2] + ".txt", "text of " + sys.argv[2])
PY
done
# The names in an archive, after Python's zipfile tested every entry.
names() {
    python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(" ".join(sorted(n for n in z.namelist() if not n.endswith("/"))))' "$1"
}

cat >drive.sh <<'SCRIPT'
set -euo pipefail
brindlex=$1 here=$2 work=$3 shots=${BRX_E2E_SHOTS:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
window() {
    local win
    win=$(timeout 30 xdotool search --sync --name "^$1" | head -1) || fail "no window $1"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.5
    echo "$win"
}
keys() { xdotool key --delay 100 "$@"; sleep 0.7; }
gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    python3 "$here/../../scripts/xwd_to_png.py" "$work/fb/Xvfb_screen0" "$shots/$2.png" \
        "$X" "$Y" "$WIDTH" "$HEIGHT"
}
# "Add Folders by depth:" from the focused "Add Folder ..." button: the folder chooser opens at
# the current folder (the root), Return chooses it, the depth is typed, Alt+O walks.
depth_folders() {
    keys space
    window "Add Folders by depth" >/dev/null
    keys Tab space
    sleep 1
    keys Return
    window "Add Folders by depth" >/dev/null
    keys Tab ctrl+a
    xdotool type --delay 100 "$1"
    keys alt+o
    sleep 1
}

# Compression, "Process folders" at depth 2.
cd "$work/tree"
"$brindlex" --wizard & pid=$!
win=$(window "Brindlex: Batch")
shot "$win" wizard-mode
keys Down Down Return
depth_folders 2
win=$(window "Brindlex: Batch")
shot "$win" wizard-folders
keys alt+n
shot "$win" wizard-zip-options
keys alt+n
shot "$win" wizard-target
keys alt+n
shot "$win" wizard-ready
# Next is gone here: Alt+N starts nothing.
keys alt+n
sleep 1
[ ! -e a/a.zip ] && [ ! -e b/b.zip ] || fail "Alt+N started the run"
keys alt+s
sleep 3
win=$(window "Brindlex: Batch")
shot "$win" wizard-complete
[ -f a/a.zip ] && [ -f b/b.zip ] || fail "no archives after Start: $(find . -name '*.zip')"
touch -d '2001-01-01 00:00' a/a.zip b/b.zip
# Next on the completion page: a new task from the first page, in the same window.
keys alt+n
shot "$win" wizard-again
keys alt+n
depth_folders 3
window "Brindlex: Batch" >/dev/null
keys alt+n alt+n alt+n alt+s
sleep 3
window "Brindlex: Batch" >/dev/null
[ -f a/x/x.zip ] && [ -f b/y/y.zip ] || fail "second task: $(find . -name '*.zip')"
keys alt+c
gone $pid || fail "Close did not end the wizard"

# Extraction of three archives into one appointed folder.
cd "$work/in"
"$brindlex" --wizard-extract & pid=$!
win=$(window "Brindlex: Batch")
keys Return
keys space
sleep 1
xdotool type --delay 60 '"one.zip" "two.zip" "three.zip"'
sleep 0.5
keys Return
win=$(window "Brindlex: Batch")
shot "$win" wizard-unzip-sources
keys alt+n
shot "$win" wizard-unzip-options
keys alt+n
# "Save in this folder:" (Alt+T) opens the folder chooser, as no folder is given yet.
keys alt+t
sleep 1
xdotool type --delay 60 "$work/out"
sleep 0.5
keys Return
win=$(window "Brindlex: Batch")
shot "$win" wizard-unzip-target
keys alt+n alt+s
sleep 3
win=$(window "Brindlex: Batch")
shot "$win" wizard-unzip-complete
keys alt+c
gone $pid || fail "Close did not end the extraction wizard"
SCRIPT
timeout 240 xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $work/fb" \
    bash drive.sh "$brindlex" "$here" "$work" || fail "driver: $?"

cd "$work"
[ "$(names tree/a/a.zip)" = "top.txt x/deep.txt" ] || fail "a.zip: $(names tree/a/a.zip)"
[ "$(names tree/b/b.zip)" = "y/z/deeper.txt" ] || fail "b.zip: $(names tree/b/b.zip)"
[ "$(names tree/a/x/x.zip)" = "deep.txt" ] || fail "x.zip: $(names tree/a/x/x.zip)"
[ "$(names tree/b/y/y.zip)" = "z/deeper.txt" ] || fail "y.zip: $(names tree/b/y/y.zip)"
[ ! -e tree/tree.zip ] && [ ! -e tree/loose.zip ] || fail "archives outside the folders"
[ "$(stat -c %Y tree/a/a.zip)" = "$(date -d '2001-01-01 00:00' +%s)" ] \
    || fail "the second task touched the first task's archive"
# Each archive into a folder named after it ("Using archive filename for folder" is on).
for name in one two three; do
    [ "$(cat "out/$name/$name/readme.txt")" = "readme of $name" ] || fail "$name/readme.txt"
    [ "$(cat "out/$name/$name.txt")" = "text of $name" ] || fail "$name/$name.txt"
done
[ ! -e in/one ] || fail "extracted beside the archives too"
grep -qx "file://$work/out" open.log || grep -qx "$work/out" open.log \
    || fail "the target folder was not shown: $(cat open.log 2>/dev/null)"
echo "batch wizard end to end: ok"
