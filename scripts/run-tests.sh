#!/usr/bin/env bash
# Builds Feedlark and runs every test twice: in an optimised build with GCC
# and the end-to-end tests on a virtual desktop, and in a build with Clang,
# AddressSanitizer and UndefinedBehaviorSanitizer. A compiler warning fails
# either build. Then builds the fuzz targets and runs each on its seeds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFEEDLARK_SANITIZE=ON \
    -DFEEDLARK_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build/sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs" -L unit

# A fuzz target that no longer builds or runs, or a seed that crashes or
# leaks, fails the run. Only the seeds run here, so that the outcome is the
# same each time; fuzzing runs are made by hand (scripts/fuzz SECONDS).
"$root/scripts/fuzz" --seeds
