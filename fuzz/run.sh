#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and fuzzes them one after another.
# usage: fuzz/run.sh SECONDS [TARGET...]
# SECONDS is the budget of the whole run, shared evenly by the targets (every target gets at
# least one second). Without TARGETs every target runs. Findings are written to fuzz/out/TARGET.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:?usage: fuzz/run.sh SECONDS [TARGET...]}"
shift
"$root/scripts/install-deps.sh" >&2
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRX_FUZZ=ON -DBRX_WITH_UI=OFF -DBRX_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets
targets=("$@")
if ((${#targets[@]} == 0)); then
    for f in "$build"/fuzz/fuzz_*.seeds; do targets+=("$(basename "$f" .seeds | sed 's/^fuzz_//')"); done
fi
each=$((seconds / ${#targets[@]}))
((each >= 1)) || each=1
fixtures="$(cd "$root/.." && pwd)/shared/fixtures"
[ -d "$fixtures" ] || echo "note: $fixtures not found; fuzzing with the seeds of fuzz/corpus only" >&2
status=0
for t in "${targets[@]}"; do
    work="$here/corpus-work/$t"
    mkdir -p "$work"
    while read -r seed; do
        [ -n "$seed" ] && find "$seed" -type f -exec cp -n {} "$work/" \;
    done < "$build/fuzz/fuzz_$t.seeds"
    echo "== fuzzing $t for ${each}s"
    mkdir -p "$here/out/$t"
    (cd "$here/out/$t" && "$build/fuzz/fuzz_$t" -max_total_time="$each" -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 "$work") || status=1
done
exit $status
