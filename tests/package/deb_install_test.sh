#!/usr/bin/env bash
# The Debian package of this build tree, as a user gets it: made by cpack, installed with
# apt-get, both programs run from PATH, every desktop file in its place and valid, and after
# apt-get remove nothing of it is left. Installs into the system, so it needs root and refuses
# to touch a brindlex package that was installed before it.
#   deb_install_test.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || fail "installing a package needs root"
if dpkg-query -W -f='${Status}' brindlex 2>/dev/null | grep -q 'installed'; then
    fail "a brindlex package is installed already; it is left alone"
fi

rm -f "$build"/package/brindlex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/package/brindlex_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/ .*//')
for needed in libc6 libstdc++6 libqt6widgets6 libqt6core6 xdg-utils desktop-file-utils; do
    grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done

trap 'apt-get remove -y -q brindlex >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null

# From PATH alone, in an empty environment, away from the build tree.
for program in brindlex brx; do
    [ "$(cd / && env -i PATH=/usr/bin:/bin sh -c "command -v $program")" = "/usr/bin/$program" ] ||
        fail "$program is not on PATH"
    out=$(cd / && env -i PATH=/usr/bin:/bin "$program" --version)
    grep -qE "^$program \(Brindlex\) [0-9]+\.[0-9]+\.[0-9]+$" <<<"$out" ||
        fail "$program --version said: $out"
done

files=$(dpkg -L brindlex)
expected=(
    /usr/bin/brindlex /usr/bin/brx
    /usr/share/applications/brindlex.desktop
    /usr/share/metainfo/org.brindlex.brindlex.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/brindlex.svg
    /usr/share/man/man1/brindlex.1.gz /usr/share/man/man1/brx.1.gz
    /usr/share/brindlex/Languages/English.lng
)
# The context-menu entries of the file managers (Thunar's are merged into uca.xml by the program).
expected+=(
    /usr/share/brindlex/Thunar/brindlex-actions.xml
    /usr/share/nautilus-python/extensions/brindlex.py
)
for menu in extract compress; do
    expected+=("/usr/share/kio/servicemenus/brindlex-$menu.desktop"
               "/usr/share/kservices5/ServiceMenus/brindlex-$menu.desktop")
done
for entry in extract-here extract-to-folders extract-ask compress compress-each compress-ask \
             compress-mail; do
    expected+=("/usr/share/nemo/actions/brindlex-$entry.nemo_action"
               "/usr/share/file-manager/actions/brindlex-$entry.desktop")
done
for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/brindlex.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$files" || fail "dpkg -L does not list $path"
    [ -f "$path" ] || fail "$path is listed but missing"
done
desktop-file-validate /usr/share/applications/brindlex.desktop ||
    fail "the installed desktop entry is not valid"
grep -q '^Actions=ExtractHere;' /usr/share/applications/brindlex.desktop ||
    fail "the installed desktop entry has no actions"
# Parsed, not compiled: a __pycache__ would be left behind by apt-get remove.
python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' \
    /usr/share/nautilus-python/extensions/brindlex.py ||
    fail "the GNOME Files extension is not valid Python"
appstreamcli validate --no-net /usr/share/metainfo/org.brindlex.brindlex.metainfo.xml >/dev/null ||
    fail "the installed metainfo is not valid"
zcat /usr/share/man/man1/brx.1.gz | grep -q "^usage: brx list ARCHIVE" ||
    fail "the brx man page lacks the command options"

apt-get remove -y -q brindlex >/dev/null
trap - EXIT
status=$(dpkg-query -W -f='${db:Status-Status}' brindlex 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after remove the package is $status"
while IFS= read -r path; do
    [ -d "$path" ] && continue  # shared folders such as /usr/share/man stay
    [ ! -e "$path" ] || fail "$path is left after apt-get remove"
done <<<"$files"
[ ! -e /usr/share/brindlex ] || fail "/usr/share/brindlex is left after apt-get remove"
echo "package test passed: $(basename "$deb")"
