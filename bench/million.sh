#!/usr/bin/env bash
# An archive of 1,000,000 empty entries: brx list, test and comment --set against unzip -l,
# unzip -t and zip -z on the same archive, in one run, ratios printed; then the peak memory of
# list and test per entry beyond its name; then, when bench_browser is built (BRX_WITH_TOOLS in
# build-tools/), the main window opening the archive against unzip -l.
# usage: bench/million.sh [RUNS] [ENTRIES]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
runs="${1:-3}"
entries="${2:-1000000}"
[ -x /usr/bin/time ] && command -v hyperfine >/dev/null || "$root/scripts/install-deps.sh" >&2

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target brx >/dev/null
brx="${BRX:-$root/build/cli/brx}"  # BRX=another build of brx, for a before and after
browser="$root/build-tools/bench/bench_browser"

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-million}"
mkdir -p "$scratch/home"
archive="$scratch/entries-$entries.zip"
small="$scratch/entries-1.zip"
if [ ! -f "$archive" ] || [ ! -f "$small" ]; then
    # Written record by record: zipfile takes minutes for a million entries.
    python3 - "$archive" "$entries" "$small" <<'PY'
import struct, sys

def make(path, count):
    local, central = bytearray(), bytearray()
    dosdate = (2020 - 1980) << 9 | 1 << 5 | 1
    for i in range(count):
        name = f"dir{i % 1000:03d}/file{i:07d}.txt".encode()
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, dosdate, 0, 0, 0,
                             len(name), 0) + name
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 20, 0, 0, 0, dosdate,
                               0, 0, 0, len(name), 0, 0, 0, 0, 0o100644 << 16, offset) + name
    out = local + central
    if count >= 0xFFFF:  # the count needs the ZIP64 end records
        z64 = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count,
                           len(central), len(local))
        out += struct.pack("<IIQI", 0x07064B50, 0, z64, 1)
        count = 0xFFFF
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central),
                       min(len(local), 0xFFFFFFFF), 0)
    open(path, "wb").write(out)

make(sys.argv[1], int(sys.argv[2]))
make(sys.argv[3], 1)
PY
fi
names=$(python3 -c "import zipfile, sys; z = zipfile.ZipFile(sys.argv[1]); \
print(sum(len(i.filename) for i in z.infolist()))" "$archive")
echo "archive: $archive ($(du -h "$archive" | cut -f1)), $entries entries" >&2

# Sanity: brx must see every entry and pass it before its time counts.
tested=$("$brx" test "$archive" | tail -1)
[ "$tested" = "$entries entries tested: $entries OK, 0 failed" ] || { echo "brx: $tested" >&2; exit 1; }

json="$scratch/million.json"
copy="$scratch/copy.zip"
hyperfine --style basic -N --warmup 1 --runs "$runs" --export-json "$json" \
    -n "brx list" "$brx list $archive" -n "unzip -l" "unzip -l $archive" \
    -n "brx test" "$brx test $archive" -n "unzip -t" "unzip -t $archive" \
    -n "unzip -tq" "unzip -tq $archive" >&2
hyperfine --style basic --runs "$runs" --export-json "$scratch/comment.json" \
    --prepare "cp $archive $copy" \
    -n "brx comment --set" "$brx comment --set 'a new comment' $copy" \
    -n "zip -z" "echo 'a new comment' | zip -q -z $copy" >&2

peak() {  # peak resident memory in bytes of one run
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1 * 1024}'
}
memory="list=$(peak "$brx" list "$archive") test=$(peak "$brx" test "$archive")"
memory="$memory list0=$(peak "$brx" list "$small") test0=$(peak "$brx" test "$small")"
cp "$archive" "$copy"
memory="$memory comment=$(peak "$brx" comment --set 'a new comment' "$copy")"
cp "$archive" "$copy"
memory="$memory zip=$(peak sh -c "echo 'a new comment' | zip -q -z $copy")"
rm -f "$copy"

window=""
if [ -x "$browser" ]; then
    export QT_QPA_PLATFORM=offscreen HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config"
    export XDG_DATA_HOME="$scratch/home/data"
    # No association question: offscreen, nobody would answer it.
    mkdir -p "$XDG_CONFIG_HOME/brindlex"
    printf '[Default]\nPromptAssociate=2\nShowTipsAtStartup=0\n' >"$XDG_CONFIG_HOME/brindlex/brindlex.ini"
    hyperfine --style basic -N --warmup 1 --runs "$runs" --export-json "$scratch/window.json" \
        -n window "$browser $archive" -n "unzip -l" "unzip -l $archive" >&2
    window="$scratch/window.json"
fi

python3 - "$json" "$scratch/comment.json" "$entries" "$names" "$memory" "$window" <<'PY'
import json, sys
def medians(path):
    return {r["command"]: r["median"] for r in json.load(open(path))["results"]}
t = medians(sys.argv[1]) | medians(sys.argv[2])
entries, names = int(sys.argv[3]), int(sys.argv[4])
mem = dict(item.split("=") for item in sys.argv[5].split())
def line(ours, peer, target):
    print(f"{ours} {t[ours]:.2f} s, {peer} {t[peer]:.2f} s: {t[ours] / t[peer]:.2f}x"
          + (f" (target: at most {target}x)" if target else ""))
line("brx list", "unzip -l", None)
line("brx test", "unzip -t", "1.0")
line("brx test", "unzip -tq", "1.0")
line("brx comment --set", "zip -z", "1.0")
for command in ("list", "test"):
    # Beyond what brx takes for an archive of one entry, and beyond the names themselves.
    per_entry = (int(mem[command]) - int(mem[command + "0"]) - names) / entries
    print(f"brx {command} peak {int(mem[command]) / 2**20:.0f} MB: {per_entry:.0f} bytes per entry"
          f" beyond its name (target: at most 100)")
print(f"brx comment --set peak {int(mem['comment']) / 2**20:.0f} MB, zip -z"
      f" {int(mem['zip']) / 2**20:.0f} MB: {int(mem['comment']) / int(mem['zip']):.2f}x")
if sys.argv[6]:
    w = medians(sys.argv[6])
    print(f"window open {w['window']:.2f} s, unzip -l {w['unzip -l']:.2f} s:"
          f" {w['window'] / w['unzip -l']:.2f}x (target: at most 0.5x)")
else:
    print("window: not measured (build bench_browser in build-tools/ with -DBRX_WITH_TOOLS=ON)")
PY
