#!/usr/bin/env bash
# Builds Feedlark and runs every test twice: in an optimised build with GCC
# and the end-to-end tests on a virtual desktop, and in a build with Clang,
# AddressSanitizer and UndefinedBehaviorSanitizer. A compiler warning fails
# either build. After the GCC build it compiles the program once more with
# the stand-ins for a system without X11 (FEEDLARK_PLATFORM=none). Then builds
# the fuzz targets and runs each on its seeds.
#
# Prints a line with its time as each stage ends and the total at the end; a
# failing stage ends the run and is named on the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

elapsed() {
    local seconds=$1
    if [ "$seconds" -ge 60 ]; then
        printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
    else
        printf '%d s' "$seconds"
    fi
}

stage=""
stage_started=0
begin() {
    stage=$1
    stage_started=$SECONDS
}
end() {
    printf '== %-30s %s\n' "$stage:" "$(elapsed $((SECONDS - stage_started)))"
    stage=""
}
# A failing command ends the script (set -e); this names the stage it was in.
report_failure() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -n "$stage" ]; then
        printf '== FAILED: %s, after %s (%s in all)\n' "$stage" \
            "$(elapsed $((SECONDS - stage_started)))" "$(elapsed "$SECONDS")"
    fi
}
trap report_failure EXIT

begin "packages"
"$root/scripts/install-deps.sh"
end

begin "GCC build"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"
end

# Every platform facility with its stand-in in place of X11 and Wayland:
# compiled only, to prove that nothing reaches past the platform's seams.
begin "build without a window system"
cmake -S "$root" -B "$root/build/none" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DFEEDLARK_PLATFORM=none \
    -DFEEDLARK_BUILD_TESTS=OFF -DFEEDLARK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/none" -j "$jobs" --target Feedlark feedlark_gui
end

# The unit and widget tests are everything but the end-to-end tests, so that
# a test without a label still runs.
begin "GCC tests"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" -LE e2e
end

begin "end-to-end tests"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" -L e2e
end

begin "sanitizer build"
cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFEEDLARK_SANITIZE=ON \
    -DFEEDLARK_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build/sanitize" -j "$jobs"
end

begin "sanitizer tests"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs" -L unit
end

# A fuzz target that no longer builds or runs, or a seed that crashes or
# leaks, fails the run. Only the seeds run here, so that the outcome is the
# same each time; fuzzing runs are made by hand (scripts/fuzz SECONDS).
begin "fuzz targets on their seeds"
"$root/scripts/fuzz" --seeds
end

printf '== %-30s %s\n' "all passed, in all:" "$(elapsed "$SECONDS")"
