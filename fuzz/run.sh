#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for SECONDS.
# usage: fuzz/run.sh SECONDS [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:?usage: fuzz/run.sh SECONDS [TARGET...]}"
shift
"$root/scripts/install-deps.sh" >&2
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRX_FUZZ=ON -DBRX_WITH_UI=OFF -DBRX_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
targets=("$@")
if ((${#targets[@]} == 0)); then
    for f in "$build"/fuzz/fuzz_*.seeds; do targets+=("$(basename "$f" .seeds | sed 's/^fuzz_//')"); done
fi
status=0
for t in "${targets[@]}"; do
    work="$here/corpus-work/$t"
    mkdir -p "$work"
    while read -r seed; do
        [ -e "$seed" ] && find "$seed" -maxdepth 1 -type f -exec cp -n {} "$work/" \;
    done < "$build/fuzz/fuzz_$t.seeds"
    echo "== fuzzing $t for ${seconds}s"
    mkdir -p "$here/out/$t"
    (cd "$here/out/$t" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=10 "$work") || status=1
done
exit $status
