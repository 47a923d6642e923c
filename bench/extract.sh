#!/usr/bin/env bash
# Whole-archive extraction: brx extract against unzip -o -q and 7z x, in one run, ratios printed.
# usage: bench/extract.sh [CORPUS_DIR] [RUNS]
#   CORPUS_DIR defaults to /tmp/corpus (made by ../shared/bench/make-corpus.sh); its mixed/ folder
#   is zipped once with zip -r -6 into a scratch folder and extracted into a fresh folder per run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
corpus="${1:-/tmp/corpus}"
runs="${2:-5}"
[ -d "$corpus/mixed" ] || { echo "no corpus at $corpus/mixed (run make-corpus.sh first)" >&2; exit 2; }

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target brx >/dev/null
brx="$root/build/cli/brx"

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-extract}"
mkdir -p "$scratch"
archive="$scratch/mixed.zip"
stamp="$scratch/mixed.sha256"
if [ ! -f "$archive" ] || ! cmp -s "$corpus/mixed.sha256" "$stamp"; then
    rm -f "$archive"
    (cd "$corpus" && zip -q -r -6 "$archive" mixed)
    cp "$corpus/mixed.sha256" "$stamp"
fi
out="$scratch/out"
echo "archive: $archive ($(du -h "$archive" | cut -f1)), $(unzip -Z1 "$archive" | wc -l) entries" >&2

# Sanity: brx must reproduce unzip's tree before its time counts.
rm -rf "$out" "$scratch/ref"
"$brx" extract "$archive" -d "$out" --overwrite always
unzip -o -q "$archive" -d "$scratch/ref"
diff -r "$out" "$scratch/ref" >/dev/null || { echo "brx and unzip trees differ" >&2; exit 1; }
rm -rf "$scratch/ref"

json="$scratch/extract.json"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$json" \
    --prepare "rm -rf '$out'" \
    -n brx "'$brx' extract '$archive' -d '$out' --overwrite always" \
    -n unzip "unzip -o -q '$archive' -d '$out'" \
    -n 7z "7z x -y -bd -bso0 -bsp0 '$archive' -o'$out'" >&2
rm -rf "$out"

python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
brx = results["brx"]["median"]
print("| tool | median s | brx / tool |")
print("|---|---|---|")
for name in ("brx", "unzip", "7z"):
    t = results[name]["median"]
    print(f"| {name} | {t:.3f} | {brx / t:.2f} |")
print(f"\nbrx extract takes {brx / results['unzip']['median']:.2f}x the time of unzip "
      f"(target: at most 0.50x) and {brx / results['7z']['median']:.2f}x the time of 7z x")
PY
