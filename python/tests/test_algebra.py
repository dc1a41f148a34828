"""Composition, square roots, resultants, discriminants, deflation, evaluation at many points,
interpolation and minimal polynomials from Python, against plain Python references, with
python-flint's names and conventions (results are elements and polynomials of the field; bad
input raises before any C call)."""
import pytest

import zpoly
from conftest import PRIMES


def rand_poly(F, d, rng):
    c = [rng.randrange(F.p) for _ in range(d)] + [rng.randrange(1, F.p)] if d >= 0 else []
    return F.poly(c)


def sylvester(a, b, p):
    """The Sylvester determinant of coefficient lists a, b (lowest first) by elimination."""
    m, n = len(a) - 1, len(b) - 1
    if m < 0 or n < 0:
        return 0
    s = m + n
    if s == 0:
        return 1
    M = [[0] * s for _ in range(s)]
    for r in range(n):
        for i in range(m + 1):
            M[r][r + i] = a[m - i]
    for r in range(m):
        for i in range(n + 1):
            M[n + r][r + i] = b[n - i]
    det = 1
    for c in range(s):
        piv = next((r for r in range(c, s) if M[r][c] % p), None)
        if piv is None:
            return 0
        if piv != c:
            M[c], M[piv] = M[piv], M[c]
            det = -det
        det = det * M[c][c] % p
        inv = pow(M[c][c], p - 2, p)
        for r in range(c + 1, s):
            f = M[r][c] * inv % p
            if f:
                M[r] = [(x - f * y) % p for x, y in zip(M[r], M[c])]
    return det % p


@pytest.mark.parametrize("p", PRIMES)
def test_compose_and_call(p, rng):
    F = zpoly.Field(p)
    for dF, dG in [(0, 3), (5, 0), (9, 2), (40, 7), (3, 30)]:
        f, g = rand_poly(F, dF, rng), rand_poly(F, dG, rng)
        acc = F.poly(0)
        for c in reversed(f.coeffs()):
            acc = acc * g + c
        assert f.compose(g) == acc == f(g)
        assert isinstance(f.compose(g), zpoly.Poly)
    assert F.poly([1, 0, 1]).compose(F.x + 1) == F.x ** 2 + 2 * F.x + 2


@pytest.mark.parametrize("p", PRIMES)
def test_sqrt(p, rng):
    F = zpoly.Field(p)
    for d in [0, 1, 4, 33]:
        s = rand_poly(F, d, rng) * F.x ** rng.randrange(3)
        r = (s * s).sqrt()
        assert r == s or r == -s
        assert int(r.leading_coefficient()) <= (p - 1) // 2 or p == 2
        if p > 2:
            with pytest.raises(zpoly.DomainError):
                (s * s * F.x).sqrt()
            with pytest.raises(ValueError):
                (s * s * F.x).sqrt()
    assert F.poly(0).sqrt() == 0
    m = F.x ** 2 + 2 * F.x + 1
    assert m.sqrt() == F.x + 1


@pytest.mark.parametrize("p", PRIMES)
def test_resultant_and_discriminant(p, rng):
    F = zpoly.Field(p)
    for da, db in [(-1, 3), (0, 0), (0, 4), (3, 5), (6, 2), (7, 7)]:
        a, b = rand_poly(F, da, rng), rand_poly(F, db, rng)
        r = a.resultant(b)
        assert isinstance(r, zpoly.Residue)
        assert int(r) == sylvester([int(v) for v in a.coeffs()], [int(v) for v in b.coeffs()], p)
    for n in [1, 2, 5]:
        roots = [rng.randrange(p) for _ in range(n)]
        f = F.from_roots(roots)
        d = 1
        for i in range(n):
            for j in range(i + 1, n):
                d = d * (roots[i] - roots[j]) ** 2 % p
        assert f.discriminant() == d
    assert F.poly(3).discriminant() == 0


def test_deflation():
    F = zpoly.Field(7)
    f = F.poly([1, 0, 0, 2, 0, 0, 5])
    assert f.deflation() == (F.poly([1, 2, 5]), 3)
    assert F.poly([0, 0, 0, 0, 1]).deflation() == (F.x, 4)
    assert F.poly([1, 1]).deflation() == (F.poly([1, 1]), 1)
    assert F.poly(5).deflation() == (F.poly(5), 1)
    assert F.poly(0).deflation() == (F.poly(0), 1)
    g, n = f.deflation()
    assert g.compose(F.x ** n) == f


@pytest.mark.parametrize("p", PRIMES)
def test_evaluation_and_interpolation(p, rng):
    F = zpoly.Field(p)
    for k, d in [(0, 5), (1, 0), (5, 40), (60, 59), (200, 30)]:
        if k > p:
            continue
        xs = rng.sample(range(p), k) if p < 10**6 else [rng.randrange(p) for _ in range(k)]
        f = rand_poly(F, d, rng)
        ys = f.multipoint_evaluate(xs)
        assert ys == [f(x) for x in xs] and all(isinstance(y, zpoly.Residue) for y in ys)
        if len(set(xs)) == k:
            g = F.interpolate(xs, ys)
            assert g.degree() < max(k, 1) and g.multipoint_evaluate(xs) == ys
            if d < k:
                assert g == f
    assert F.interpolate([], []) == 0


def test_interpolation_rejects_bad_points():
    F = zpoly.Field(7)
    with pytest.raises(ValueError):
        F.interpolate([1, 2, 8], [1, 2, 3])     # 8 = 1 modulo 7
    with pytest.raises(ValueError):
        F.interpolate([1, 2], [1])
    with pytest.raises(TypeError):
        F.interpolate([1, 2.5], [1, 2])


def test_minpoly_known_cases():
    assert zpoly.Field(3).minpoly([1, 1, 2, 0]) == zpoly.Field(3).poly([2, 2, 1])
    F = zpoly.Field(17)
    assert F.minpoly([5, 7, 0, 0]) == F.x ** 2
    assert F.minpoly([1, 0, 0, 0]) == F.x
    assert F.berlekamp_massey([1, 0, 0, 0]) == F.x
    assert zpoly.minpoly([5, 7, 0, 0], 17) == zpoly.berlekamp_massey([5, 7, 0, 0], 17) == F.x ** 2
    assert F.minpoly([]) == 1 and F.minpoly([0, 0]) == 1 and F.minpoly([5]) == F.x
    assert F.minpoly([0, 1, 1, 2, 3, 5]) == F.poly([-1, -1, 1])


@pytest.mark.parametrize("p", PRIMES)
def test_minpoly_generates_and_is_least(p, rng):
    F = zpoly.Field(p)
    for N in range(1, 9):
        for _ in range(4):
            a = [rng.randrange(p) if rng.random() < 0.6 else 0 for _ in range(N)]
            f = F.minpoly(a)
            c = [int(v) for v in f.coeffs()]
            d = f.degree()
            assert c[-1] == 1
            assert all(sum(c[j] * a[i + j] for j in range(d + 1)) % p == 0 for i in range(N - d))
            # no monic generator of lower degree: brute force over all of them for tiny p
            if p <= 3 and d > 0:
                import itertools
                for e in range(d):
                    for low in itertools.product(range(p), repeat=e):
                        g = list(low) + [1]
                        assert not all(sum(g[j] * a[i + j] for j in range(e + 1)) % p == 0
                                       for i in range(N - e))
