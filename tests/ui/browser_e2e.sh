#!/usr/bin/env bash
# The main window end to end under Xvfb, driven with xdotool, the archive checked with Python's
# zipfile:
# - a first start without an archive; closing it keeps placement and column widths;
# - `brindlex data.zip` titles the window after the archive (a screenshot is kept when
#   BRX_E2E_SHOTS names a folder);
# - a click on the Filename header sorts it descending, the first row is extracted alone;
# - an entry named "*.txt", found by typing, is deleted after the confirmation, alone;
# - the archive comment is typed and saved;
# - "*.log" typed in the add window and "Add with wildcards" add the shown folder's two .log files
#   and nothing else, and the archive keeps its comment;
# - Simplified Chinese is chosen from the menu, kept across a restart, and English chosen back.
# Dropping files on the list is driven by form1_qtest (xdotool cannot drag between programs).
set -euo pipefail
brindlex=$1
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run LANG=C LC_ALL=C
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex" "$work/fb"
chmod 700 "$XDG_RUNTIME_DIR"
ini=$XDG_CONFIG_HOME/brindlex/brindlex.ini
# No association question at start (never ask).
printf '[Default]\nPromptAssociate=2\nlanguagedefault=English\n' >"$ini"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir src
echo star >'src/*.txt'
echo alpha >src/a.txt
echo zeta >src/zeta.txt
echo secret >src/secret.txt
(cd src && zip -q ../data.zip '*.txt' a.txt zeta.txt && zip -q -P pw ../data.zip secret.txt)
names() { python3 -c 'import sys, zipfile; print(" ".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$1"; }
[ "$(names data.zip)" = "*.txt a.txt secret.txt zeta.txt" ] || fail "fixture: $(names data.zip)"
echo one >w1.log
echo two >w2.log

cat >drive.sh <<'SCRIPT'
set -euo pipefail
brindlex=$1 here=$2 shots=${BRX_E2E_SHOTS:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
# The window whose title starts with $1, focused.
window() {
    local win
    win=$(timeout 30 xdotool search --sync --name "^$1" | head -1) || fail "no window $1"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.4
    echo "$win"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.5; }
gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    python3 "$here/../../scripts/xwd_to_png.py" fb/Xvfb_screen0 "$shots/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
# Closes the tip-of-the-day window that a start without an archive shows (waits for it).
no_tips() {
    local tip
    tip=$(timeout 20 xdotool search --sync --name "^Tip of the day" 2>/dev/null | head -1) || true
    [ -z "$tip" ] || { xdotool windowfocus --sync "$tip" 2>/dev/null || true; keys Escape; }
}

# First start: no archive; Esc closes the window, which keeps its placement and columns.
"$brindlex" & pid=$!
no_tips
win=$(window "Brindlex:  $")
keys Escape
gone $pid || fail "Esc did not close the window"
grep -q '^Width=' "$XDG_CONFIG_HOME/brindlex/brindlex.ini" || fail "placement not kept"
grep -q '^ColumnWidth4=75' "$XDG_CONFIG_HOME/brindlex/brindlex.ini" || fail "widths not kept"

# Started with the archive: its title; the Filename header clicked once sorts descending, so
# Home selects zeta.txt, which alone is extracted beside the archive.
"$brindlex" data.zip & pid=$!
win=$(window "Brindlex: - data.zip")
shot "$win" browser-data-zip
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --window "$win" 30 93 click 1
sleep 0.5
xdotool mousemove --window "$win" 200 200 click 1
keys Home alt+e
window "Extract to" >/dev/null
keys Return
sleep 1
[ -f zeta.txt ] && [ ! -f a.txt ] && [ ! -f secret.txt ] && [ ! -f '*.txt' ] \
    || fail "extract selected: $(ls)"

# Type-to-find selects "*.txt"; Delete asks, Return deletes that entry alone.
window "Brindlex: - data.zip" >/dev/null
keys Home
xdotool type --delay 100 '*'
sleep 0.5
keys Delete
window "Delete files" >/dev/null
keys Return
sleep 1
[ "$(python3 -c 'import zipfile; print(" ".join(sorted(zipfile.ZipFile("data.zip").namelist())))')" \
    = "a.txt secret.txt zeta.txt" ] || fail "delete"

# The comment: typed, saved, the window closed.
window "Brindlex: - data.zip" >/dev/null
keys alt+c
window "Comment" >/dev/null
xdotool type --delay 40 'Made under Xvfb'
keys alt+s Escape
sleep 1
[ "$(python3 -c 'import zipfile; print(zipfile.ZipFile("data.zip").comment.decode())')" \
    = "Made under Xvfb" ] || fail "comment"

# Add with wildcards: the add window shows the current folder; the button sits at the right of
# its fixed-size option panel.
window "Brindlex: - data.zip" >/dev/null
keys alt+a
dialog=$(window "Add Files")
xdotool type --delay 80 '*.log'
sleep 0.5
xdotool mousemove --window "$dialog" 647 430 click 1
sleep 2
[ "$(python3 -c 'import zipfile; print(" ".join(sorted(zipfile.ZipFile("data.zip").namelist())))')" \
    = "a.txt secret.txt w1.log w2.log zeta.txt" ] || fail "add with wildcards"
[ "$(python3 -c 'import zipfile; print(zipfile.ZipFile("data.zip").comment.decode())')" \
    = "Made under Xvfb" ] || fail "comment lost by adding"

# Options > Language > Simplified Chinese (the second language), kept after a restart.
window "Brindlex: - data.zip" >/dev/null
keys alt+o l Down Return
sleep 1
keys Escape
gone $pid || fail "not closed after the language switch"
grep -q '^languagedefault=Simplified Chinese' "$XDG_CONFIG_HOME/brindlex/brindlex.ini" \
    || fail "language not kept"
"$brindlex" data.zip & pid=$!
win=$(window "Brindlex: - data.zip")
sleep 1
shot "$win" browser-chinese
keys alt+o l Return
sleep 1
grep -q '^languagedefault=English' "$XDG_CONFIG_HOME/brindlex/brindlex.ini" \
    || fail "English not chosen back"
keys Escape
gone $pid || fail "not closed at the end"
SCRIPT
timeout 180 xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $work/fb" bash drive.sh "$brindlex" "$here" \
    || fail "driver: $?"
echo "main window end to end: ok"
