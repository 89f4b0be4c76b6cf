#!/usr/bin/env bash
# Configures (once) and builds the program and its tests incrementally.
# SRA_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${SRA_SANITIZE:-0}" = "1" ]; then
    build_dir=build-sanitize
    options=(-DCMAKE_BUILD_TYPE=Debug -DSRA_SANITIZE=ON)
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja "${options[@]}"
fi
cmake --build "$build_dir" --parallel "$(nproc)"
echo "$build_dir"
