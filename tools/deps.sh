#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need, where it is missing (Debian).
# Optional benchmark peers (FLINT, NTL) come with --peers.
set -euo pipefail
pkgs=(cmake ninja-build g++ gcc pkg-config libgtest-dev libbenchmark-dev libgmp-dev binutils
      clang-14 libclang-rt-14-dev libfuzzer-14-dev)
if [ "${1:-}" = "--peers" ]; then pkgs+=(libflint-dev libntl-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
