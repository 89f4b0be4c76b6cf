#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
cmake/install-dependencies.sh
build_dir=$(cmake/build.sh | tail -n 1)
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
if [ "${SRA_SANITIZE:-0}" = "1" ]; then
    export ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
fi
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
