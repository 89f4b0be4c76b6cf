#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sonmara Remote admin.
set -euo pipefail
cd "$(dirname "$0")"
cmake/install-dependencies.sh
build_dir=$(cmake/build.sh | tail -n 1)
exec "$build_dir/SonmaraRemoteAdmin" "$@"
