#!/usr/bin/env bash
# The main window opening a 100,000-entry archive (directory read, records built, first paint)
# against `unzip -l` of the same archive, in one run, the ratio printed; then one column sort
# (Modified, then Filename) against the same `unzip -l`; then the window's peak memory.
# usage: bench/browser_open.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
runs="${1:-5}"
[ -x /usr/bin/time ] || "$root/scripts/install-deps.sh" >&2

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target bench_browser >/dev/null
bench="$root/build/bench/bench_browser"

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-browser}"
mkdir -p "$scratch/home"
archive="$scratch/entries-100000.zip"
if [ ! -f "$archive" ]; then
    python3 - "$archive" <<'PY'
import random, sys, zipfile
random.seed(11)
kinds = [".txt", ".jpg", ".c", ".h", ".png", ".html", ".json", ".md", ""]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    for i in range(100000):
        name = f"dir{i % 97:02d}/sub{i % 13}/file{random.randrange(10**8):08d}{random.choice(kinds)}"
        info = zipfile.ZipInfo(name, date_time=(1990 + i % 30, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0))
        z.writestr(info, b"x" * (i % 7))
PY
fi
echo "archive: $archive ($(stat -c %s "$archive") bytes)" >&2

export QT_QPA_PLATFORM=offscreen HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config"
export XDG_DATA_HOME="$scratch/home/data"
# No association question: offscreen, nobody would answer it and the window would wait.
mkdir -p "$XDG_CONFIG_HOME/brindlex"
printf '[Default]\nPromptAssociate=2\nShowTipsAtStartup=0\n' >"$XDG_CONFIG_HOME/brindlex/brindlex.ini"
json="$scratch/open.json"
hyperfine --style basic -N --warmup 1 --runs "$runs" --export-json "$json" \
    -n window "$bench $archive" -n "unzip -l" "unzip -l $archive" >&2
sorts=""
for column in 3 0; do
    best=""
    for _ in $(seq "$runs"); do
        t=$("$bench" "$archive" --sort "$column")
        best=$(python3 -c "print(min(float('$t'), float('${best:-1e9}')))")
    done
    sorts="$sorts $column:$best"
done
peak=$(/usr/bin/time -v "$bench" "$archive" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6 * 1024}')

python3 - "$json" "$peak" "$sorts" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
unzip = results["unzip -l"]
ratio = results["window"] / unzip
print(f"window open {results['window']:.3f} s, unzip -l {unzip:.3f} s: {ratio:.2f}x (target: at most 1.0x)")
names = {"3": "Modified", "0": "Filename"}
for item in sys.argv[3].split():
    column, took = item.split(":")
    print(f"sort by {names[column]} {float(took) * 1000:.1f} ms: {float(took) / unzip:.3f}x unzip -l (target: at most 0.15x)")
print(f"window peak memory {int(sys.argv[2]) / 2**20:.0f} MB (target: at most 120 MB)")
PY
