#!/usr/bin/env bash
# tools/deps.sh against stand-ins for apt-get and dpkg-query: while another process holds the
# package lock it waits and retries, and succeeds once the lock is free; a lock that stays held
# fails after the bounded wait with apt's message. --cross asks only for the cross build's packages.
set -euo pipefail
deps=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'SH'
#!/usr/bin/env bash
n=$(cat "$SHIM_DIR/count" 2>/dev/null || echo 0); echo $((n + 1)) >"$SHIM_DIR/count"
if [ "$n" -lt "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2; exit 100
fi
echo "apt-get $*" >>"$SHIM_DIR/log"
SH
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"   # every package missing
printf '#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && echo arm64\nexit 0\n' >"$work/bin/dpkg"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work"/bin/*
run() { env PATH="$work/bin:$PATH" SHIM_DIR="$work" ZPOLY_APT_LOCK_POLL=0.1 "$@"; }

# held for three attempts, then free: waits, then installs
LOCKED_CALLS=3 ZPOLY_APT_LOCK_WAIT=30 run bash "$deps" >"$work/out" 2>&1
grep -q "waiting for the package lock" "$work/out"
grep -q "install -y -qq cmake" "$work/log" && grep -q "DPkg::Lock::Timeout=30" "$work/log"

# --cross: the cross compiler and the target's GMP, none of the host-only tools
rm -f "$work/count" "$work/log"
LOCKED_CALLS=0 run bash "$deps" --cross >/dev/null
grep -q "g++-aarch64-linux-gnu" "$work/log" && grep -q "libgmp-dev:arm64" "$work/log"
! grep -Eq "clang-14|libbenchmark-dev|python3-numpy|libfuzzer" "$work/log"

# held for good: fails after the bounded wait, with apt's own message
rm -f "$work/count" "$work/log"
rc=0
LOCKED_CALLS=1000 ZPOLY_APT_LOCK_WAIT=1 run bash "$deps" >"$work/out" 2>&1 || rc=$?
[ "$rc" = 100 ] && grep -q "Could not get lock" "$work/out"
echo "deps.sh waits for the package lock, within its bound"
