#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need, where it is missing (Debian).
# Optional benchmark peers (FLINT, NTL) and the plotting of their timings come with --peers.
# --cross installs only what the aarch64 cross build and its run under qemu-user need.
# Another apt or dpkg holding the package lock is waited for, up to ZPOLY_APT_LOCK_WAIT seconds
# (default 600), instead of failing at once.
set -euo pipefail
pkgs=(cmake ninja-build g++ gcc pkg-config libgtest-dev libbenchmark-dev libgmp-dev binutils
      clang-14 libclang-rt-14-dev libfuzzer-14-dev
      python3-numpy python3-pytest python3-pip python3-setuptools python3-wheel python3-venv
      doxygen libsimde-dev)
# the cross build: the library, its tests (GoogleTest from Debian's sources, GMP for the target)
# and the manual, run under qemu-user; no Python tests, fuzzers, benchmarks or SIMDe emulation
cross_pkgs=(cmake ninja-build pkg-config binutils g++-aarch64-linux-gnu qemu-user libgmp-dev:arm64
            libgtest-dev doxygen python3)
cross=0
extra=()
for arg in "$@"; do
  case "$arg" in
    --peers) extra+=(libflint-dev libntl-dev python3-matplotlib) ;;
    --cross) cross=1 ;;
    *) echo "usage: tools/deps.sh [--peers] [--cross]" >&2; exit 2 ;;
  esac
done
[ "$cross" = 1 ] && pkgs=("${cross_pkgs[@]}")
pkgs+=(${extra[@]+"${extra[@]}"})

sudo_cmd=(); [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
lock_wait=${ZPOLY_APT_LOCK_WAIT:-600}
# Runs a package command; while it fails because another process holds the apt or dpkg lock,
# retries every 5 seconds (ZPOLY_APT_LOCK_POLL) until lock_wait seconds have passed (apt itself waits too, where it can).
locked_run() {
  local deadline=$((SECONDS + lock_wait)) out rc
  while :; do
    rc=0
    out=$("${sudo_cmd[@]}" "$@" 2>&1) || rc=$?
    if [ "$rc" = 0 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if grep -Eqi 'could not get lock|unable to acquire the dpkg frontend lock|is locked by another process|dpkg frontend lock' <<<"$out" &&
       [ "$SECONDS" -lt "$deadline" ]; then
      echo "waiting for the package lock (held by another process)..." >&2
      sleep "${ZPOLY_APT_LOCK_POLL:-5}"
      continue
    fi
    printf '%s\n' "$out" >&2
    return "$rc"
  done
}
apt_opts=(-o "DPkg::Lock::Timeout=$lock_wait")

if [ "$cross" = 1 ] && ! grep -qx arm64 <<<"$(dpkg --print-foreign-architectures)"; then
  locked_run dpkg --add-architecture arm64
fi
missing=()
for p in "${pkgs[@]}"; do
  grep -q "install ok installed" <<<"$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  locked_run apt-get "${apt_opts[@]}" update -qq
  locked_run env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y -qq "${missing[@]}"
fi
