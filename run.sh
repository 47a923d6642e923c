#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brindlex; arguments pass through.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" >&2
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" >&2
if [ -x "$here/build/ui/brindlex" ]; then
    exec "$here/build/ui/brindlex" "$@"
fi
exec "$here/build/cli/brx" "$@"
