#!/usr/bin/env bash
# The association question of the real program under Xvfb, in a fresh home, with the desktop's
# own tools behind a logging stand-in for xdg-mime. The program lives in a folder whose name
# holds a space and a "%", which its desktop entry must keep.
# - the first start asks; No (Esc) leaves everything as it was and the next start asks again;
# - Yes (Return, the default) makes brindlex.desktop the default for application/zip;
# - a start after that does not ask.
set -euo pipefail
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run LANG=C LC_ALL=C
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/brindlex" "$work/bin"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Default]\nShowTipsAtStartup=0\nlanguagedefault=English\n' \
    >"$XDG_CONFIG_HOME/brindlex/brindlex.ini"
fail() { echo "FAIL: $*" >&2; exit 1; }

program="$work/my apps 100%/brindlex"
mkdir -p "$(dirname "$program")"
cp "$built" "$program"
real_mime=$(command -v xdg-mime)
cat >"$work/bin/xdg-mime" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '[%s]' "\$a"; done >>"$work/xdg-mime.log"
echo >>"$work/xdg-mime.log"
exec "$real_mime" "\$@"
SCRIPT
chmod +x "$work/bin/xdg-mime"
export PATH=$work/bin:$PATH

cat >"$work/drive.sh" <<'SCRIPT'
set -euo pipefail
program=$1 answer=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
"$program" & pid=$!
main=$(timeout 30 xdotool search --sync --name "^Brindlex: " | head -1)
# The question is the visible window named "Brindlex" (Qt's hidden leader window has that name too).
question=
for _ in $(seq 30); do
    question=$(xdotool search --onlyvisible --name "^Brindlex$" 2>/dev/null | head -1) || true
    [ -n "$question" ] && break
    sleep 0.2
done
if [ "$answer" = none ]; then
    [ -z "$question" ] || fail "asked although associated"
else
    [ -n "$question" ] || fail "no question"
    xdotool windowfocus --sync "$question" 2>/dev/null || true
    sleep 0.4
    xdotool key "$answer"
    for _ in $(seq 50); do xdotool search --onlyvisible --name "^Brindlex$" >/dev/null 2>&1 || break; sleep 0.1; done
fi
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.4
xdotool key Escape
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || exit 0; sleep 0.1; done
fail "the main window did not close"
SCRIPT

drive() { timeout 90 xvfb-run -a bash "$work/drive.sh" "$program" "$1" || fail "start answering $1"; }
entry=$XDG_DATA_HOME/applications/brindlex.desktop

drive Escape
[ ! -e "$entry" ] || fail "No wrote an entry"
[ ! -e "$work/xdg-mime.log" ] || fail "No ran xdg-mime"
grep -q '^PromptAssociate=0' "$XDG_CONFIG_HOME/brindlex/brindlex.ini" || fail "No was not kept as 0"

drive Return
[ "$(cat "$work/xdg-mime.log")" = "[default][brindlex.desktop][application/zip]" ] ||
    fail "xdg-mime was run as $(cat "$work/xdg-mime.log")"
[ "$(xdg-mime query default application/zip)" = brindlex.desktop ] || fail "not the default"
desktop-file-validate "$entry" || fail "the entry is not valid"
grep -qxF "Exec=\"$work/my apps 100%%/brindlex\" %f" "$entry" || fail "Exec: $(grep Exec= "$entry")"
[ -f "$XDG_DATA_HOME/applications/mimeinfo.cache" ] || fail "update-desktop-database did not run"

drive none
echo "association end to end: ok"
