"""Every invalid argument raises before any C call; the interpreter is never stopped."""
import ctypes
import os
import subprocess
import sys

import numpy as np
import pytest

import zpoly

F7 = zpoly.Field(7)
f = F7.poly([1, 2, 3])

CASES = [
    # (what, call, exception)
    ("p = 1", lambda: zpoly.Field(1), ValueError),
    ("p = 4", lambda: zpoly.Field(4), ValueError),
    ("p = 2^63", lambda: zpoly.Field(2**63), ValueError),
    ("p = 2^63 - 1 (not prime)", lambda: zpoly.Field(2**63 - 1), ValueError),
    ("p negative", lambda: zpoly.Field(-7), ValueError),
    ("p not an integer", lambda: zpoly.Field(7.0), ValueError),
    ("Poly without a modulus", lambda: zpoly.Poly([1, 2]), TypeError),
    ("division by zero", lambda: divmod(f, F7.poly(0)), ZeroDivisionError),
    ("floor division by zero", lambda: f // 0, ZeroDivisionError),
    ("remainder by zero", lambda: f % F7.poly([]), ZeroDivisionError),
    ("power modulo zero", lambda: pow(f, 3, F7.poly(0)), ZeroDivisionError),
    ("inverse modulo zero", lambda: f.inverse_mod(0), ZeroDivisionError),
    ("inverse of zero", lambda: F7.poly(0).inverse_mod(f), ZeroDivisionError),
    ("inverse without one", lambda: (f * F7.x).inverse_mod(F7.x ** 2), ZeroDivisionError),
    ("inverse modulo a constant", lambda: f.inverse_mod(3), ValueError),
    ("negative power modulo, not invertible", lambda: pow(F7.x, -1, F7.x ** 2), ZeroDivisionError),
    ("monic of zero", lambda: F7.poly(0).monic(), ZeroDivisionError),
    ("scalar inverse of zero", lambda: F7.inverse(14), ZeroDivisionError),
    ("inexact division", lambda: f / F7.x, ValueError),
    ("negative exponent", lambda: f ** -1, ValueError),
    ("huge exponent", lambda: f ** (2**40), ValueError),
    ("huge exponent 2^64", lambda: f ** (2**64), ValueError),
    ("non-integer exponent", lambda: f ** 1.5, TypeError),
    ("mixed fields +", lambda: f + zpoly.Field(11).poly([1]), TypeError),
    ("mixed fields *", lambda: f * zpoly.Field(11).x, TypeError),
    ("mixed fields divmod", lambda: divmod(f, zpoly.Field(11).x), TypeError),
    ("mixed fields gcd", lambda: f.gcd(zpoly.Field(11).x), TypeError),
    ("mixed fields pow modulus", lambda: pow(f, 2, zpoly.Field(11).x), TypeError),
    ("mixed fields bivariate", lambda: F7.poly2([[1]]) * zpoly.Field(11).poly2([[1]]), TypeError),
    ("mixed construction", lambda: zpoly.Poly(zpoly.Field(11).x, 7), TypeError),
    ("float coefficient", lambda: F7.poly([1, 2.5]), ValueError),
    ("integral float coefficient", lambda: F7.poly([1.0]), ValueError),
    ("string coefficient", lambda: F7.poly(["1"]), ValueError),
    ("None coefficient", lambda: F7.poly([None]), ValueError),
    ("float array", lambda: F7.poly(np.array([1.5, 2.0])), ValueError),
    ("2-d array for a univariate polynomial", lambda: F7.poly(np.zeros((2, 2), dtype=np.int64)), ValueError),
    ("non-integer in a string", lambda: F7.poly("1.5*x + 1"), ValueError),
    ("empty string", lambda: F7.poly(""), ValueError),
    ("garbage string", lambda: F7.poly("3*x^ + 1"), ValueError),
    ("two variables in a univariate string", lambda: F7.poly("x + y"), ValueError),
    ("huge degree in a string", lambda: F7.poly("x^100000000000"), ValueError),
    ("empty sequence", lambda: F7.berlekamp_massey([]), ValueError),
    ("one significant term", lambda: F7.berlekamp_massey([5]), ValueError),
    ("non-integer sequence", lambda: F7.berlekamp_massey([1, 2.5]), ValueError),
    ("roots of zero", lambda: F7.poly(0).roots(), ValueError),
    ("non-integer evaluation point", lambda: f(0.5), ValueError),
    ("non-integer shift", lambda: f.taylor_shift(0.5), ValueError),
    # the raw routines check the element type and writability of arrays
    ("wrong dtype to a raw routine", lambda: zpoly.load().polprint64s(np.zeros(3, dtype=np.int32), 2),
     ctypes.ArgumentError),
    ("read-only array to a raw routine", lambda: zpoly.load().monic64s(f._c, 2, 7),
     ctypes.ArgumentError),
]


@pytest.mark.parametrize("what,call,exc", CASES, ids=[c[0] for c in CASES])
def test_bad_input_raises(what, call, exc):
    with pytest.raises(exc):
        call()


def test_interpreter_survives_every_bad_input():
    """The same calls in a fresh interpreter, which must print every exception name and then
    reach its last line and exit with status 0."""
    here = os.path.dirname(os.path.abspath(__file__))
    script = (
        "import sys; sys.path[:0] = [%r, %r]\n"
        "from test_errors import CASES\n"
        "for what, call, exc in CASES:\n"
        "    try:\n"
        "        call()\n"
        "        print('no exception:', what)\n"
        "    except exc as e:\n"
        "        print(type(e).__name__)\n"
        "print('alive')\n" % (here, os.path.join(here, "..")))
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    assert lines[-1] == "alive"
    assert len(lines) == len(CASES) + 1
    assert not [line for line in lines if line.startswith("no exception")]
