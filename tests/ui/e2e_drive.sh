# Helpers for driving the program's windows with xdotool under Xvfb, sourced by the end-to-end
# drive scripts. Expects $here (tests/ui) and $shots (a folder for screenshots, or empty), and
# the Xvfb frame buffer in fb/ (xvfb-run -s "-fbdir fb").
# KEY_DELAY and KEY_PAUSE slow the keys down for windows that need longer to follow.
fail() { echo "FAIL: $*" >&2; exit 1; }
# The window whose title starts with $1, focused; on failure the screen is kept when shots
# are taken.
window() {
    local win
    win=$(timeout 30 xdotool search --sync --name "^$1" | head -1) || {
        [ -z "$shots" ] || { mkdir -p "$shots"; python3 "$here/../../scripts/xwd_to_png.py" \
            fb/Xvfb_screen0 "$shots/failed.png" 0 0 1024 768; }
        fail "no window $1"
    }
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.4
    echo "$win"
}
# How many windows have a title starting with $1.
count() { xdotool search --name "^$1" 2>/dev/null | wc -l; }
keys() { xdotool key --delay "${KEY_DELAY:-80}" "$@"; sleep "${KEY_PAUSE:-0.5}"; }
# Waits up to ten seconds for process $1 to end.
gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
# Window $1 into $shots/$2.png.
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    python3 "$here/../../scripts/xwd_to_png.py" fb/Xvfb_screen0 "$shots/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
