"""Polynomials over Z_p on numpy int64 arrays, computed by libzpoly.

Every argument is checked here before any C call, so that a bad input raises an ordinary Python
exception instead of reaching a routine that would end the process."""

import numbers
import re

import numpy as np

from . import _loader

MAX_PRIME = 1 << 63            # p must lie below this
MAX_DEGREE = (1 << 31) - 2     # degrees are C ints, and room d + 2 must stay countable
_I64 = np.int64


class NotInvertibleError(ZeroDivisionError, ValueError):
    """An inverse that does not exist (raised as ZeroDivisionError, also a ValueError)."""


def _is_prime(n):
    if n < 2:
        return False
    small = (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37)
    for q in small:
        if n % q == 0:
            return n == q
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    for a in small:  # deterministic for n < 3.3 * 10^24
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def _integer(x, what="coefficient"):
    """x as a Python int; ValueError for anything that is not an integer."""
    if isinstance(x, (bool, np.bool_)):
        return int(x)
    if isinstance(x, numbers.Integral):
        return int(x)
    raise ValueError("non-integer %s: %r" % (what, x))


def _check_degree(d):
    if d > MAX_DEGREE:
        raise ValueError("degree %d is too large (at most %d)" % (d, MAX_DEGREE))


def _trim(a):
    """The shortest prefix of a that holds all its non-zero entries."""
    nz = np.flatnonzero(a)
    return a[: nz[-1] + 1] if len(nz) else a[:0]


_fields = {}


class Field:
    """The prime field Z_p for a prime 2 <= p < 2^63, and the polynomials over it.

    >>> F = Field(7)
    >>> f = F.poly("3*x^2 + 1"); f * f
    zpoly.Poly('2*x^4+6*x^2+1', 7)
    """

    def __new__(cls, p, lib=None):
        if isinstance(p, Field):
            return p
        if isinstance(p, (bool, np.bool_)) or not isinstance(p, numbers.Integral):
            raise ValueError("the modulus must be an integer, got %r" % (p,))
        p = int(p)
        if not 2 <= p < MAX_PRIME:
            raise ValueError("the modulus must satisfy 2 <= p < 2^63, got %d" % p)
        if not _is_prime(p):
            raise ValueError("the modulus must be prime, got %d" % p)
        lib = lib if lib is not None else _loader.load()
        key = (p, id(lib))
        if key not in _fields:
            self = super().__new__(cls)
            self.p, self.lib = p, lib
            self.R = lib.recip1(p)
            _fields[key] = self
        return _fields[key]

    def __repr__(self):
        return "zpoly.Field(%d)" % self.p

    def __eq__(self, other):
        return isinstance(other, Field) and other.p == self.p

    def __hash__(self):
        return hash(("zpoly.Field", self.p))

    def __reduce__(self):
        return (Field, (self.p,))

    # ---- residues -------------------------------------------------------------------------
    def __call__(self, x):
        """The residue of the integer x in [0, p)."""
        return _integer(x, "value") % self.p

    def inverse(self, a):
        """a^-1 mod p; ZeroDivisionError for a = 0 mod p."""
        a = self(a)
        if a == 0:
            raise ZeroDivisionError("0 has no inverse modulo %d" % self.p)
        return int(self.lib.modinv64s(a, self.p))

    def residues(self, values):
        """A numpy int64 array of the residues of an iterable of integers (or an integer array)."""
        p = self.p
        if isinstance(values, (str, bytes)):
            raise ValueError("expected integers, got a string")
        if isinstance(values, np.ndarray):
            if values.ndim != 1:
                raise ValueError("expected a one-dimensional array, got shape %s" % (values.shape,))
            if values.dtype.kind in "iub":
                if values.dtype.kind == "u" and values.dtype.itemsize == 8:
                    return (values % np.uint64(p)).astype(_I64)
                return np.mod(values.astype(_I64), _I64(p)).astype(_I64)
            values = values.tolist() if values.dtype != object else list(values)
        try:
            items = list(values)
        except TypeError:
            raise ValueError("expected a sequence of integers, got %r" % (values,)) from None
        return np.array([_integer(v) % p for v in items], dtype=_I64)

    # ---- polynomials ----------------------------------------------------------------------
    def poly(self, value=()):
        """A polynomial over this field from a list or array of coefficients (lowest first), an
        integer, a string such as "3*x^2 + 1", or a Poly of the same field."""
        return Poly(value, self)

    @property
    def x(self):
        """The polynomial x."""
        return Poly._new(self, np.array([0, 1], dtype=_I64))

    def gen(self):
        return self.x

    def from_roots(self, roots):
        """(x - r_0)(x - r_1)...(x - r_(k-1)) by polLambda64s."""
        r = self.residues(roots)
        k = len(r)
        _check_degree(k)
        L = np.zeros(k + 1, dtype=_I64)
        W = np.zeros(max(k, 1), dtype=_I64)
        self.lib.polLambda64s(r, k, L, W, self.p)
        return Poly._new(self, L)

    def berlekamp_massey(self, sequence):
        """The monic minimal polynomial of a linearly recurrent sequence from its first terms
        (BerlekampMassey64s): L = x^d + l_(d-1) x^(d-1) + ... + l_0 with
        l_0 a[i] + ... + l_(d-1) a[i+d-1] + a[i+d] = 0. Trailing zero terms are dropped, and of
        an odd number of significant terms the last is ignored. An all-zero sequence gives 1;
        an empty sequence, or a single significant term, raises ValueError."""
        a = self.residues(sequence)
        N = len(a)
        if N == 0:
            raise ValueError("empty sequence")
        if N > MAX_DEGREE:
            raise ValueError("sequence too long")
        n = N // 2
        L = np.zeros(n + 1, dtype=_I64)
        W = np.zeros(6 * n + 3, dtype=_I64)
        d = self.lib.BerlekampMassey64s(a, N, L, W, self.p)
        if d < 0:
            if not a.any():
                return Poly._new(self, np.array([1], dtype=_I64))
            raise ValueError("too few terms: need at least two significant ones")
        return Poly._new(self, L[: d + 1])

    minpoly = berlekamp_massey

    def poly2(self, value=()):
        """A bivariate polynomial over this field (see Poly2)."""
        return Poly2(value, self)


