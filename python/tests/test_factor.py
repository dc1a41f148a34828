"""Factoring and modular composition from Python: products of the factors against the input,
irreducibility of each factor, python-flint's shapes (lc, [(g, e), ...]), compositions against
Horner's rule, and bad arguments raising instead of reaching the C stops."""
import pytest

import zpoly
from conftest import PRIMES


def rand_poly(rng, F, d, monic=False):
    c = [rng.randrange(F.p) for _ in range(d + 1)]
    c[-1] = 1 if monic else rng.randrange(1, F.p)
    return F.poly(c)


def expand(lc, factors, F):
    r = F.poly([int(lc)])
    for g, e in factors:
        r = r * g**e
    return r


@pytest.mark.parametrize("p", PRIMES)
def test_factor_products_and_irreducibility(p, rng):
    F = zpoly.Field(p)
    for d in (1, 2, 5, 20, 60):
        f = rand_poly(rng, F, d)
        lc, fac = f.factor()
        assert isinstance(lc, zpoly.Residue) and lc == f.leading_coefficient()
        assert expand(lc, fac, F) == f
        keys = [(g.degree(), [int(c) for c in g.coeffs()]) for g, _ in fac]
        assert keys == sorted(keys) and len(set(map(str, keys))) == len(keys)
        for g, e in fac:
            assert isinstance(g, zpoly.Poly) and isinstance(e, int) and e >= 1
            assert g.leading_coefficient() == 1 and g.is_irreducible()


@pytest.mark.parametrize("p", [2, 3, 5, 2**31 - 1, 2**63 - 25])
def test_repeated_factors_and_squarefree_parts(p, rng):
    F = zpoly.Field(p)
    a, b, c = rand_poly(rng, F, 1, True), rand_poly(rng, F, 2, True), rand_poly(rng, F, 3, True)
    f = 3 % p * a**(p if p < 8 else 2) * b**3 * c if p > 3 else a**p * b**(p + 1) * c
    if f.is_zero():
        f = a
    lc, fac = f.factor()
    assert expand(lc, fac, F) == f
    lc, sq = f.factor_squarefree()
    assert expand(lc, sq, F) == f
    exps = [e for _, e in sq]
    assert exps == sorted(set(exps))
    for g, _ in sq:
        assert g.gcd(g.derivative()).degree() == 0


def test_constants_zero_and_irreducibility_conventions():
    F = zpoly.Field(7)
    assert F.poly([5]).factor() == (F(5), [])
    assert F.poly([]).factor() == (F(0), [])
    assert F.poly([]).factor_squarefree() == (F(0), [])
    assert not F.poly([3]).is_irreducible() and not F.poly([]).is_irreducible()
    assert F.poly([1, 0, 1]).is_irreducible()          # x^2 + 1, -1 a non-residue mod 7
    assert not F.poly([6, 0, 1]).is_irreducible()      # x^2 - 1
    assert F.poly([1, 1]).is_irreducible()


@pytest.mark.parametrize("p", PRIMES)
def test_compose_mod_against_horner(p, rng):
    F = zpoly.Field(p)
    for da, dg, dm in ((0, 3, 4), (5, 2, 1), (12, 9, 10), (40, 60, 33)):
        f, g, m = rand_poly(rng, F, da), rand_poly(rng, F, dg), rand_poly(rng, F, dm)
        assert f.compose_mod(g, m) == f(g) % m
    with pytest.raises(ZeroDivisionError):
        F.poly([1, 1]).compose_mod(F.poly([1]), F.poly([]))
    with pytest.raises(ValueError):
        F.poly([1, 1]).compose_mod(zpoly.Field(5).poly([1]), F.poly([1, 1]))
