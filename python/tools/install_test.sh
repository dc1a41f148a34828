#!/usr/bin/env bash
# pip-installs the package offline into a scratch directory (from a copy, so the source tree stays
# clean) and uses it from there on the given library.
set -euo pipefail
python=$1 src=$2 work=$3 lib=$4
rm -rf "$work" && mkdir -p "$work"
mkdir -p "$work/src" && cp -r "$src/zpoly" "$src/pyproject.toml" "$work/src/"
PIP_ROOT_USER_ACTION=ignore "$python" -m pip install -q --no-build-isolation --no-deps --no-index \
  --target "$work/site" "$work/src"
cd "$work"
ZPOLY_LIBRARY=$lib PYTHONPATH=$work/site "$python" -c '
import zpoly, os
assert zpoly.__file__.startswith(os.path.join(os.getcwd(), "site")), zpoly.__file__
F = zpoly.Field(2**61 - 1)
f = F.poly("3*x^2 + 1")
assert str(f * f) == "9*x^4+6*x^2+1" and (f * f).gcd(f) == f.monic()
print("installed package works:", zpoly.__file__)'
