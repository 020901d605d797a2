#!/usr/bin/env bash
# Installs what building, running and testing Feedlark needs on Debian 12.
# When another package installation runs (the system's automatic updates on a
# desktop), waits up to 10 minutes for it to finish instead of failing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config qt6-base-dev libxcb1-dev libcurl4-openssl-dev libssl-dev libxml2-dev
    # the worker's system-call filter
    libseccomp-dev
    # the strip as a layer of a Wayland desktop: libwayland-client and -cursor, wayland-scanner, xdg-shell.xml
    libwayland-dev wayland-protocols
    # tests and benchmarks
    libgtest-dev googletest libbenchmark-dev python3 python3-pyftpdlib openssl curl time
    # the font the windows ask for, and a real desktop for the end-to-end tests
    fonts-crosextra-carlito xvfb openbox tint2 xdotool x11-utils x11-xserver-utils wmctrl imagemagick xdg-utils procps
    # a headless Wayland desktop for the layer tests: sway, its screenshots, XWayland for the other windows
    # and its input devices
    sway grim xwayland xinput
    # GNOME's wish for less motion, asked through its own command and schema
    libglib2.0-bin gsettings-desktop-schemas
    # the Debian package and the checks of its desktop files
    dpkg-dev file desktop-file-utils appstream
    # the update tests run the program in a network namespace of its own
    iproute2 util-linux
    # the accessibility bus that screen readers read the strip over, and its Python client
    at-spi2-core python3-pyatspi dbus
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

# The locks that apt and dpkg take. apt-get waits for the first two itself
# when given DPkg::Lock::Timeout, but "apt-get update" fails at once on the
# list lock whatever the timeout, so this script waits for all of them.
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)
lock_wait_seconds=600
deadline=$(($(date +%s) + lock_wait_seconds))
said_waiting=false

# Whether a process holds one of the locks. apt and dpkg lock with fcntl(),
# which flock(1) does not see, and fuser is not on every machine; the
# kernel's table of locks is readable by everyone and names each locked file
# as major:minor:inode, in hexadecimal but for the inode.
package_lock_held() {
    local file major minor inode
    for file in "${lock_files[@]}"; do
        [ -e "$file" ] || continue
        read -r major minor inode < <(stat -c '%Hd %Ld %i' "$file")
        grep -q " $(printf '%02x:%02x:%s' "$major" "$minor" "$inode") " /proc/locks && return 0
    done
    return 1
}

wait_for_package_lock() {
    while package_lock_held; do
        if ! $said_waiting; then
            echo "install-deps: another package installation is running; waiting for it to finish (up to $((lock_wait_seconds / 60)) minutes)" >&2
            said_waiting=true
        fi
        if [ "$(date +%s)" -ge "$deadline" ]; then
            echo "install-deps: the package manager is still busy after $((lock_wait_seconds / 60)) minutes; run this again when it has finished" >&2
            exit 1
        fi
        sleep 2
    done
}

# Runs apt-get once no one holds a lock. Another installation can still start
# between the check and apt-get taking its locks: apt-get then waits itself
# where it can (DPkg::Lock::Timeout), and otherwise fails on the lock and is
# run again.
apt_get() {
    local status remaining
    while true; do
        wait_for_package_lock
        remaining=$((deadline - $(date +%s)))
        [ "$remaining" -gt 0 ] || remaining=0
        status=0
        $sudo env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$remaining" "$@" || status=$?
        if [ "$status" -eq 0 ] || ! package_lock_held; then
            return "$status"
        fi
    done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
