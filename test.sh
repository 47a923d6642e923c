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
trap report EXIT
phase() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    phases+=("$(printf '%-20s %5d s' "$name" $((SECONDS - start)))")
}

phase install ./scripts/install-deps.sh

release=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBRX_WITH_TOOLS=OFF)
phase configure cmake -S . -B build "${release[@]}" >/dev/null
phase build cmake --build build -j"$jobs"
phase ctest bash -c "cd build && ctest --output-on-failure -j$jobs"

sanitize=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
          -DCMAKE_CXX_COMPILER=clang++ -DBRX_SANITIZE=ON -DBRX_FUZZ=ON -DBRX_WITH_UI=OFF
          -DBRX_WITH_TOOLS=OFF -DBRX_ENGINE_TESTS_ONLY=ON)
phase configure-sanitize cmake -S . -B build-sanitize "${sanitize[@]}" >/dev/null
phase build-sanitize cmake --build build-sanitize -j"$jobs" --target brx_tests
phase ctest-sanitize bash -c "cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j$jobs -L 'engine|fuzz'"
