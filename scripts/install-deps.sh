#!/usr/bin/env bash
# Installs the Debian packages Harvix needs to build, run and test; quick when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins fonts-dejavu-core libx11-dev
  libcurl4-openssl-dev libssl-dev openssl zlib1g-dev
  libpoppler-cpp-dev poppler-utils libzip-dev libxml2-dev libgsf-1-dev catdoc
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libabsl-dev
  ripgrep
  libcli11-dev nlohmann-json3-dev libmagic-dev libarchive-dev libgmime-3.0-dev libutf8proc-dev libpsl-dev publicsuffix
  parallel xvfb xdotool x11-xserver-utils
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
