#!/usr/bin/env bash
# brindlex's compression modes end to end, the archives read back with Python's zipfile:
# - --zip-files -- f1 f2 dir: an archive beside each file, and one per file directly in dir;
# - --zip-folders-recursive -- dir: one archive per folder holding files, inside that folder;
# - both under Xvfb with the progress window, and without a display in the terminal (with
#   progress on a terminal), giving the same archives;
# - --zip-mail: a stand-in xdg-email first on PATH sees the archive while it still exists; it
#   is gone afterwards, and kept (exit 1) when the mail program fails;
# - --zip-files-ask answered with the keyboard (Password page, random passwords, Start): the
#   report opened through a stand-in xdg-open has one row per archive, and each password opens
#   its archive under unzip -t -P (and no other archive).
set -euo pipefail
brindlex=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8 LC_ALL=C.UTF-8 TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p src/dir/sub
echo one >src/f1.txt
seq 1 5000 >src/f2.txt
echo alpha >src/dir/a.txt
echo hidden >src/dir/.hidden
printf 'caf\xc3\xa9\n' >"src/dir/caf$(printf '\xc3\xa9').txt"
echo deep >src/dir/sub/s.txt

# Every archive below a folder: its name, then each entry with the digest of its content.
cat >listing.py <<'PY'
import hashlib, pathlib, sys, zipfile
root = pathlib.Path(sys.argv[1])
for zip in sorted(root.rglob("*.zip")):
    with zipfile.ZipFile(zip) as z:
        assert z.testzip() is None, zip
        print(zip.relative_to(root))
        for name in sorted(z.namelist()):
            print("  " + name, hashlib.sha1(z.read(name)).hexdigest()[:12])
PY
expect_files='dir/.hidden.zip
  .hidden
dir/a.zip
  a.txt
dir/café.zip
  café.txt
f1.zip
  f1.txt
f2.zip
  f2.txt'
expect_folders='dir/dir.zip
  .hidden
  a.txt
  café.txt
dir/sub/sub.zip
  s.txt'
names() { python3 listing.py "$1" | sed 's/ [0-9a-f]*$//'; }

run_both() {  # MODE EXPECTED ITEM...
    local mode=$1 expected=$2
    shift 2
    rm -rf windows headless && cp -r src windows && cp -r src headless
    (cd windows && xvfb-run -a "$brindlex" "$mode" -- "$@") || fail "$mode windows: $?"
    # A terminal for the headless run, so that its progress line shows.
    (cd headless && script -qec "$(printf '%q ' env -u DISPLAY -u WAYLAND_DISPLAY "$brindlex" \
        "$mode" -- "$@")" ../typescript >/dev/null) || fail "$mode headless: $?"
    [ "$(names windows)" = "$expected" ] \
        || fail "$mode names: $(names windows)"
    [ "$(python3 listing.py windows)" = "$(python3 listing.py headless)" ] \
        || fail "$mode: the runs differ"
    grep -q "%" typescript || fail "$mode: no progress on the terminal"
    for zip in $(cd windows && find . -name '*.zip'); do
        unzip -tqq "windows/$zip" >/dev/null || fail "unzip -t $zip"
    done
}
run_both --zip-files "$expect_files" f1.txt f2.txt dir
run_both --zip-folders-recursive "$expect_folders" dir

# The mail stand-in: records its arguments and a copy of the attachment, then ends as told.
mkdir -p bin mailed
cat >bin/xdg-email <<'SH'
#!/bin/sh
printf '%s\n' "$@" >"$MAIL_LOG"
[ "$1" = --attach ] && [ -f "$2" ] && cp "$2" "$MAIL_COPY"
exit "${MAIL_STATUS:-0}"
SH
chmod +x bin/xdg-email
rm -rf mail && cp -r src mail
(cd mail && PATH=$work/bin:$PATH MAIL_LOG=$work/mail.log MAIL_COPY=$work/mailed/copy.zip \
    xvfb-run -a "$brindlex" --zip-mail -- f1.txt dir) || fail "zip-mail: $?"
attached=$(sed -n 2p mail.log)
[ "$(sed -n 1p mail.log)" = --attach ] || fail "mail arguments: $(cat mail.log)"
[ "$(basename "$attached")" = mail.zip ] || fail "mail archive name: $attached"
[ ! -e "$attached" ] || fail "the mailed archive is left behind"
python3 - mailed/copy.zip <<'PY' || fail "mailed archive contents"
import sys, zipfile
names = sorted(zipfile.ZipFile(sys.argv[1]).namelist())
assert names == ["dir/.hidden", "dir/a.txt", "dir/café.txt", "dir/sub/", "dir/sub/s.txt",
                 "f1.txt"], names
PY
[ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(ls -A "$TMPDIR")"
# Inside Xvfb: runs the command, answers the error window that names the failed mail with
# Return, and ends with the command's status.
cat >answer-error.sh <<'SH'
"$@" &
pid=$!
win=$(timeout 30 xdotool search --sync --name "^Error" | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3
xdotool key Return
wait $pid
SH
status=0
(cd mail && PATH=$work/bin:$PATH MAIL_LOG=$work/mail.log MAIL_COPY=$work/mailed/copy.zip \
    MAIL_STATUS=3 timeout 60 xvfb-run -a bash ../answer-error.sh "$brindlex" --zip-mail -- \
    f1.txt) || status=$?
[ "$status" = 1 ] || fail "a failed mail ends with $status"
[ -f "$(sed -n 2p mail.log)" ] || fail "the archive is kept when the mail fails"

# Random passwords through the real window: Ctrl+Tab to the Password page, Tab into its first
# radio button, Down to "Auto add random password", Return for Start.
cat >bin/xdg-open <<'SH'
#!/bin/sh
echo "$1" >>"$OPEN_LOG"
SH
chmod +x bin/xdg-open
cat >answer-random.sh <<'SH'
"$@" &
pid=$!
win=$(timeout 30 xdotool search --sync --name "^Compress" | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
for key in ctrl+Tab Tab Down Return; do xdotool key "$key"; sleep 0.4; done
wait $pid
SH
rm -rf random && cp -r src random
(cd random && PATH=$work/bin:$PATH OPEN_LOG=$work/open.log timeout 60 xvfb-run -a \
    bash ../answer-random.sh "$brindlex" --zip-files-ask -- f1.txt f2.txt dir/a.txt) \
    || fail "zip-files-ask: $?"
report=$(sed -n 1p open.log)
report=${report#file://}
[ -f "$report" ] || fail "no password report opened: $(cat open.log)"
python3 - "$report" "$work/random" <<'PY' || fail "random passwords"
import re, subprocess, sys
html = open(sys.argv[1], encoding="utf-8").read()
rows = re.findall(r'<!--XRfilename Start--><a href="file://([^"]+)"[^>]*>[^<]*</a>'
                  r'<!--XRfilename End-->.*?<!--XRpassword Start-->([^<]+)<!--XRpassword End-->',
                  html, re.S)
root = sys.argv[2]
expected = sorted(f"{root}/{n}" for n in ("f1.zip", "f2.zip", "dir/a.zip"))
assert sorted(name for name, _ in rows) == expected, rows
assert len({password for _, password in rows}) == len(rows), rows
def opens(archive, password):
    return subprocess.run(["unzip", "-tqq", "-P", password, archive], stdin=subprocess.DEVNULL,
                          capture_output=True).returncode == 0
for i, (archive, password) in enumerate(rows):
    assert opens(archive, password), archive
    other = rows[(i + 1) % len(rows)][0]
    assert not opens(other, password), other
PY
echo "brindlex compression end to end: ok"
