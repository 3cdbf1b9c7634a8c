#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quorvel need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config libbenchmark-dev
  qt6-base-dev libqt6sql6-psql libqt6sql6-odbc qt6-multimedia-dev
  libsodium-dev libxcb1-dev tdsodbc
  postgresql postgresql-client
  xvfb xauth
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" = 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
