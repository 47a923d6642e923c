#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, only those absent.
set -euo pipefail
packages=(
    cmake g++ make ninja-build ccache mold pkg-config git e2fsprogs
    libgtest-dev libgmock-dev
    zlib1g-dev libdeflate-dev libssl-dev
    qt6-base-dev libgl-dev qt6-translations-l10n
    clang libclang-rt-14-dev
    zip unzip p7zip-full libarchive-tools python3 shared-mime-info
    hyperfine xvfb xauth xdotool fonts-wqy-zenhei pcmanfm-qt
    xdg-utils desktop-file-utils acl attr appstream help2man dpkg-dev librsvg2-bin
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
