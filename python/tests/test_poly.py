"""The Pythonic layer against the pure-Python reference and against the C routines called
directly, on random inputs at the extreme primes."""
import functools

import numpy as np
import pytest

import reference as ref
import zpoly
from conftest import PRIMES


def rand_poly(rng, p, d):
    c = [rng.randrange(p) for _ in range(d + 1)]
    if d >= 0:
        c[-1] = rng.randrange(1, p)
    return c


def degrees(rng):
    return [-1, 0, 1, 2, rng.randrange(3, 12), rng.randrange(30, 90)]


@pytest.mark.parametrize("p", PRIMES)
def test_ring_operations_match_reference(p, rng):
    F = zpoly.Field(p)
    for da in degrees(rng):
        for db in degrees(rng):
            a, b = rand_poly(rng, p, da), rand_poly(rng, p, db)
            A, B = F.poly(a), F.poly(b)
            assert (A + B).coeffs() == ref.add(a, b, p)
            assert (A - B).coeffs() == ref.add(a, ref.neg(b, p), p)
            assert (-A).coeffs() == ref.neg(a, p)
            assert (A * B).coeffs() == ref.mul(a, b, p)
            if b:
                q, r = ref.divmod_(a, b, p)
                assert divmod(A, B) == (F.poly(q), F.poly(r))
                assert (A // B).coeffs() == q and (A % B).coeffs() == r
                if len(b) > 1:
                    assert A.mul_mod(B + 1, B).coeffs() == ref.divmod_(ref.mul(a, ref.add(b, [1], p), p), b, p)[1]
            assert A.gcd(B).coeffs() == (ref.gcd(a, b, p) if (a or b) else [])
    # squares take their own routine
    a = rand_poly(rng, p, 40)
    A = F.poly(a)
    assert (A * A).coeffs() == ref.mul(a, a, p)
    assert (A ** 3).coeffs() == ref.mul(ref.mul(a, a, p), a, p)


@pytest.mark.parametrize("p", PRIMES)
def test_integers_as_constants(p, rng):
    F = zpoly.Field(p)
    a = rand_poly(rng, p, 5)
    A, big = F.poly(a), rng.randrange(-10**30, 10**30)
    assert A + big == big + A == A + F.poly([big])
    assert (A * big).coeffs() == ref.mul(a, [big % p], p) == (big * A).coeffs()
    assert (big - A) == -(A - big)
    assert F.poly(big) == big % p
    assert (A * 0).is_zero() and A ** 0 == 1


@pytest.mark.parametrize("p", PRIMES)
def test_xgcd_and_inverse(p, rng):
    F = zpoly.Field(p)
    for da, db in [(0, 0), (1, 3), (7, 2), (25, 25), (40, 13)]:
        a, b = rand_poly(rng, p, da), rand_poly(rng, p, db)
        A, B = F.poly(a), F.poly(b)
        g, s, t = A.xgcd(B)
        assert g.coeffs() == ref.gcd(a, b, p)
        assert s * A + t * B == g
        if g == 1 and db > 0:
            inv = A.inverse_mod(B)
            assert (inv * A) % B == 1 and inv.degree() < db
    # a common factor: no inverse
    C = F.poly(rand_poly(rng, p, 3))
    A, B = C * F.poly(rand_poly(rng, p, 4)), C * F.poly(rand_poly(rng, p, 5))
    with pytest.raises(ZeroDivisionError):
        A.inverse_mod(B)
    # a zero operand
    g, s, t = F.poly(0).xgcd(B)
    assert g == B.monic() and s == 0 and t * B == g


@pytest.mark.parametrize("p", PRIMES)
def test_powers_modulo(p, rng):
    F = zpoly.Field(p)
    m = rand_poly(rng, p, rng.randrange(1, 20))
    M = F.poly(m)
    for e in [0, 1, 2, 3, 1000003, p - 1, 2**62 + 12345, 2**200 + 7]:
        a = rand_poly(rng, p, rng.randrange(0, 30))
        assert pow(F.poly(a), e, M).coeffs() == ref.pow_mod(a, e, m, p)
    a = rand_poly(rng, p, 3)
    A = F.poly(a)
    if A.gcd(M) == 1 and M.degree() > 0:
        assert (pow(A, -5, M) * pow(A, 5, M)) % M == 1


@pytest.mark.parametrize("p", PRIMES)
def test_evaluation_derivative_shift(p, rng):
    F = zpoly.Field(p)
    for d in [-1, 0, 1, 17, 60]:
        a = rand_poly(rng, p, d)
        A = F.poly(a)
        xs = [rng.randrange(p) for _ in range(5)]
        assert [A(x) for x in xs] == [ref.evaluate(a, x, p) for x in xs]
        assert A.multipoint_evaluate(np.array(xs, dtype=np.int64)) == [ref.evaluate(a, x, p) for x in xs]
        assert A.multipoint_evaluate(xs) == [A(x) for x in xs] and A(F(xs[0])) == A(xs[0])
        assert A.derivative().coeffs() == ref.derivative(a, p)
        alpha = rng.randrange(p)
        assert A.taylor_shift(alpha).coeffs() == ref.shift(a, alpha, p)
        assert A(F.x + alpha) == A.taylor_shift(alpha)


@pytest.mark.parametrize("p", PRIMES)
def test_roots_with_multiplicities(p, rng):
    F = zpoly.Field(p)
    k = min(p, 6)
    rts = rng.sample(range(p), k) if p < 100 else [rng.randrange(p) for _ in range(k)]
    mults = [rng.randrange(1, 4) for _ in rts]
    f = F.poly(1)
    for r, m in zip(rts, mults):
        f *= (F.x - r) ** m
    if p > 3:  # a factor without roots: x^2 - n for a non-residue n
        n = next(v for v in range(2, p) if pow(v, (p - 1) // 2, p) == p - 1)
        f *= F.x ** 2 - n
    f *= rng.randrange(1, p)
    want = sorted({r: 0 for r in rts}.keys())
    mult = {}
    for r, m in zip(rts, mults):
        mult[r] = mult.get(r, 0) + m
    assert f.roots() == [(r, mult[r]) for r in want]
    assert f.roots(multiplicities=False) == want
    assert F.from_roots(rts) == functools.reduce(lambda u, v: u * v, [F.x - r for r in rts])


def test_roots_match_the_library_routine(lib, rng, c_output):
    """The silent steps of Poly.roots give the same roots in the same order as polroots64s."""
    for p in [3, 7, 2**31 - 1, 1125899906842679, 2**63 - 25]:
        F = zpoly.Field(p)
        f = F.from_roots([rng.randrange(p) for _ in range(12)]) * F.poly(rand_poly(rng, p, 5))
        d = f.degree()
        got = []

        def call():
            a, roots, W = f.numpy(), np.zeros(d, dtype=np.int64), np.zeros(3 * d, dtype=np.int64)
            got.append(roots[: lib.polroots64s(a, d, roots, W, p)].tolist())
        out = c_output(call)
        assert out.startswith("roots: deg(f)=%d\n" % d)
        assert sorted(got[0]) == f.roots(multiplicities=False)


@pytest.mark.parametrize("p", [7, 2**31 - 1, 1125899906842597, 2**63 - 25])
def test_berlekamp_massey(p, rng):
    F = zpoly.Field(p)
    for d in [1, 2, 5, 20]:
        while True:
            rec = [rng.randrange(p) for _ in range(d)]
            s = [rng.randrange(p) for _ in range(d)]
            for i in range(d, 2 * d + 4):
                s.append(-sum(rec[j] * s[i - d + j] for j in range(d)) % p)
            if s[-1]:
                break
        L = zpoly.berlekamp_massey(s, p)
        assert L.coeffs() == ref.berlekamp_massey(s, p)
        c = [int(v) for v in L.coeffs()]
        e = L.degree()
        assert all(sum(c[j] * s[i + j] for j in range(e + 1)) % p == 0 for i in range(len(s) - e))
    fib = F.berlekamp_massey([0, 1, 1, 2, 3, 5])
    assert fib == F.poly([-1, -1, 1])
    assert F.minpoly([0, 0, 0, 0]) == 1


@pytest.mark.parametrize("p", PRIMES)
def test_bivariate(p, rng):
    F = zpoly.Field(p)
    for (ax, ay), (bx, by) in [((0, 0), (3, 2)), ((2, 3), (4, 1)), ((7, 5), (6, 8)), ((1, 0), (0, 1))]:
        a = [rand_poly(rng, p, ax) for _ in range(ay + 1)]
        b = [rand_poly(rng, p, bx) for _ in range(by + 1)]
        A, B = F.poly2(a), F.poly2(b)
        want = F.poly2(ref.bivar_mul(a, b, p))
        assert A * B == want
        x, y = rng.randrange(p), rng.randrange(p)
        assert (A * B)(x, y) == A(x, y) * B(x, y)
        assert (A + B)(x, y) == A(x, y) + B(x, y)
        assert (A - B)(x, y) == A(x, y) - B(x, y)
        alpha = rng.randrange(p)
        S = A.shift_y(alpha)
        assert S(x, y) == A(x, (y + alpha) % p)
        assert S.unshift_y(alpha) == A
        assert A.shift_x(alpha)(x, y) == A((x + alpha) % p, y)
    assert F.poly2(0) * F.poly2("x*y") == 0


def test_printing_as_python_flint_and_the_library(lib, rng, c_output):
    """str and repr print as python-flint does; the library's printed form and both of ours read
    back; .repr() is the constructor form."""
    F7 = zpoly.Field(7)
    for c, want in [([], "0"), ([5], "5"), ([0, 1], "x"), ([1, 2, 3], "3*x^2 + 2*x + 1"),
                    ([0, 2, 0, 1], "x^3 + 2*x"), ([6, 0, 1, 0, 0, 1], "x^5 + x^2 + 6")]:
        f = F7.poly(c)
        assert str(f) == repr(f) == want
        assert f.repr() == "zpoly.Poly(%r, 7)" % c
    for rows, want in [([[3]], "3"), ([[0, 1], [1]], "x + y"), ([[1, 2], [0, 0, 4]], "4*x^2*y + 2*x + 1"),
                       ([[0], [0, 1], [0, 0, 1]], "x^2*y^2 + x*y")]:
        g = F7.poly2(rows)
        assert str(g) == repr(g) == want
    assert str(F7(10)) == repr(F7(10)) == "3" and F7(10).repr() == "zpoly.Residue(3, 7)"
    p = 2**63 - 25
    F = zpoly.Field(p)
    for c in [[], [5], [0, 2, 0, 1], rand_poly(rng, p, 9)]:
        f = F.poly(c)
        a = f.numpy() if c else np.zeros(1, dtype=np.int64)
        printed = c_output(lambda: lib.polprint64s(a, f.degree()))
        assert printed.endswith(";\n") and F.poly(printed) == f
        assert F.poly(str(f)) == f and eval(f.repr(), {"zpoly": zpoly}) == f
        assert [eval(v.repr(), {"zpoly": zpoly}) for v in f] == list(f)
    for rows in [[[3]], [[1, 2], [0, 0, 4]], [[rng.randrange(p) for _ in range(3)] for _ in range(3)]]:
        g = F.poly2(rows)
        dx, dy = g.degrees()
        out = c_output(lambda: lib.polprintbivar64s(g.numpy().reshape(-1), dx, dy, b"x", b"y"))
        assert F.poly2(out) == g
        assert F.poly2(str(g)) == g and eval(g.repr(), {"zpoly": zpoly}) == g


def test_construction():
    F = zpoly.Field(7)
    f = F.poly([1, 0, 3])
    assert F.poly("3*x^2 + 1") == F.poly("3x**2+1") == F.poly("1 + 3*x^2") == f
    assert F.poly("1*x^2+2*x^1+0;") == F.poly([0, 2, 1])
    assert F.poly("-x + 8") == F.poly([1, 6])
    assert F.poly(np.array([1, 0, 3, 0], dtype=np.int64)) == f
    assert F.poly(np.array([8, -7, 10], dtype=np.int32)) == f
    assert F.poly(np.array([2**64 - 1], dtype=np.uint64)) == (2**64 - 1) % 7
    assert zpoly.Poly([1, 0, 3], 7) == zpoly.Poly(f, F) == f
    assert F.poly([]).is_zero() and F.poly([0, 0]).degree() == -1
    assert f.coeffs() == [1, 0, 3] and f[2] == 3 and f[10] == 0 and len(f) == 3
    assert f.numpy().dtype == np.int64 and f.modulus() == 7 and f.leading_coefficient() == 3
    assert F.x.is_gen() and F.poly(1).is_one() and f.monic() == F.poly([5, 0, 1])
    assert f.reverse() == F.poly([3, 0, 1]) and {f: 1}[F.poly([1, 0, 3])] == 1
    assert zpoly.Field(7) is F and zpoly.GF(7) == F



@pytest.mark.parametrize("p", PRIMES)
def test_layer_matches_other_c_routines(p, lib, rng):
    """The products and divisions of the layer against the library's reciprocal forms and its
    multiplication modulo a polynomial, called directly."""
    F = zpoly.Field(p)
    for da, db in [(0, 0), (5, 3), (40, 17), (100, 100)]:
        A, B = F.poly(rand_poly(rng, p, da)), F.poly(rand_poly(rng, p, db))
        C = np.zeros(da + db + 1, dtype=np.int64)
        d = lib.polmulrec64s(A.numpy(), B.numpy(), C, da, db, p)
        assert zpoly.Poly(C[: d + 1], F) == A * B
        N = (A * B + A).numpy()
        dr = lib.poldivrec64s(N, B.numpy(), len(N) - 1, db, p)
        q, r = divmod(A * B + A, B)
        assert zpoly.Poly(N[db:], F) == q and zpoly.Poly(N[: dr + 1], F) == r
        assert lib.dotprod64s(A.numpy(), A.numpy(), da + 1, p) == sum(int(c) ** 2 for c in A.coeffs()) % p
        g = A.gcd(B)
        dg = lib.polgcd64s(A.numpy(), B.numpy(), da, db, p)
        assert dg == g.degree()
