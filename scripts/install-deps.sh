#!/usr/bin/env bash
# Installs what building, running and testing Feedlark needs on Debian 12.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config qt6-base-dev libxcb1-dev libglib2.0-dev libcurl4-openssl-dev libssl-dev libxml2-dev
    # the strip as a layer of a Wayland desktop: libwayland-client and -cursor, wayland-scanner, xdg-shell.xml
    libwayland-dev wayland-protocols
    # tests and benchmarks
    libgtest-dev googletest libbenchmark-dev python3 python3-pyftpdlib openssl curl time
    # the font the windows ask for, and a real desktop for the end-to-end tests
    fonts-crosextra-carlito xvfb openbox tint2 xdotool x11-utils x11-xserver-utils wmctrl imagemagick xdg-utils procps
    # a headless Wayland desktop for the layer tests: sway, its screenshots, XWayland for the other windows
    sway grim xwayland
    # the Debian package and the checks of its desktop files
    dpkg-dev file desktop-file-utils appstream
    # the update tests run the program in a network namespace of its own
    iproute2 util-linux
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
