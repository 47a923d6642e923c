#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release tree with every label, then
# one clang tree under AddressSanitizer + UndefinedBehaviorSanitizer with the engine tests, the
# fuzz seed replays and the libFuzzer targets over their seeds. Prints each phase's time at the end.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

phases=()
report() {
    echo "== phase times"
    printf '%s\n' "${phases[@]}"
}
phase() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    phases+=("$(printf '%-20s %5d s' "$name" $((SECONDS - start)))")
}

# The tests make and delete hundreds of thousands of files. Where the disk is mounted with online
# discard every deletion waits for the device, so as root the tests get a file system of their
# own: a sparse ext4 image without discard, removed at the end. Elsewhere they use $TMPDIR.
scratch=$PWD/build/test-scratch
scratch_image=$PWD/build/test-scratch.img
unmount_scratch() {
    if mountpoint -q "$scratch"; then umount "$scratch"; fi
    rm -f "$scratch_image"
}
mount_scratch() {
    [ "$(id -u)" = 0 ] || return 0
    unmount_scratch
    mkdir -p "$scratch"
    truncate -s 64G "$scratch_image"
    if mkfs.ext4 -q -F -E nodiscard "$scratch_image" && mount -o loop "$scratch_image" "$scratch"
    then
        chmod 1777 "$scratch"
        export TMPDIR=$scratch
    else
        echo "note: no scratch file system; the tests use ${TMPDIR:-/tmp}" >&2
    fi
}
kill_tree() {
    local child
    for child in $(pgrep -P "$1"); do kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
sanitize_pid=
trap '[ -z "$sanitize_pid" ] || kill_tree "$sanitize_pid"; unmount_scratch; report' EXIT

phase install ./scripts/install-deps.sh

release=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBRX_WITH_TOOLS=OFF)
phase configure cmake -S . -B build "${release[@]}" >/dev/null
phase build cmake --build build -j"$jobs"

# The sanitizer tree builds and runs its tests at low priority beside the Release tests, which
# spend much of their time waiting for files and other programs. ASan's recommended -O1; line
# tables for the traces. Its output is shown when it is done.
sanitize=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
          -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" -DBRX_SANITIZE=ON
          -DBRX_FUZZ=ON -DBRX_WITH_UI=OFF -DBRX_WITH_TOOLS=OFF -DBRX_ENGINE_TESTS_ONLY=ON)
sanitizer_tree() {
    local start=$SECONDS
    cmake -S . -B build-sanitize "${sanitize[@]}" >/dev/null
    nice -n 10 cmake --build build-sanitize -j"$jobs" --target brx_tests >build-sanitize.log 2>&1 ||
        { cat build-sanitize.log; return 1; }
    echo "build-sanitize $((SECONDS - start))" >build-sanitize.seconds
    start=$SECONDS
    local status=0
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        nice -n 10 ctest --output-on-failure -j"$jobs" -L 'engine|fuzz') || status=$?
    echo "ctest-sanitize $((SECONDS - start))" >>build-sanitize.seconds
    return $status
}

mount_scratch
rm -f build-sanitize.seconds
sanitizer_tree >ctest-sanitize.log 2>&1 &
sanitize_pid=$!

phase ctest bash -c "cd build && ctest --output-on-failure -j$jobs"

waited=$SECONDS
sanitize_status=0
wait "$sanitize_pid" || sanitize_status=$?
sanitize_pid=
phases+=("$(printf '%-20s %5d s' wait-sanitize $((SECONDS - waited)))")
cat ctest-sanitize.log
if [ -f build-sanitize.seconds ]; then
    while read -r name seconds; do
        phases+=("$(printf '%-20s %5d s (beside ctest)' "$name" "$seconds")")
    done <build-sanitize.seconds
fi
exit "$sanitize_status"
