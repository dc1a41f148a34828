"""Truncations, shifts, low products, truncated powers and series inverses with python-flint's
names and conventions, against plain Python references; the errors they raise before any C call."""
import pytest

import zpoly
from conftest import PRIMES


def ref_mul(a, b, p):
    c = [0] * max(len(a) + len(b) - 1, 0)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            c[i + j] = (c[i + j] + x * y) % p
    return c


def trim(c):
    c = list(c)
    while c and c[-1] == 0:
        c.pop()
    return c


@pytest.mark.parametrize("p", PRIMES)
def test_truncations_shifts_and_low_products(p, rng):
    F = zpoly.Field(p)
    a = [rng.randrange(p) for _ in range(40)]
    b = [rng.randrange(p) for _ in range(25)]
    f, g = F.poly(a), F.poly(b)
    for n in (0, 1, 7, 25, 40, 64, 70):
        assert f.truncate(n).coeffs() == trim(a[:n])
        assert f.mul_low(g, n).coeffs() == trim(ref_mul(a, b, p)[:n])
        assert f.mul_low(g, n) == (f * g).truncate(n)
        assert f.left_shift(n).coeffs() == trim([0] * n + a)
        assert f.right_shift(n).coeffs() == trim(a[n:])
        assert f.left_shift(n).right_shift(n) == f
    assert f.mul_low(3, 5) == (3 * f).truncate(5)
    assert F.poly(0).left_shift(4) == 0 and F.poly(0).mul_low(f, 9) == 0


@pytest.mark.parametrize("p", PRIMES)
def test_powers_and_inverses(p, rng):
    F = zpoly.Field(p)
    f = F.poly([rng.randrange(1, p)] + [rng.randrange(p) for _ in range(30)])
    for n in (1, 5, 40):
        for e in (0, 1, 2, 13, 1000, p + 1, 2**64 + 5):
            want = F.poly(1).truncate(n)
            base, k = f.truncate(n), e
            while k:
                if k & 1:
                    want = want.mul_low(base, n)
                base = base.mul_low(base, n)
                k >>= 1
            assert f.pow_trunc(e, n) == want, (n, e)
        h = f.inverse_series_trunc(n)
        assert h.mul_low(f, n) == 1 and h.degree() < n
    assert F.poly(0).pow_trunc(0, 3) == 1 and F.poly(0).pow_trunc(2, 3) == 0
    assert F.x.pow_trunc(5, 5) == 0 and F.x.pow_trunc(4, 5) == F.x ** 4


def test_errors_before_any_call():
    F = zpoly.Field(101)
    f = F.poly([0, 1, 2])
    with pytest.raises(ZeroDivisionError):
        f.inverse_series_trunc(3)
    with pytest.raises(ZeroDivisionError):
        F.poly(0).inverse_series_trunc(3)
    with pytest.raises(ValueError):
        (f + 1).inverse_series_trunc(0)
    for bad in (-1, -10):
        for call in (lambda: f.truncate(bad), lambda: f.left_shift(bad), lambda: f.right_shift(bad),
                     lambda: f.mul_low(f, bad), lambda: f.pow_trunc(2, bad), lambda: f.pow_trunc(bad, 3)):
            with pytest.raises(ValueError):
                call()
    for bad in (1.5, "3", None, F(2)):
        with pytest.raises(TypeError):
            f.truncate(bad)
        with pytest.raises(TypeError):
            f.pow_trunc(bad, 3)
    with pytest.raises(ValueError):
        f.mul_low(zpoly.Field(7).poly([1]), 3)
