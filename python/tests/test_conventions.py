"""python-flint's conventions where it has the operation: field elements, the coefficient
protocol, Python bools, reverse by degree, inverses of units, numpy operands on either side, and
no visible move of the library's generator."""
import pickle

import numpy as np
import pytest

import zpoly
from conftest import PRIMES


@pytest.mark.parametrize("p", PRIMES)
def test_elements_are_field_elements(p, rng):
    F = zpoly.Field(p)
    a, b = rng.randrange(p), rng.randrange(1, p)
    x, y = F(a), F(b)
    assert isinstance(x, zpoly.Residue) and int(x) == a and x.modulus() == p and x == a + p
    assert int(x + y) == (a + b) % p and int(x - y) == (a - b) % p and int(x * y) == a * b % p
    assert int(y ** -1) * b % p == 1 and (x / y) * y == x and (a / y) * y == x
    assert int(y ** -3) == pow(pow(b, -1, p), 3, p) and int(-x) == -a % p
    assert 1 + x == x + 1 and 2 * x == x + x and a - y == -(y - a)
    assert zpoly.Residue(a, p) == x and eval(x.repr(), {"zpoly": zpoly}) == x
    assert pickle.loads(pickle.dumps(x)) == x and hash(x) == hash(a)
    assert bool(F(0)) is False and bool(F(p + 1)) is True
    # numpy integers on either side are integers
    n = np.int64(b % (2**62))
    assert n * x == x * n == F(int(n) * a) and n + x == x + int(n) and n - x == int(n) - x
    assert isinstance(n * x, zpoly.Residue) and isinstance(np.uint64(3) + x, zpoly.Residue)
    # elements of another field are never equal, and never combine
    other = zpoly.Field(3 if p != 3 else 5)
    assert (x == other(a)) is False and x != other(a)


@pytest.mark.parametrize("p", PRIMES)
def test_coefficients_evaluation_and_roots_are_elements(p, rng):
    F = zpoly.Field(p)
    c = [rng.randrange(p) for _ in range(6)] + [rng.randrange(1, p)]
    f = F.poly(c)
    assert len(f) == 7 and len(F.poly(0)) == 0
    assert list(f) == c and f.coeffs() == c and all(isinstance(v, zpoly.Residue) for v in f)
    assert [f[i] for i in range(-2, 9)] == [0, 0] + c + [0, 0]
    assert isinstance(f[100], zpoly.Residue) and isinstance(f[np.int32(2)], zpoly.Residue)
    assert c[3] in f and F(c[3]) in f and (F(sum(c) + 1) in F.poly([sum(c) % p])) is False
    assert f.leading_coefficient() == c[-1] and isinstance(f.leading_coefficient(), zpoly.Residue)
    x = rng.randrange(p)
    assert f(x) == f(F(x)) == f(np.int64(x % 2**62) if x < 2**62 else x)
    assert isinstance(f(x), zpoly.Residue) and int(f(x)) == sum(v * pow(x, i, p) for i, v in enumerate(c)) % p
    r = rng.randrange(p)
    g = (F.x - r) ** 2 * (F.x - (r + 1))
    roots = g.roots()
    assert all(isinstance(v, zpoly.Residue) for v, _ in roots) and all(type(m) is int for _, m in roots)
    assert sorted((int(v), m) for v, m in roots) == sorted({r: 2, (r + 1) % p: 1}.items()) or p == 2


def test_bools_are_python_bools():
    F = zpoly.Field(7)
    for value in [F.poly([1]).is_one(), F.x.is_gen(), F.poly(0).is_zero(), F.x.is_constant(),
                  F.poly([1]) == 1, F.x != F.x, F.x == zpoly.Field(11).x, bool(F.x), F(3) == 3,
                  F.poly2([[1]]) == 1, F.poly([2]).is_one(), (F.x + 1).is_gen()]:
        assert type(value) is bool
    assert F.poly([1]).is_one() is True and F.x.is_gen() is True and F.x.is_one() is False


def test_reverse_takes_the_degree():
    F = zpoly.Field(7)
    f = F.poly([1, 2, 3])
    assert f.reverse() == F.poly([3, 2, 1])
    assert f.reverse(1) == F.poly([2, 1])             # truncated to degree 1, then reversed
    assert f.reverse(4) == F.poly([0, 0, 3, 2, 1])    # x^4 f(1/x)
    assert f.reverse(0) == 1 and F.poly(0).reverse(3) == 0
    assert F.poly([0, 0, 5]).reverse() == 5


def test_inverses_of_units():
    F = zpoly.Field(7)
    one = F.poly(1)
    assert (-one) ** -2 == 1 and (-one) ** -3 == -1 and F.poly(3) ** -1 == 5
    assert 1 / F.poly(3) == 5 and F(2) / F.poly(3) == 3 and 0 / F.x == 0
    assert (F.x * 3) / 3 == F.x and (F.x ** 2 - 1) / (F.x + 1) == F.x - 1


@pytest.mark.parametrize("p", [7, 2**63 - 25])
def test_numpy_operands_on_either_side(p):
    F = zpoly.Field(p)
    f = F.poly([1, 2, 3])
    for n in [np.int64(2), np.int32(2), np.uint64(2), np.int8(2), np.array(2)]:
        for value in [n * f, f * n, n + f, f + n, n - f, f - n, f // n, f % F.poly(n)]:
            assert isinstance(value, zpoly.Poly)
        assert n * f == f * 2 == 2 * f and n + f == f + 2 and n - f == 2 - f and f - n == f - 2
        assert f ** n == f * f and f[n] == 3 and f(n) == f(2) and F(n) == 2
        assert zpoly.Poly([n, 1], p) == F.poly([2, 1])
    assert F.poly(np.array([1, 2, 3], dtype=np.int16)) == f == zpoly.Poly(f.numpy(), np.int64(p))
    assert np.asarray(f).tolist() == [1, 2, 3]
    g = F.poly2([[1, 2], [3]])
    assert np.int64(2) * g == g * 2 and isinstance(np.int64(2) * g, zpoly.Poly2)


def test_the_generator_is_left_as_it_was(lib):
    F = zpoly.Field(2**61 - 1)
    f = F.from_roots([5, 17, 123456789, 2**40]) * (F.x ** 2 + 1)
    for state in [(0, 0), (12345, 0x5851F42D4C957F2B), (2**64 - 1, 3)]:
        lib.seed, lib.mult = state
        assert f.roots(multiplicities=False) == sorted([5, 17, 123456789, 2**40])
        assert (lib.seed, lib.mult) == state


def test_the_documented_examples_hold():
    import doctest
    import zpoly._poly
    for module in (zpoly, zpoly._poly):
        assert doctest.testmod(module).failed == 0


def test_polynomials_are_immutable():
    F = zpoly.Field(7)
    f = F.poly([1, 2, 3])
    with pytest.raises(TypeError):
        f[0] = 5
    a = f.numpy()
    a[0] = 5  # a copy: the polynomial keeps its coefficients
    assert f == F.poly([1, 2, 3]) and {f: 1}[F.poly([1, 2, 3])] == 1
