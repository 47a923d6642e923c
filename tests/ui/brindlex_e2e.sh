#!/usr/bin/env bash
# brindlex end to end under Xvfb, driven with xdotool, the trees checked against unzip's:
# - --extract-to-folders with two archives runs with the progress window and exits 0;
# - the same without a display runs in the terminal and gives the same trees;
# - --extract-ask shows the extract window and Enter extracts;
# - a second --extract-ask ("always ask") shows the overwrite window, whose "Rename to all"
#   gives name(2) files with no further question;
# - --about shows the about window and Enter closes it; without a display it refuses with 2.
set -euo pipefail
brindlex=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run LANG=C LC_ALL=C
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p src/docs/deep
echo hello >src/README
seq 1 20000 >src/docs/numbers.txt
head -c 100000 /dev/urandom >src/docs/deep/random.bin
(cd src && zip -qr ../a.zip . && zip -qr ../b.zip README docs/numbers.txt)
unzip -q a.zip -d want-a
unzip -q b.zip -d want-b

mkdir windows headless
cp a.zip b.zip windows/
cp a.zip b.zip headless/
(cd windows && xvfb-run -a "$brindlex" --extract-to-folders -- a.zip b.zip) || fail "windows run: $?"
diff -r windows/a want-a && diff -r windows/b want-b || fail "windows trees"
(cd headless && env -u DISPLAY -u WAYLAND_DISPLAY "$brindlex" --extract-to-folders -- a.zip b.zip \
    2>headless.err) || fail "headless run: $?"
diff -r headless/a want-a && diff -r headless/b want-b || fail "headless trees"

# Inside Xvfb: waits for a window whose title starts with $1 and presses the keys $2.
cat >answer.sh <<'SCRIPT'
win=$(timeout 30 xdotool search --sync --name "^$1" | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3
xdotool key "$2"
SCRIPT
cat >ask.sh <<'SCRIPT'
"$@" &
pid=$!
here=$(dirname "$0")
bash "$here/answer.sh" "Extract to" Return
if [ "${RENAME_ALL:-}" ]; then
    bash "$here/answer.sh" "Overwrite file" alt+m
    sleep 1
    left=$(xdotool search --name "^Overwrite file" 2>/dev/null | wc -l)
    [ "$left" = 0 ] || { kill $pid; echo "asked again" >&2; exit 3; }
fi
wait $pid
SCRIPT
mkdir ask
cp a.zip ask/
(cd ask && timeout 60 xvfb-run -a bash ../ask.sh "$brindlex" --extract-ask -- a.zip) || fail "ask: $?"
diff -r ask/a want-a || fail "ask tree"
(cd ask && RENAME_ALL=1 timeout 60 xvfb-run -a bash ../ask.sh "$brindlex" --extract-ask -- a.zip) \
    || fail "rename to all: $?"
cmp ask/a/"README(2)" want-a/README || fail "README(2)"
cmp ask/a/docs/"numbers(2).txt" want-a/docs/numbers.txt || fail "numbers(2).txt"
cmp ask/a/docs/deep/"random(2).bin" want-a/docs/deep/random.bin || fail "random(2).bin"
cmp ask/a/README want-a/README || fail "README kept"
cat >about.sh <<'SCRIPT'
"$@" &
pid=$!
bash "$(dirname "$0")/answer.sh" "About Brindlex" Return
wait $pid
SCRIPT
timeout 60 xvfb-run -a bash about.sh "$brindlex" --about || fail "about: $?"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$brindlex" --about 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "about without a display: $status"
echo "brindlex end to end: ok"
