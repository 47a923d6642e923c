#!/usr/bin/env bash
# Batch compression: brindlex without a display against Info-ZIP zip, in one run, ratios printed.
# - --zip-files over 1,000 small files of the corpus (an archive beside each) against a shell loop
#   of zip -q -6 per file (target: at most 0.50x its time);
# - --zip of the mixed corpus (one archive of the whole folder) against zip -r -6 (target: at
#   most 0.70x), and against zip -r -9 at the same level.
# The command-line modes always pack at the settings' default level, Maximum (9); zip -6 is
# the target's baseline, zip -9 the equal-level one.
# usage: bench/compress_files.sh [CORPUS_DIR] [RUNS]   (CORPUS_DIR defaults to /tmp/corpus, made
#        with ../shared/bench/make-corpus.sh when missing)
set -euo pipefail
export LC_ALL=C
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
corpus="${1:-/tmp/corpus}"
runs="${2:-3}"
if [ ! -d "$corpus/small" ] || [ ! -d "$corpus/mixed" ]; then
    bash "$root/../shared/bench/make-corpus.sh" "$corpus"
fi

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
if cmake --build "$root/build" -j2 --target brindlex >/dev/null 2>&1; then
    brindlex="$root/build/ui/brindlex"
else
    cmake --build "$root/build" -j2 --target brindlex_headless >/dev/null
    brindlex="$root/build/bench/brindlex_headless"
fi

work="$(mktemp -d /tmp/brx-bench-compress.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# The first 1,000 small files in sorted order, in one folder under names of their own.
mkdir -p "$work/files"
find "$corpus/small" -type f | sort | sed -n 1,1000p | while IFS= read -r f; do
    rel="${f#"$corpus/small/"}"
    ln "$f" "$work/files/${rel//\//_}" 2>/dev/null || cp -p "$f" "$work/files/${rel//\//_}"
done
# The mixed corpus, linked, so that the archive made inside it stays out of the corpus.
cp -al "$corpus/mixed" "$work/mixed" 2>/dev/null || cp -a "$corpus/mixed" "$work/mixed"
echo "files: $(ls "$work/files" | wc -l); mixed: $(du -sh "$corpus/mixed" | cut -f1)" >&2

headless="env -u DISPLAY -u WAYLAND_DISPLAY"
clean_files="find '$work/files' -name '*.zip' -delete"
run_files="cd '$work/files' && $headless '$brindlex' --zip-files -- * </dev/null"
run_zip_loop="cd '$work/files' && for f in *; do zip -q -6 \"\${f%.*}.zip\" \"\$f\"; done"
clean_mixed="rm -f '$work/mixed/mixed.zip' '$work/zip.zip'"
run_mixed="$headless '$brindlex' --zip -- '$work/mixed' </dev/null"
run_zip_r="cd '$work/mixed' && zip -q -r -6 '$work/zip.zip' ."
run_zip_r9="cd '$work/mixed' && zip -q -r -9 '$work/zip.zip' ."

# Sanity: the same archives, and whole ones, before any time counts.
bash -c "$clean_files; $run_files"
[ "$(find "$work/files" -name '*.zip' | wc -l)" = 1000 ] || { echo "not 1,000 archives" >&2; exit 1; }
for z in "$work"/files/*.zip; do unzip -tqq "$z" >/dev/null || { echo "bad $z" >&2; exit 1; }; done
bash -c "$clean_mixed; $run_mixed"
unzip -tqq "$work/mixed/mixed.zip" >/dev/null

hyperfine --style basic --runs "$runs" --export-json "$work/files.json" --prepare "$clean_files" \
    -n brindlex "$run_files" -n zip-loop "$run_zip_loop" >&2
hyperfine --style basic --runs "$runs" --export-json "$work/mixed.json" --prepare "$clean_mixed" \
    -n brindlex "$run_mixed" -n zip-r "$run_zip_r" -n zip-r9 "$run_zip_r9" >&2

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
def medians(name):
    return {r["command"]: r["median"] for r in json.load(open(os.path.join(work, name)))["results"]}
files, mixed = medians("files.json"), medians("mixed.json")
print("| job | brindlex s | zip s | ratio | target |")
print("|---|---|---|---|---|")
print(f"| --zip-files, 1,000 files vs zip -q -6 per file | {files['brindlex']:.3f} | "
      f"{files['zip-loop']:.3f} | {files['brindlex'] / files['zip-loop']:.2f}x | <= 0.50x |")
print(f"| --zip of mixed/ vs zip -r -6 | {mixed['brindlex']:.3f} | {mixed['zip-r']:.3f} | "
      f"{mixed['brindlex'] / mixed['zip-r']:.2f}x | <= 0.70x |")
print(f"| --zip of mixed/ vs zip -r -9 (same level) | {mixed['brindlex']:.3f} | "
      f"{mixed['zip-r9']:.3f} | {mixed['brindlex'] / mixed['zip-r9']:.2f}x | |")
PY
