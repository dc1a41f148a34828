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

F11 = zpoly.Field(11)
P = zpoly.Poly

# (what, call, exception): the exception python-flint's nmod and nmod_poly raise for the same
# mistake, where it has the operation
CASES = [
    ("p = 1", lambda: zpoly.Field(1), ValueError),
    ("p = 4", lambda: zpoly.Field(4), ValueError),
    ("p = 2^63", lambda: zpoly.Field(2**63), ValueError),
    ("p = 2^63 - 1 (not prime)", lambda: zpoly.Field(2**63 - 1), ValueError),
    ("p negative", lambda: zpoly.Field(-7), ValueError),
    ("p not an integer", lambda: zpoly.Field(7.0), TypeError),
    ("p None", lambda: P([1], None), TypeError),
    ("p a string", lambda: P([1], "7"), TypeError),
    ("Poly without a modulus", lambda: zpoly.Poly([1, 2]), TypeError),
    ("division by zero", lambda: divmod(f, F7.poly(0)), ZeroDivisionError),
    ("floor division by zero", lambda: f // 0, ZeroDivisionError),
    ("remainder by zero", lambda: f % F7.poly([]), ZeroDivisionError),
    ("true division by zero", lambda: f / 0, ZeroDivisionError),
    ("one over zero", lambda: 1 / F7.poly(0), ZeroDivisionError),
    ("power modulo zero", lambda: pow(f, 3, F7.poly(0)), ZeroDivisionError),
    ("inverse modulo zero", lambda: f.inverse_mod(0), ZeroDivisionError),
    ("inverse of zero", lambda: F7.poly(0).inverse_mod(f), ZeroDivisionError),
    ("inverse without one", lambda: (f * F7.x).inverse_mod(F7.x ** 2), ZeroDivisionError),
    ("inverse modulo a constant", lambda: f.inverse_mod(3), ValueError),
    ("negative power modulo, not invertible", lambda: pow(F7.x, -1, F7.x ** 2), ZeroDivisionError),
    ("monic of zero", lambda: F7.poly(0).monic(), ZeroDivisionError),
    ("scalar inverse of zero", lambda: F7.inverse(14), ZeroDivisionError),
    ("element division by zero", lambda: F7(3) / 0, ZeroDivisionError),
    ("element over zero element", lambda: 1 / F7(7), ZeroDivisionError),
    ("element negative power of zero", lambda: F7(0) ** -1, ZeroDivisionError),
    ("inexact division", lambda: f / F7.x, ValueError),
    ("one over a non-constant", lambda: 1 / f, ValueError),
    ("negative exponent of a non-unit", lambda: f ** -1, ValueError),
    ("negative exponent of zero", lambda: F7.poly(0) ** -2, ZeroDivisionError),
    ("huge exponent", lambda: f ** (2**40), ValueError),
    ("huge exponent 2^64", lambda: f ** (2**64), ValueError),
    ("non-integer exponent", lambda: f ** 1.5, TypeError),
    ("element exponent", lambda: f ** F7(2), TypeError),
    ("non-integer element exponent", lambda: F7(2) ** 0.5, TypeError),
    ("non-integer modular exponent", lambda: pow(f, 1.5, F7.x), TypeError),
    # two fields: python-flint's ValueError, for every operation
    ("mixed fields +", lambda: f + F11.poly([1]), ValueError),
    ("mixed fields -", lambda: F11.poly([1]) - f, ValueError),
    ("mixed fields *", lambda: f * F11.x, ValueError),
    ("mixed fields /", lambda: f / F11.poly(2), ValueError),
    ("mixed fields //", lambda: f // F11.x, ValueError),
    ("mixed fields %", lambda: f % F11.x, ValueError),
    ("mixed fields divmod", lambda: divmod(f, F11.x), ValueError),
    ("mixed fields gcd", lambda: f.gcd(F11.x), ValueError),
    ("mixed fields xgcd", lambda: f.xgcd(F11.x), ValueError),
    ("mixed fields pow modulus", lambda: pow(f, 2, F11.x), ValueError),
    ("mixed fields mul_mod", lambda: f.mul_mod(f, F11.x), ValueError),
    ("mixed fields inverse_mod", lambda: f.inverse_mod(F11.x), ValueError),
    ("mixed fields composition", lambda: f(F11.x), ValueError),
    ("mixed fields bivariate", lambda: F7.poly2([[1]]) * F11.poly2([[1]]), ValueError),
    ("mixed fields bivariate and univariate", lambda: F7.poly2([[1]]) + F11.x, ValueError),
    ("mixed construction", lambda: zpoly.Poly(F11.x, 7), ValueError),
    ("mixed bivariate construction", lambda: zpoly.Poly2(F11.poly2([[1]]), 7), ValueError),
    ("element of another field times a polynomial", lambda: f * F11(2), ValueError),
    ("element of another field on the left", lambda: F11(2) * f, ValueError),
    ("elements of two fields", lambda: F7(1) + F11(1), ValueError),
    ("element of another field as a coefficient", lambda: F7.poly([1, F11(2)]), ValueError),
    ("element of another field as a point", lambda: f(F11(3)), ValueError),
    ("element of another field for Field()", lambda: F7(F11(3)), ValueError),
    # wrong types: python-flint's TypeError
    ("float coefficient", lambda: F7.poly([1, 2.5]), TypeError),
    ("integral float coefficient", lambda: F7.poly([1.0]), TypeError),
    ("string coefficient", lambda: F7.poly(["1"]), TypeError),
    ("None coefficient", lambda: P([None], 7), TypeError),
    ("nested list", lambda: P([1, 2, []], 7), TypeError),
    ("object()", lambda: P(object(), 7), TypeError),
    ("None", lambda: P(None, 7), TypeError),
    ("dict", lambda: P({}, 3), TypeError),
    ("set", lambda: P({1, 2}, 7), TypeError),
    ("float", lambda: P(1.5, 7), TypeError),
    ("float array", lambda: F7.poly(np.array([1.5, 2.0])), TypeError),
    ("2-d array for a univariate polynomial", lambda: F7.poly(np.zeros((2, 2), dtype=np.int64)), TypeError),
    ("1-d array for a bivariate polynomial", lambda: F7.poly2(np.zeros(3, dtype=np.int64)), TypeError),
    ("dict for a bivariate polynomial", lambda: F7.poly2({}), TypeError),
    ("None row of a bivariate polynomial", lambda: F7.poly2([None]), TypeError),
    ("evaluation at None", lambda: f(None), TypeError),
    ("evaluation at a dict", lambda: f({}), TypeError),
    ("evaluation at a list", lambda: f([1, 2]), TypeError),
    ("evaluation at an array", lambda: f(np.array([1, 2])), TypeError),
    ("non-integer evaluation point", lambda: f(0.5), TypeError),
    ("non-integer points", lambda: f.multipoint_evaluate([1, 0.5]), TypeError),
    ("non-integer shift", lambda: f.taylor_shift(0.5), TypeError),
    ("non-integer index", lambda: f[1.5], TypeError),
    ("None index", lambda: f[None], TypeError),
    ("non-integer element", lambda: F7(2.0), TypeError),
    ("element from None", lambda: zpoly.Residue(None, 7), TypeError),
    ("polynomial plus a string", lambda: f + "1", TypeError),
    ("polynomial times None", lambda: f * None, TypeError),
    ("polynomial times a float", lambda: f * 1.5, TypeError),
    ("float times a polynomial", lambda: 1.5 * f, TypeError),
    ("polynomial times a list", lambda: f * [1], TypeError),
    ("polynomial times an array", lambda: f * np.array([1, 2]), TypeError),
    ("array times a polynomial", lambda: np.array([1, 2]) * f, TypeError),
    ("element plus a float", lambda: F7(1) + 0.5, TypeError),
    ("array times an element", lambda: np.array([1, 2]) * F7(3), TypeError),
    ("ordering of polynomials", lambda: f < f, TypeError),
    ("ordering of elements", lambda: F7(1) < F7(2), TypeError),
    ("reverse to a float degree", lambda: f.reverse(1.0), TypeError),
    ("reverse to a negative degree", lambda: f.reverse(-1), ValueError),
    ("bivariate index not a pair", lambda: F7.poly2([[1]])[0], TypeError),
    ("non-integer in a string", lambda: F7.poly("1.5*x + 1"), ValueError),
    ("empty string", lambda: F7.poly(""), ValueError),
    ("garbage string", lambda: F7.poly("3*x^ + 1"), ValueError),
    ("two variables in a univariate string", lambda: F7.poly("x + y"), ValueError),
    ("huge degree in a string", lambda: F7.poly("x^100000000000"), ValueError),
    ("non-integer sequence", lambda: F7.berlekamp_massey([1, 2.5]), TypeError),
    ("sequence None", lambda: F7.berlekamp_massey(None), TypeError),
    ("roots of None", lambda: F7.from_roots(None), TypeError),
    ("roots of zero", lambda: F7.poly(0).roots(), ValueError),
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
