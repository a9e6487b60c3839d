#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, running and testing need.
# Only what is missing is installed. This is the one list of system packages.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev libqt6opengl6-dev
    libgl-dev
    libsqlite3-dev libzip-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fontconfig
    clang libclang-rt-14-dev
    # what the benchmarks compare against
    unrtf
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
    sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
