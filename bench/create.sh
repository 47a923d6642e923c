#!/usr/bin/env bash
# Whole-archive creation: brx add against zip -r -6 and 7z a -tzip -mx=5 over the same 100 MiB
# of the mixed corpus, in one run. Prints time and size ratios (brx / peer); lower is better.
# usage: bench/create.sh [CORPUS_DIR] [RUNS]   (CORPUS_DIR defaults to /tmp/corpus, see
#        ../shared/bench/make-corpus.sh; brx is built in build/ first)
set -euo pipefail
export LC_ALL=C
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-/tmp/corpus}/mixed"
runs="${2:-3}"
budget=$((100 << 20))
[ -d "$corpus" ] || { echo "no corpus at $corpus (run make-corpus.sh first)" >&2; exit 1; }

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target brx >/dev/null
brx="$root/build/cli/brx"

work="$(mktemp -d /tmp/brx-bench-create.XXXXXX)"
trap 'rm -rf "$work"' EXIT
set_dir="$work/set"
mkdir -p "$set_dir"
# The first 100 MiB of the corpus in sorted order, hard-linked (copied across file systems).
total=0
while IFS= read -r f; do
    ((total >= budget)) && break
    rel="${f#"$corpus"/}"
    mkdir -p "$set_dir/$(dirname "$rel")"
    ln "$f" "$set_dir/$rel" 2>/dev/null || cp -p "$f" "$set_dir/$rel"
    total=$((total + $(stat -c %s "$f")))
done < <(find "$corpus" -type f | sort)
echo "set: $(find "$set_dir" -type f | wc -l) files, $total bytes"

cd "$set_dir"
hyperfine --runs "$runs" --warmup 1 --export-json "$work/times.json" -N \
    --prepare "rm -f $work/brx.zip $work/zip.zip $work/7z.zip" \
    -n brx "$brx add $work/brx.zip . -r --level 6" \
    -n zip "zip -q -r -6 $work/zip.zip ." \
    -n 7z "7z a -bd -bso0 -tzip -mx=5 $work/7z.zip ." >&2
# the last run's archives are gone after --prepare; make each once more for sizes and a check
"$brx" add "$work/brx.zip" . -r --level 6
zip -q -r -6 "$work/zip.zip" .
7z a -bd -bso0 -tzip -mx=5 "$work/7z.zip" .
unzip -tq "$work/brx.zip" >/dev/null

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
results = {r["command"]: r for r in json.load(open(os.path.join(work, "times.json")))["results"]}
wall = {n: r["mean"] for n, r in results.items()}
cpu = {n: r["user"] + r["system"] for n, r in results.items()}
size = {n: os.path.getsize(os.path.join(work, n + ".zip")) for n in ("brx", "zip", "7z")}
print(f"{'tool':6} {'wall s':>8} {'cpu s':>8} {'size bytes':>12}")
for n in ("brx", "zip", "7z"):
    print(f"{n:6} {wall[n]:8.3f} {cpu[n]:8.3f} {size[n]:12d}")
for peer in ("zip", "7z"):
    print(f"brx/{peer}: time {wall['brx'] / wall[peer]:.2f}x (cpu {cpu['brx'] / cpu[peer]:.2f}x), "
          f"size {size['brx'] / size[peer]:.3f}x")
print("target: brx/zip time <= 0.80x")
PY