def _field_of(mod):
    if isinstance(mod, Field):
        return mod
    if mod is None:
        raise TypeError("a modulus (a prime or a zpoly.Field) is required")
    return Field(mod)


# ---- strings ----------------------------------------------------------------------------
_TERM = re.compile(r"^(\d+)?\s*\*?\s*((?:[A-Za-z_]\w*\s*(?:(?:\^|\*\*)\s*\d+)?\s*\*?\s*)*)$")
_FACTOR = re.compile(r"([A-Za-z_]\w*)\s*(?:(?:\^|\*\*)\s*(\d+))?")


def _parse_terms(text, nvars):
    """[(coefficient, (exponents...)), ...] of a sum of terms like 3*x^2*y - 5*x + 1 (the library's
    notation 3*x^2+1; is read too). Variables are named by their first appearance."""
    if not isinstance(text, str):
        raise ValueError("expected a string")
    s = text.strip()
    if s.endswith(";"):
        s = s[:-1]
    if not s.strip():
        raise ValueError("empty polynomial string")
    names, terms = [], []
    pieces = re.findall(r"([+-]?)([^+-]*)", s.replace(" ", ""))
    pieces = [(sign, body) for sign, body in pieces if sign or body]
    for i, (sign, body) in enumerate(pieces):
        if not body or (i > 0 and not sign):
            raise ValueError("cannot read %r as a polynomial" % text)
        m = _TERM.match(body)
        if not m or (m.group(1) is None and not m.group(2)):
            raise ValueError("cannot read the term %r of %r (integer coefficients only)" % (body, text))
        coef = int(m.group(1)) if m.group(1) is not None else 1
        exps = [0] * nvars
        for name, e in _FACTOR.findall(m.group(2) or ""):
            if name not in names:
                if len(names) == nvars:
                    raise ValueError("too many variables in %r" % text)
                names.append(name)
            exps[names.index(name)] += int(e) if e else 1
        terms.append((-coef if sign == "-" else coef, tuple(exps)))
    return terms


