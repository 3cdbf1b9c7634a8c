#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs the whole suite with CTest
# (which starts and stops the private PostgreSQL cluster the database tests use).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "${QUORVEL_BUILD_DIR:-$top/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
