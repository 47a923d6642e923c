#!/usr/bin/env bash
# Batch extraction of many small archives: brindlex --extract-to-folders over all of them in one
# process, against a shell loop of unzip -q per archive, in one run, ratio printed.
# usage: bench/batch_extract.sh [ARCHIVES] [RUNS]
#   ARCHIVES (default 200) archives of 8 small files each are made once with Python's zipfile.
#   brindlex runs without a display (the built program, else bench/brindlex_headless, which is
#   the same start without the windows linked in).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
count="${1:-200}"
runs="${2:-10}"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
if cmake --build "$root/build" -j2 --target brindlex >/dev/null 2>&1; then
    brindlex="$root/build/ui/brindlex"
else
    cmake --build "$root/build" -j2 --target brindlex_headless >/dev/null
    brindlex="$root/build/bench/brindlex_headless"
fi

scratch="${BRX_BENCH_DIR:-/tmp/brx-bench-batch}"
in="$scratch/in-$count"
if [ ! -f "$in/.complete" ]; then
    rm -rf "$in"
    mkdir -p "$in"
    python3 - "$in" "$count" <<'PY'
import random, sys, zipfile
folder, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(11)
words = [w.strip() for w in "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo "
         "lima mike november oscar papa quebec romeo sierra tango uniform victor".split()]
for n in range(count):
    with zipfile.ZipFile(f"{folder}/a{n:04d}.zip", "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(8):
            size = rng.randint(200, 6000)
            text = " ".join(rng.choice(words) for _ in range(size // 6))
            z.writestr(f"doc{i % 3}/file{i}.txt", text)
PY
    touch "$in/.complete"
fi
echo "$count archives in $in, $(du -sh "$in" | cut -f1)" >&2

clean="find '$in' -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +"
run_brindlex="env -u DISPLAY -u WAYLAND_DISPLAY '$brindlex' --extract-to-folders -- '$in'/*.zip </dev/null"
run_unzip="for f in '$in'/*.zip; do unzip -q \"\$f\" -d \"\${f%.zip}\"; done"

# Sanity: brindlex must reproduce unzip's trees before its time counts.
eval "$clean"
bash -c "$run_unzip"
mv "$in" "$scratch/ref"
mkdir -p "$in" && cp "$scratch/ref"/*.zip "$scratch/ref/.complete" "$in"/
bash -c "$run_brindlex"
diff -r "$in" "$scratch/ref" >/dev/null || { echo "brindlex and unzip trees differ" >&2; exit 1; }
rm -rf "$scratch/ref"

json="$scratch/batch.json"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$json" --prepare "$clean" \
    -n brindlex "$run_brindlex" \
    -n unzip-loop "$run_unzip" >&2
eval "$clean"

python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours, peer = results["brindlex"]["median"], results["unzip-loop"]["median"]
print("| tool | median s |")
print("|---|---|")
print(f"| brindlex --extract-to-folders | {ours:.3f} |")
print(f"| unzip -q per archive | {peer:.3f} |")
print(f"\nbrindlex takes {ours / peer:.2f}x the time of the unzip loop (target: at most 0.50x)")
PY