# ---- univariate -------------------------------------------------------------------------
class Poly:
    """A polynomial over Z_p, coefficients c[0..d] in a numpy int64 array (c[i] of x^i).

    Poly(value, p): value is a list or one-dimensional array of integers (lowest degree first),
    an integer, a string such as "3*x^2 + 1", or a Poly over the same field; p is a prime or a
    Field. Polynomials are immutable; operations with integers read them as constants, and
    operations between two fields raise TypeError."""

    __slots__ = ("_c", "_F")

    def __init__(self, value=(), mod=None):
        F = _field_of(mod)
        if isinstance(value, Poly):
            if value._F != F:
                raise TypeError("polynomial over Z_%d given for Z_%d" % (value._F.p, F.p))
            c = value._c
        elif isinstance(value, str):
            terms = _parse_terms(value, 1)
            deg = max(e[0] for _, e in terms)
            _check_degree(deg)
            acc = [0] * (deg + 1)
            for coef, (e,) in terms:
                acc[e] += coef
            c = np.array([v % F.p for v in acc], dtype=_I64)
        elif isinstance(value, (numbers.Integral, np.bool_)) and not isinstance(value, np.ndarray):
            c = np.array([_integer(value) % F.p], dtype=_I64)
        else:
            c = F.residues(value)
        _check_degree(len(c) - 1)
        self._F = F
        self._c = _trim(c).copy()
        self._c.setflags(write=False)

    @classmethod
    def _new(cls, F, c):
        """From residues already in [0, p) (trimmed here); takes ownership of c."""
        self = object.__new__(cls)
        self._F = F
        self._c = _trim(c)
        self._c.setflags(write=False)
        return self

    # ---- access -------------------------------------------------------------------------
    @property
    def field(self):
        return self._F

    def modulus(self):
        return self._F.p

    def degree(self):
        """The degree; -1 for the zero polynomial."""
        return len(self._c) - 1

    def coeffs(self):
        """The coefficients as Python ints, lowest degree first ([] for zero)."""
        return [int(v) for v in self._c]

    def numpy(self):
        """A copy of the coefficient array (numpy int64, lowest degree first)."""
        return self._c.copy()

    def __array__(self, dtype=None, copy=None):
        return self._c.astype(dtype) if dtype is not None else self._c.copy()

    def __len__(self):
        return len(self._c)

    def __getitem__(self, i):
        i = _integer(i, "index")
        return int(self._c[i]) if 0 <= i < len(self._c) else 0

    def leading_coefficient(self):
        return int(self._c[-1]) if len(self._c) else 0

    def is_zero(self):
        return len(self._c) == 0

    def is_one(self):
        return len(self._c) == 1 and self._c[0] == 1

    def is_gen(self):
        return len(self._c) == 2 and self._c[0] == 0 and self._c[1] == 1

    def __bool__(self):
        return len(self._c) > 0

    def __eq__(self, other):
        try:
            other = self._coerce(other)
        except (TypeError, ValueError):
            return NotImplemented
        return np.array_equal(self._c, other._c)

    def __ne__(self, other):
        eq = self.__eq__(other)
        return eq if eq is NotImplemented else not eq

    def __hash__(self):
        return hash((self._F.p, self._c.tobytes()))

    def __str__(self):
        """The library's notation (as polprint64s prints it, without the final ';')."""
        c = self._c
        if len(c) == 0:
            return "0"
        terms = ["%d*x^%d+" % (c[i], i) for i in range(len(c) - 1, 0, -1) if c[i]]
        return "".join(terms) + "%d" % c[0]

    def __repr__(self):
        return "zpoly.Poly(%r, %d)" % (str(self), self._F.p)

    def __reduce__(self):
        return (Poly, (self.coeffs(), self._F.p))

    # ---- helpers ------------------------------------------------------------------------
    def _coerce(self, other):
        if isinstance(other, Poly):
            if other._F != self._F:
                raise TypeError("polynomials over different fields: Z_%d and Z_%d" % (self._F.p, other._F.p))
            return other
        if isinstance(other, (numbers.Integral, np.integer, np.bool_)):
            return Poly._new(self._F, np.array([int(other) % self._F.p], dtype=_I64))
        raise TypeError("cannot combine a zpoly.Poly with %s" % type(other).__name__)

    def _room(self, n):
        """A zeroed int64 array of n words whose first entries are the coefficients."""
        a = np.zeros(max(n, 1), dtype=_I64)
        a[: len(self._c)] = self._c
        return a

    # ---- arithmetic ---------------------------------------------------------------------
    def __pos__(self):
        return self

    def __neg__(self):
        F = self._F
        a = self._room(len(self._c))
        if len(self._c):
            F.lib.polscamul64s(F.p - 1, a, self.degree(), F.p)
        return Poly._new(F, a[: len(self._c)])

    def _addsub(self, other, subtract):
        other = self._coerce(other)
        F, dA, dB = self._F, self.degree(), other.degree()
        if dB < 0:
            return self
        if dA < 0:
            return -other if subtract else other
        C = np.zeros(max(dA, dB) + 1, dtype=_I64)
        fn = F.lib.polsub64s if subtract else F.lib.poladd64s
        d = fn(self._c, other._c, C, dA, dB, F.p)
        return Poly._new(F, C[: d + 1])

    def __add__(self, other):
        try:
            return self._addsub(other, False)
        except TypeError:
            if isinstance(other, Poly):
                raise
            return NotImplemented

    def __radd__(self, other):
        return self.__add__(other)

    def __sub__(self, other):
        try:
            return self._addsub(other, True)
        except TypeError:
            if isinstance(other, Poly):
                raise
            return NotImplemented

    def __rsub__(self, other):
        return (-self).__add__(other)

    def __mul__(self, other):
        try:
            other = self._coerce(other)
        except TypeError:
            if isinstance(other, Poly):
                raise
            return NotImplemented
        F, dA, dB = self._F, self.degree(), other.degree()
        if dA < 0 or dB < 0:
            return Poly._new(F, np.zeros(0, dtype=_I64))
        if dB == 0 or dA == 0:
            s, a = (int(other._c[0]), self) if dB == 0 else (int(self._c[0]), other)
            out = a._room(len(a._c))
            F.lib.polscamul64s(s, out, a.degree(), F.p)
            return Poly._new(F, out)
        _check_degree(dA + dB)
        C = np.zeros(dA + dB + 1, dtype=_I64)
        if self is other:
            d = F.lib.polsqr64s(self._c, C, dA, F.p)
        else:
            d = F.lib.polmul64s(self._c, other._c, C, dA, dB, F.p)
        return Poly._new(F, C[: d + 1])

    def __rmul__(self, other):
        return self.__mul__(other)

    def __divmod__(self, other):
        try:
            B = self._coerce(other)
        except TypeError:
            if isinstance(other, Poly):
                raise
            return NotImplemented
        F, dA, dB = self._F, self.degree(), B.degree()
        if dB < 0:
            raise ZeroDivisionError("polynomial division by zero")
        if dA < dB:
            return Poly._new(F, np.zeros(0, dtype=_I64)), self
        A = self._c.copy()
        dR = F.lib.poldiv64s(A, B._c, dA, dB, F.p)
        return Poly._new(F, A[dB:].copy()), Poly._new(F, A[: dR + 1].copy())

    def __rdivmod__(self, other):
        return divmod(self._coerce(other), self)

    def __floordiv__(self, other):
        r = self.__divmod__(other)
        return r if r is NotImplemented else r[0]

    def __rfloordiv__(self, other):
        return divmod(self._coerce(other), self)[0]

    def __mod__(self, other):
        r = self.__divmod__(other)
        return r if r is NotImplemented else r[1]

    def __rmod__(self, other):
        return divmod(self._coerce(other), self)[1]

    def __truediv__(self, other):
        """Division by a non-zero constant, or exact division by a polynomial (ValueError if it
        leaves a remainder)."""
        other = self._coerce(other)
        q, r = divmod(self, other)
        if r:
            raise ValueError("the division is not exact")
        return q

    def __pow__(self, e, mod=None):
        if mod is not None:
            return self.pow_mod(e, mod)
        if isinstance(e, (bool, np.bool_)) or not isinstance(e, numbers.Integral):
            raise TypeError("the exponent must be an integer")
        e = int(e)
        if e < 0:
            raise ValueError("negative exponent (use pow(f, e, m) for powers modulo m)")
        F, d = self._F, self.degree()
        if e == 0:
            return Poly._new(F, np.array([1], dtype=_I64))
        if d <= 0:
            if d < 0:
                return self
            c = int(self._c[0])
            return Poly._new(F, np.array([pow(c, e, F.p)], dtype=_I64))
        if d * e > MAX_DEGREE:
            raise ValueError("the power would have degree %d (at most %d)" % (d * e, MAX_DEGREE))
        result, base = None, self
        while True:
            if e & 1:
                result = base if result is None else result * base
            e >>= 1
            if not e:
                return result
            base = base * base

    def __rpow__(self, other):
        return NotImplemented

    # ---- modular arithmetic -------------------------------------------------------------
    def _modulus_poly(self, m):
        m = self._coerce(m)
        if m.is_zero():
            raise ZeroDivisionError("modulus is the zero polynomial")
        return m

    def mul_mod(self, other, m):
        """self * other mod m (mulmod64s)."""
        other, M = self._coerce(other), self._modulus_poly(m)
        F, dM = self._F, M.degree()
        A, B = self % M, other % M
        if dM == 0 or A.is_zero() or B.is_zero():
            return Poly._new(F, np.zeros(0, dtype=_I64))
        dA, dB = A.degree(), B.degree()
        T = np.zeros(dA + dB + 1, dtype=_I64)
        C = np.zeros(max(dM, 1), dtype=_I64)
        d = F.lib.mulmod64s(A._c, B._c, M._c, dA, dB, dM, T, C, -1, 0, F.p)
        return Poly._new(F, C[: d + 1])

    def pow_mod(self, e, m):
        """self^e mod m (polpowmod64s). A negative e takes the inverse modulo m first
        (NotInvertibleError if there is none); any size of e is allowed."""
        if isinstance(e, (bool, np.bool_)) or not isinstance(e, numbers.Integral):
            raise TypeError("the exponent must be an integer")
        e, M = int(e), self._modulus_poly(m)
        F, dM = self._F, M.degree()
        if dM == 0:
            return Poly._new(F, np.zeros(0, dtype=_I64))
        base = self % M
        if e < 0:
            base, e = base.inverse_mod(M), -e
        if e == 0:
            return Poly._new(F, np.array([1], dtype=_I64))
        if base.is_zero():
            return base
        # the library takes 63-bit exponents: a larger one is taken in 62-bit digits, top first
        digits = []
        while e:
            digits.append(e & ((1 << 62) - 1))
            e >>= 62
        result = None
        for digit in reversed(digits):
            if result is not None:
                result = result._powmod_small(1 << 62, M)
                if digit:
                    result = result.mul_mod(base._powmod_small(digit, M), M)
            else:
                result = base._powmod_small(digit, M)
        return result

    def _powmod_small(self, n, M):
        """self^n mod M for 0 < n < 2^63, self already reduced modulo M (deg M >= 1)."""
        F, dM = self._F, M.degree()
        if self.is_zero():
            return self
        A = self._room(len(self._c))
        C = np.zeros(max(dM, 1), dtype=_I64)
        W = np.zeros(max(2 * dM - 1, 1), dtype=_I64)
        d = F.lib.polpowmod64s(A, n, M._c, self.degree(), dM, C, W, F.p)
        return Poly._new(F, C[: d + 1].copy())

    def gcd(self, other):
        """The monic greatest common divisor (polgcd64s); gcd(0, 0) = 0."""
        other = self._coerce(other)
        F = self._F
        if self.is_zero() or other.is_zero():
            g = other if self.is_zero() else self
            return g.monic() if g else g
        A, B = self._c.copy(), other._c.copy()
        d = F.lib.polgcd64s(A, B, self.degree(), other.degree(), F.p)
        return Poly._new(F, A[: d + 1].copy())

    def xgcd(self, other):
        """(g, s, t) with g = s*self + t*other the monic gcd (polgcdext64s); (0, 0, 0) for two
        zeros."""
        other = self._coerce(other)
        F = self._F
        zero = Poly._new(F, np.zeros(0, dtype=_I64))
        if self.is_zero() and other.is_zero():
            return zero, zero, zero
        if self.is_zero() or other.is_zero():
            g = other if self.is_zero() else self
            inv = Poly._new(F, np.array([F.inverse(g.leading_coefficient())], dtype=_I64))
            return (g.monic(), zero, inv) if self.is_zero() else (g.monic(), inv, zero)
        dA, dB = self.degree(), other.degree()
        n = max(dA, dB) + 1
        A, B = self._c.copy(), other._c.copy()
        G, S, T = (np.zeros(n, dtype=_I64) for _ in range(3))
        W = np.zeros(2 * n, dtype=_I64)
        dG, dS, dT = (np.zeros(1, dtype=np.int32) for _ in range(3))
        F.lib.polgcdext64s(A, B, dA, dB, G, S, T, dG, dS, dT, W, F.p)
        return (Poly._new(F, G[: dG[0] + 1]), Poly._new(F, S[: dS[0] + 1]), Poly._new(F, T[: dT[0] + 1]))

    def inverse_mod(self, m):
        """s with s*self = 1 mod m (polmodinv64s); NotInvertibleError (a ZeroDivisionError) when
        gcd(self, m) != 1, ValueError for a constant modulus."""
        M = self._modulus_poly(m)
        F, dM = self._F, M.degree()
        if dM == 0:
            raise ValueError("the modulus must have positive degree")
        A = self % M
        if A.is_zero():
            raise NotInvertibleError("not invertible modulo the given polynomial: it is 0 there")
        dA = A.degree()
        G, S = np.zeros(dM + 1, dtype=_I64), np.zeros(dM + 1, dtype=_I64)
        W = np.zeros(dA + 2 * dM + 3, dtype=_I64)
        d = F.lib.polmodinv64s(A._c, M._c, dA, dM, G, S, W, F.p)
        if d < 0:
            raise NotInvertibleError("not invertible modulo the given polynomial: gcd of degree %d" % -d)
        return Poly._new(F, S[: d + 1])

    # ---- other operations ---------------------------------------------------------------
    def monic(self):
        """self divided by its leading coefficient (monic64s); ZeroDivisionError for zero."""
        if self.is_zero():
            raise ZeroDivisionError("the zero polynomial has no leading coefficient")
        F = self._F
        a = self._c.copy()
        F.lib.monic64s(a, self.degree(), F.p)
        return Poly._new(F, a)

    def derivative(self):
        """The formal derivative (poldiff64s)."""
        F, d = self._F, self.degree()
        if d <= 0:
            return Poly._new(F, np.zeros(0, dtype=_I64))
        B = np.zeros(d, dtype=_I64)
        e = F.lib.poldiff64s(self._c, d, B, F.p)
        return Poly._new(F, B[: e + 1])

    def reverse(self, length=None):
        """The coefficients reversed (polrev64s), over length = degree + 1 entries by default."""
        n = len(self._c) if length is None else _integer(length, "length")
        if n < 0:
            raise ValueError("negative length")
        _check_degree(n - 1)
        a = np.zeros(max(n, 1), dtype=_I64)
        k = min(n, len(self._c))
        a[:k] = self._c[:k]
        if n > 0:
            self._F.lib.polrev64s(a, n - 1)
        return Poly._new(self._F, a[:n])

    def taylor_shift(self, alpha):
        """self(x + alpha) (TaylorShift2)."""
        F = self._F
        a = self._c.copy()
        if len(a) > 1:
            F.lib.TaylorShift2(a, len(a) - 1, F(alpha), F.p)
        return Poly._new(F, a)

    def __call__(self, x):
        """The value at an integer (poleval64s), the values at an array of integers, or the
        composition with a polynomial."""
        F = self._F
        if isinstance(x, Poly):
            x = self._coerce(x)
            acc = Poly._new(F, np.zeros(0, dtype=_I64))
            for c in reversed(self._c):
                acc = acc * x + int(c)
            return acc
        if isinstance(x, (numbers.Integral, np.integer, np.bool_)):
            return int(F.lib.poleval64s(self._c, self.degree(), F(x), F.p))
        xs = F.residues(x)
        return np.array([F.lib.poleval64s(self._c, self.degree(), int(v), F.p) for v in xs], dtype=_I64)

    def roots(self, multiplicities=True):
        """The roots in Z_p: a list of (root, multiplicity) sorted by root, or with
        multiplicities=False the sorted list of distinct roots. ValueError for the zero
        polynomial. The distinct roots come from the library's steps of polroots64s (power
        x^(p-1) mod f, gcd, random splitting by polsplit64s), run here without its timing lines;
        like polroots64s this resets and advances the library's generator (seed, mult)."""
        if self.is_zero():
            raise ValueError("every element is a root of the zero polynomial")
        F, p = self._F, self._F.p
        c = self._c
        found = []
        nz = int(np.flatnonzero(c)[0])
        if nz > 0:
            found.append(0)
            c = c[nz:]
        d = len(c) - 1
        if d > 0:
            f = c.copy()
            if f[d] != 1:
                F.lib.monic64s(f, d, p)
            W = np.zeros(3 * d, dtype=_I64)
            X = np.array([0, 1], dtype=_I64)
            b = F.lib.polpowmod64s(X, p - 1, f, 1, d, W, W[d:], p)
            if b == 0 and W[0] == 1:
                g = d
            else:
                W[0] = (int(W[0]) - 1) % p
                g = F.lib.polgcd64s(f, W, d, b, p)
            if g > 0:
                F.lib.seed, F.lib.mult = 1, 0x5851F42D4C957F2B
                out = np.zeros(g, dtype=_I64)
                F.lib.polsplit64s(f, g, out, W, p)
                found.extend(int(v) for v in out)
        found.sort()
        if not multiplicities:
            return found
        result = []
        for r in found:
            result.append((r, self._multiplicity(r)))
        return result

    def _multiplicity(self, r):
        F = self._F
        a, d, m = self._c.copy(), self.degree(), 0
        while d >= 1:
            q = np.zeros(d + 1, dtype=_I64)  # the routine's room: d + 1 words
            if F.lib.poldiv164s(a, d, r, q, F.p, F.R) != 0:  # divides by x - r, returns a(r)
                break
            a, d, m = q[:d], d - 1, m + 1
        return m

    def bivariate(self):
        """This polynomial as a Poly2 in x."""
        return Poly2._new(self._F, self._c.reshape(1, -1).copy())


