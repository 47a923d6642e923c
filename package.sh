#!/usr/bin/env bash
# Installs what is missing, builds, and writes the Debian package
# build/package/brindlex_<version>_<arch>.deb (install it with apt-get install ./build/package/...).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
rm -f build/package/brindlex_*.deb
(cd build && cpack -G DEB)
