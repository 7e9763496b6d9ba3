#!/usr/bin/env bash
# Installs the Debian packages Zinfonia needs to build, run and test. Quiet when all are present.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git lld
    qt6-base-dev libgl-dev libx11-dev
    libasound2-dev
    libfluidsynth-dev libjack-jackd2-dev
    timgm6mb-soundfont musescore-general-soundfont-small
    lilypond-fonts python3-fontforge fontconfig fonts-dejavu-core fonts-liberation
    libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
    clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
# libjack-jackd2-dev goes in the same call as libfluidsynth-dev: installed later it removes the other.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