# ---- bivariate ----------------------------------------------------------------------------
def _trim2(a):
    rows = np.flatnonzero(a.any(axis=1)) if a.size else []
    cols = np.flatnonzero(a.any(axis=0)) if a.size else []
    if len(rows) == 0:
        return np.zeros((0, 0), dtype=_I64)
    return np.ascontiguousarray(a[: rows[-1] + 1, : cols[-1] + 1])


class Poly2:
    """A bivariate polynomial f(x, y) over Z_p as the library's bivariate dense array: a numpy
    int64 array of shape (dy + 1, dx + 1) whose entry [j, i] is the coefficient of x^i*y^j.

    Poly2(value, p): value is a nested list or two-dimensional integer array in that layout, a
    string such as "2*x*y^2 + x + 1", an integer, a Poly (a polynomial in x), or a Poly2."""

    __slots__ = ("_a", "_F")

    def __init__(self, value=(), mod=None):
        F = _field_of(mod)
        if isinstance(value, Poly2):
            if value._F != F:
                raise TypeError("polynomial over Z_%d given for Z_%d" % (value._F.p, F.p))
            a = value._a
        elif isinstance(value, Poly):
            a = Poly(value, F)._c.reshape(1, -1)
        elif isinstance(value, str):
            terms = _parse_terms(value, 2)
            dx = max(e[0] for _, e in terms)
            dy = max(e[1] for _, e in terms)
            _check_degree(dx)
            _check_degree(dy)
            acc = {}
            for coef, e in terms:
                acc[e] = acc.get(e, 0) + coef
            a = np.zeros((dy + 1, dx + 1), dtype=_I64)
            for (i, j), v in acc.items():
                a[j, i] = v % F.p
        elif isinstance(value, (numbers.Integral, np.bool_)) and not isinstance(value, np.ndarray):
            a = np.array([[_integer(value) % F.p]], dtype=_I64)
        else:
            rows = value if isinstance(value, np.ndarray) else list(value)
            if isinstance(rows, np.ndarray) and rows.ndim != 2:
                raise ValueError("expected a two-dimensional array, got shape %s" % (rows.shape,))
            rows = [F.residues(r) for r in rows]
            width = max((len(r) for r in rows), default=0)
            a = np.zeros((len(rows), width), dtype=_I64)
            for j, r in enumerate(rows):
                a[j, : len(r)] = r
        self._F = F
        self._a = _trim2(a).copy()
        self._a.setflags(write=False)

    @classmethod
    def _new(cls, F, a):
        self = object.__new__(cls)
        self._F = F
        self._a = _trim2(a)
        self._a.setflags(write=False)
        return self

    @property
    def field(self):
        return self._F

    def modulus(self):
        return self._F.p

    def degrees(self):
        """(dx, dy): the degrees in x and in y; (-1, -1) for zero."""
        return self._a.shape[1] - 1, self._a.shape[0] - 1

    def numpy(self):
        return self._a.copy()

    def coeffs(self):
        return self._a.tolist()

    def is_zero(self):
        return self._a.size == 0

    def __bool__(self):
        return not self.is_zero()

    def __getitem__(self, ij):
        i, j = (_integer(v, "index") for v in ij)
        a = self._a
        return int(a[j, i]) if 0 <= j < a.shape[0] and 0 <= i < a.shape[1] else 0

    def __eq__(self, other):
        try:
            other = self._coerce(other)
        except (TypeError, ValueError):
            return NotImplemented
        return np.array_equal(self._a, other._a)

    def __hash__(self):
        return hash((self._F.p, self._a.shape, self._a.tobytes()))

    def __str__(self):
        """The library's notation (as polprintbivar64s prints it with names x and y)."""
        a = self._a
        if a.size == 0:
            return "0"
        dy, dx = a.shape[0] - 1, a.shape[1] - 1
        out = []
        for j in range(dy, -1, -1):
            for i in range(dx, -1, -1):
                if (i or j) and a[j, i]:
                    out.append("%d*x^%d*y^%d+" % (a[j, i], i, j))
        return "".join(out) + "%d" % a[0, 0]

    def __repr__(self):
        return "zpoly.Poly2(%r, %d)" % (str(self), self._F.p)

    def _coerce(self, other):
        if isinstance(other, Poly2):
            if other._F != self._F:
                raise TypeError("polynomials over different fields: Z_%d and Z_%d" % (self._F.p, other._F.p))
            return other
        if isinstance(other, Poly):
            if other._F != self._F:
                raise TypeError("polynomials over different fields: Z_%d and Z_%d" % (self._F.p, other._F.p))
            return other.bivariate()
        if isinstance(other, (numbers.Integral, np.integer, np.bool_)):
            return Poly2._new(self._F, np.array([[int(other) % self._F.p]], dtype=_I64))
        raise TypeError("cannot combine a zpoly.Poly2 with %s" % type(other).__name__)

    def __neg__(self):
        F = self._F
        a = self._a.copy().reshape(-1)
        if a.size:
            F.lib.polscamul64s(F.p - 1, a, a.size - 1, F.p)
        return Poly2._new(F, a.reshape(self._a.shape))

    def __add__(self, other):
        try:
            other = self._coerce(other)
        except TypeError:
            if isinstance(other, (Poly, Poly2)):
                raise
            return NotImplemented
        if other.is_zero():
            return self
        if self.is_zero():
            return other
        F = self._F
        (dAx, dAy), (dBx, dBy) = self.degrees(), other.degrees()
        dRx, dRy = max(dAx, dBx), max(dAy, dBy)
        R = np.zeros((dRy + 1) * (dRx + 1), dtype=_I64)
        F.lib.poladdbivar64s(self._a.reshape(-1), other._a.reshape(-1), R, dAx, dAy, dBx, dBy, dRx, 0, F.p)
        return Poly2._new(F, R.reshape(dRy + 1, dRx + 1))

    __radd__ = __add__

    def __sub__(self, other):
        try:
            other = self._coerce(other)
        except TypeError:
            if isinstance(other, (Poly, Poly2)):
                raise
            return NotImplemented
        return self + (-other)

    def __rsub__(self, other):
        return (-self) + other

    def __mul__(self, other):
        """The product by evaluation and interpolation (polmulbivar64s) when p exceeds the
        x-degree of the product rounded up to even; for smaller p by one univariate product
        (polmul64s) of the arrays with rows spread to the product's x-width."""
        try:
            other = self._coerce(other)
        except TypeError:
            if isinstance(other, (Poly, Poly2)):
                raise
            return NotImplemented
        F = self._F
        if self.is_zero() or other.is_zero():
            return Poly2._new(F, np.zeros((0, 0), dtype=_I64))
        (dAx, dAy), (dBx, dBy) = self.degrees(), other.degrees()
        dRx, dRy = dAx + dBx, dAy + dBy
        _check_degree((dRx + 1) * (dRy + 1))
        N = dRx + (dRx & 1)
        if F.p > N:
            W = np.zeros((dRy + 1) * (N + 4) + (N + 1) * (N + 3) + max(2 * N + 6, (N + 1) * (N + 2) // 2 + 1),
                         dtype=_I64)
            R = np.zeros((dRy + 1) * (dRx + 1), dtype=_I64)
            F.lib.polmulbivar64s(self._a.reshape(-1), other._a.reshape(-1), R, dAx, dAy, dBx, dBy,
                                 dRx, dRy, F.p, W)
            return Poly2._new(F, R.reshape(dRy + 1, dRx + 1))
        w = dRx + 1  # Kronecker: x^i y^j -> z^(i + j*w)
        A = np.zeros((dAy + 1, w), dtype=_I64)
        A[:, : dAx + 1] = self._a
        B = np.zeros((dBy + 1, w), dtype=_I64)
        B[:, : dBx + 1] = other._a
        dA, dB = A.size - 1 - (w - dAx - 1), B.size - 1 - (w - dBx - 1)
        C = np.zeros((dRy + 1) * w, dtype=_I64)
        F.lib.polmul64s(A.reshape(-1), B.reshape(-1), C, dA, dB, F.p)
        return Poly2._new(F, C.reshape(dRy + 1, w))

    __rmul__ = __mul__

    def __call__(self, x, y):
        """The value f(x, y) at two integers."""
        F = self._F
        x, y = F(x), F(y)
        rows = [F.lib.poleval64s(np.ascontiguousarray(r), len(r) - 1, x, F.p) for r in self._a]
        col = np.array(rows, dtype=_I64)
        return int(F.lib.poleval64s(col, len(col) - 1, y, F.p))

    def shift_y(self, alpha):
        """f(x, y + alpha): the expansion of f about y = alpha (altDiv2); row i of the result is
        the coefficient of (y - alpha)^i."""
        F = self._F
        if self.is_zero():
            return self
        dx, dy = self.degrees()
        a = self._a.copy().reshape(-1)
        W = np.zeros(32 * (dy + 1), dtype=_I64)
        F.lib.altDiv2(a, dx, dy, F(alpha), W, F.p)
        return Poly2._new(F, a.reshape(dy + 1, dx + 1))

    def unshift_y(self, alpha):
        """f(x, y - alpha): the ordinary form of an expansion about y = alpha (ExpandOutBivar)."""
        F = self._F
        if self.is_zero():
            return self
        dx, dy = self.degrees()
        a = self._a.copy().reshape(-1)
        F.lib.ExpandOutBivar(a, dx, dy, F(alpha), F.p)
        return Poly2._new(F, a.reshape(dy + 1, dx + 1))

    def shift_x(self, alpha):
        """f(x + alpha, y), each row by TaylorShift2."""
        F = self._F
        a = self._a.copy()
        if a.shape[1] > 1:
            for row in a:
                F.lib.TaylorShift2(row, len(row) - 1, F(alpha), F.p)
        return Poly2._new(F, a)
