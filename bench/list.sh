#!/usr/bin/env bash
# Listing a 100,000-entry archive: brx list against unzip -l and 7z l, in one run, ratios
# printed; then the peak memory of each (/usr/bin/time -v).
# usage: bench/list.sh [CORPUS_DIR] [RUNS]
#   CORPUS_DIR defaults to /tmp/corpus (made by ../shared/bench/make-corpus.sh); its small/
#   folder (100,000 files) is zipped once into a scratch folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
corpus="${1:-/tmp/corpus}"
runs="${2:-10}"
[ -d "$corpus/small" ] || { echo "no corpus at $corpus/small (run make-corpus.sh first)" >&2; exit 2; }
[ -x /usr/bin/time ] || "$root/scripts/install-deps.sh" >&2

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target brx >/dev/null
brx="$root/build/cli/brx"

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-list}"
mkdir -p "$scratch"
archive="$scratch/small.zip"
stamp="$scratch/small.sha256"
if [ ! -f "$archive" ] || ! cmp -s "$corpus/small.sha256" "$stamp"; then
    rm -f "$archive"
    (cd "$corpus" && zip -q -r -1 "$archive" small)
    cp "$corpus/small.sha256" "$stamp"
fi
entries=$(unzip -Z1 "$archive" | wc -l)
echo "archive: $archive ($(du -h "$archive" | cut -f1)), $entries entries" >&2

# Sanity: brx must list every entry before its time counts.
listed=$("$brx" list --json "$archive" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["entries"]))')
[ "$listed" = "$entries" ] || { echo "brx lists $listed entries, unzip $entries" >&2; exit 1; }

json="$scratch/list.json"
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$json" \
    -n brx "'$brx' list '$archive'" \
    -n unzip "unzip -l '$archive'" \
    -n 7z "7z l '$archive'" >&2

peak() {  # peak resident memory in MB of one run
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {printf "%.1f", $6 / 1024}'
}
mem_brx=$(peak "$brx" list "$archive")
mem_unzip=$(peak unzip -l "$archive")
mem_7z=$(peak 7z l "$archive")

python3 - "$json" "$mem_brx" "$mem_unzip" "$mem_7z" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
memory = dict(zip(("brx", "unzip", "7z"), map(float, sys.argv[2:5])))
brx = results["brx"]["median"]
print("| tool | median s | brx / tool | peak MB |")
print("|---|---|---|---|")
for name in ("brx", "unzip", "7z"):
    t = results[name]["median"]
    print(f"| {name} | {t:.3f} | {brx / t:.2f} | {memory[name]:.1f} |")
print(f"\nbrx list takes {brx / results['unzip']['median']:.2f}x the time of unzip -l "
      f"(target: at most 0.50x) and {brx / results['7z']['median']:.2f}x the time of 7z l; "
      f"peak memory {memory['brx']:.1f} MB (target: under 40 MB)")
PY
