#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need, where it is missing (Debian).
# Optional benchmark peers (FLINT, NTL) and the plotting of their timings come with --peers; the
# aarch64 cross build and qemu-user with --cross.
set -euo pipefail
pkgs=(cmake ninja-build ccache g++ gcc pkg-config libgtest-dev libbenchmark-dev libgmp-dev binutils
      clang-14 libclang-rt-14-dev libfuzzer-14-dev
      python3-numpy python3-pytest python3-pip python3-setuptools doxygen libsimde-dev)
for arg in "$@"; do
  case "$arg" in
    --peers) pkgs+=(libflint-dev libntl-dev python3-matplotlib) ;;
    --cross) pkgs+=(g++-aarch64-linux-gnu qemu-user libgmp-dev:arm64)
             if ! grep -qx arm64 <<<"$(dpkg --print-foreign-architectures)"; then
               sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
               "${sudo_cmd[@]}" dpkg --add-architecture arm64
             fi ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  grep -q "install ok installed" <<<"$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
