#!/usr/bin/env bash
# Builds Feedlark and starts it. Without a display it runs the ticker for a few
# seconds on a virtual desktop and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFEEDLARK_BUILD_TESTS=OFF -DFEEDLARK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/release" --target Feedlark iNstaller feedlark-worker

# The program keeps its settings and cached feed in its own folder.
app_dir="$root/build/ticker"
mkdir -p "$app_dir"
cp "$root/build/release/Feedlark" "$root/build/release/iNstaller" \
    "$root/build/release/feedlark-worker" "$app_dir/"
[ -f "$app_dir/feed.xml" ] || cp "$root/assets/sample-feed.xml" "$app_dir/feed.xml"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app_dir/Feedlark"
fi

shot="$root/build/ticker/screenshot.png"
python3 "$root/tests/e2e/desktop.py" screenshot "$app_dir/Feedlark" "$shot"
echo "No display here: the ticker ran on a virtual desktop; screenshot saved to $shot"
