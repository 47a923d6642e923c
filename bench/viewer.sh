#!/usr/bin/env bash
# The text viewer on a 200 MB text file (first screen, then the end) against `wc -l` of the same
# file, in one run, the ratio printed; then the viewer's peak memory against the file's size.
# usage: bench/viewer.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
runs="${1:-5}"
[ -x /usr/bin/time ] || "$root/scripts/install-deps.sh" >&2

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target bench_viewer >/dev/null
viewer="$root/build/bench/bench_viewer"

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-viewer}"
mkdir -p "$scratch"
text="$scratch/big.txt"
if [ ! -f "$text" ]; then
    # Lines of 1 to 120 characters: words, numbers, a tab now and then, some CJK.
    python3 - "$text" <<'PY'
import random, sys
random.seed(7)
words = ["archive", "entry", "deflate", "folder", "中文", "password", "0x1F", "\t", "volume"]
with open(sys.argv[1], "w", encoding="utf-8") as out:
    size = 0
    while size < 200 * 1024 * 1024:
        line = " ".join(random.choice(words) for _ in range(random.randint(0, 16)))
        line = line[:120] + "\n"
        out.write(line)
        size += len(line.encode())
PY
fi
bytes=$(stat -c %s "$text")
echo "file: $text ($((bytes >> 20)) MB, $(wc -l < "$text") lines)" >&2

export QT_QPA_PLATFORM=offscreen
json="$scratch/viewer.json"
hyperfine --style basic -N --warmup 1 --runs "$runs" --export-json "$json" \
    -n viewer "$viewer $text" -n "wc -l" "wc -l $text" >&2
peak=$(/usr/bin/time -v "$viewer" "$text" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6 * 1024}')

python3 - "$json" "$peak" "$bytes" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
peak, size = int(sys.argv[2]), int(sys.argv[3])
ratio = results["viewer"] / results["wc -l"]
print(f"viewer {results['viewer']:.3f} s, wc -l {results['wc -l']:.3f} s: {ratio:.2f}x "
      f"(target: at most 3x)")
print(f"viewer peak memory {peak / 2**20:.0f} MB = {peak / size:.2f}x the file (target: at most 2.5x)")
PY
