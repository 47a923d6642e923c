#!/usr/bin/env bash
# Many small files: the corpus's small/ folder (100,000 files, a ZIP64 archive) added, extracted
# and listed by brx against zip -r -6, unzip and unzip -l, in one run; ratios printed.
# usage: bench/small.sh [CORPUS_DIR] [RUNS]
#   CORPUS_DIR defaults to /tmp/corpus (made by ../shared/bench/make-corpus.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
corpus="${1:-/tmp/corpus}"
runs="${2:-3}"
[ -d "$corpus/small" ] || { echo "no corpus at $corpus/small (run make-corpus.sh first)" >&2; exit 2; }

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target brx >/dev/null
brx="$root/build/cli/brx"

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-small}"
mkdir -p "$scratch"
archive="$scratch/small.zip"
ours="$scratch/ours.zip"
out="$scratch/out"
rm -f "$archive" "$ours"
(cd "$corpus" && zip -q -r -6 "$archive" small)
echo "archive: $archive ($(du -h "$archive" | cut -f1)), $(unzip -Z1 "$archive" | wc -l) entries" >&2

# Sanity: brx must reproduce unzip's tree, and its own archive must pass unzip -t.
rm -rf "$out" "$scratch/ref"
"$brx" extract "$archive" -d "$out" --overwrite always
unzip -o -q "$archive" -d "$scratch/ref"
diff -r "$out" "$scratch/ref" >/dev/null || { echo "brx and unzip trees differ" >&2; exit 1; }
rm -rf "$scratch/ref" "$out"
(cd "$corpus" && "$brx" add "$ours" small -r --level 6 >/dev/null)
unzip -tq "$ours" >/dev/null || { echo "unzip -t fails on brx's archive" >&2; exit 1; }

json="$scratch/small.json"
hyperfine --style basic --runs "$runs" --export-json "$json" \
    --prepare "rm -rf '$out' '$ours' '$scratch/z.zip'" \
    -n "brx add" "cd '$corpus' && '$brx' add '$ours' small -r --level 6" \
    -n "zip -r -6" "cd '$corpus' && zip -q -r -6 '$scratch/z.zip' small" \
    -n "brx extract" "'$brx' extract '$archive' -d '$out' --overwrite always" \
    -n "unzip" "unzip -o -q '$archive' -d '$out'" \
    -n "brx list" "'$brx' list '$archive' > /dev/null" \
    -n "unzip -l" "unzip -l '$archive' > /dev/null" >&2
rm -rf "$out" "$ours" "$scratch/z.zip"

python3 - "$json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("| task | brx s | peer s | brx / peer | target |")
print("|---|---|---|---|---|")
for task, peer, target in (("brx add", "zip -r -6", "0.60"), ("brx extract", "unzip", "0.70"),
                           ("brx list", "unzip -l", "0.25")):
    print(f"| {task} | {r[task]:.3f} | {r[peer]:.3f} | {r[task] / r[peer]:.2f} | {target} |")
PY
