#!/usr/bin/env bash
# pip-installs the package offline into a fresh venv (made with --system-site-packages, as the
# README says) in a scratch directory, and with the README's system-wide command into a scratch
# root, then imports both from elsewhere without ZPOLY_LIBRARY: the package must bring its own
# libzpoly.so, and the source tree must be left exactly as it was.
# The library shipped is the one of the build under test (ZPOLY_LIBRARY_FILE), so the test does
# not compile it a second time; without that variable the same pip command builds it with CMake.
set -euo pipefail
python=$1 src=$2 work=$3 lib=$4
root=$(cd "$src/.." && pwd)
rm -rf "$work" && mkdir -p "$work/elsewhere"
touch "$work/stamp"
sleep 1  # a file written in the same second as the stamp would not count as newer
"$python" -m venv --system-site-packages "$work/venv"
ZPOLY_LIBRARY_FILE=$lib PIP_ROOT_USER_ACTION=ignore PIP_DISABLE_PIP_VERSION_CHECK=1 \
  "$work/venv/bin/python" -m pip install -q --no-build-isolation --no-index "$src"
# the README's system-wide command, with the system's pip, into a scratch root instead of /
ZPOLY_LIBRARY_FILE=$lib PIP_ROOT_USER_ACTION=ignore PIP_DISABLE_PIP_VERSION_CHECK=1 \
  "$python" -m pip install -q --no-build-isolation --no-index --break-system-packages --root "$work/system" "$src"
system_site=$(dirname "$(find "$work/system" -name __init__.py -path '*/zpoly/*' -print -quit)")
[ -f "$system_site/libzpoly.so" ] || { echo "the system install has no libzpoly.so"; exit 1; }
# nothing written into the package's tree, nor build products beside it (the presets' build trees
# live in build/; other files of the source tree are left to those who edit them)
written=$(find "$src" -newer "$work/stamp" -print
          find "$root" -maxdepth 1 \( -name '*.egg-info' -o -name 'dist' -o -name '_skbuild' \) -print)
if [ -n "$written" ]; then echo "the install wrote into the source tree:"; echo "$written"; exit 1; fi
cd "$work/elsewhere"
env -u ZPOLY_LIBRARY PYTHONPATH="$(dirname "$system_site")" "$python" -c '
import os, zpoly
assert zpoly.__file__.startswith(os.environ["PYTHONPATH"]), zpoly.__file__
assert zpoly.load().path == os.path.join(os.path.dirname(zpoly.__file__), "libzpoly.so")
assert str(zpoly.Field(7).poly([1, 2, 3])) == "3*x^2 + 2*x + 1"'
env -u ZPOLY_LIBRARY -u PYTHONPATH "$work/venv/bin/python" -c '
import os, sys, zpoly
site = os.path.join(sys.prefix, "lib")
assert zpoly.__file__.startswith(site), zpoly.__file__
assert zpoly.load().path == os.path.join(os.path.dirname(zpoly.__file__), "libzpoly.so"), zpoly.load().path
F = zpoly.Field(2**61 - 1)
f = F.poly("3*x^2 + 1")
assert str(f * f) == "9*x^4 + 6*x^2 + 1", str(f * f)
assert (f * f).gcd(f) == f.monic()
print("installed package works:", zpoly.__file__)'
