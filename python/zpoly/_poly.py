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


class DomainError(ValueError):
    """An operation outside its domain, as python-flint's DomainError (the square root of a
    polynomial that is no square); also a ValueError."""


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


def _integer(x, what="coefficient", F=None):
    """x as a Python int: a Python or numpy integer (bools count as 0 and 1), a zero-dimensional
    integer array, or a Residue (of the field F when one is given: another field's is a
    ValueError, as python-flint has it). TypeError for anything else."""
    if isinstance(x, Residue):
        if F is not None and x._F != F:
            raise ValueError("mixed moduli: an element of Z_%d given for Z_%d" % (x._F.p, F.p))
        return x._v
    if isinstance(x, (numbers.Integral, np.integer, np.bool_)):
        return int(x)
    if isinstance(x, np.ndarray) and x.ndim == 0 and x.dtype.kind in "iub":
        return int(x)
    raise TypeError("%s must be an integer, got %s" % (what, type(x).__name__))


def _is_scalar(x):
    """Whether x reads as a constant of a field: an integer of Python or numpy, or a Residue."""
    return isinstance(x, (numbers.Integral, np.integer, np.bool_, Residue)) or (
        isinstance(x, np.ndarray) and x.ndim == 0 and x.dtype.kind in "iub")


def _mixed(A, B):
    return ValueError("mixed moduli: Z_%d and Z_%d" % (A.p, B.p))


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
    2*x^4 + 6*x^2 + 1
    """

    def __new__(cls, p, lib=None):
        if isinstance(p, Field):
            return p
        if isinstance(p, (bool, np.bool_)) or not _is_scalar(p) or isinstance(p, Residue):
            raise TypeError("the modulus must be an integer, got %s" % type(p).__name__)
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
        """The element of Z_p of an integer (or of an element of this field)."""
        return Residue._new(self, _integer(x, "value", self) % self.p)

    def _res(self, x, what="value"):
        """x as an int in [0, p) (an integer or an element of this field)."""
        return _integer(x, what, self) % self.p

    def inverse(self, a):
        """a^-1 as an element; ZeroDivisionError for a = 0 mod p."""
        a = _integer(a, "value", self) % self.p
        if a == 0:
            raise ZeroDivisionError("0 has no inverse modulo %d" % self.p)
        return Residue._new(self, int(self.lib.modinv64s(a, self.p)))

    def residues(self, values):
        """A numpy int64 array of the residues of a list, tuple or one-dimensional integer array
        (of integers or elements of this field); TypeError for any other kind of value."""
        p = self.p
        if isinstance(values, np.ndarray):
            if values.ndim != 1:
                raise TypeError("expected a one-dimensional array, got shape %s" % (values.shape,))
            if values.dtype.kind in "iub":
                if values.dtype.kind == "u" and values.dtype.itemsize == 8:
                    return (values % np.uint64(p)).astype(_I64)
                return np.mod(values.astype(_I64), _I64(p)).astype(_I64)
            if values.dtype != object:
                raise TypeError("expected an integer array, got %s" % values.dtype)
            values = list(values)
        elif not isinstance(values, (list, tuple, range)):
            raise TypeError("expected a list of integers, got %s" % type(values).__name__)
        return np.array([_integer(v, "a coefficient", self) % p for v in values], dtype=_I64)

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

    def minpoly(self, sequence):
        """The minimal polynomial of a finite sequence (polminpoly64s), as python-flint's
        minpoly: the monic L = x^d + l_(d-1) x^(d-1) + ... + l_0 of least degree with
        l_0 a[i] + ... + l_(d-1) a[i+d-1] + a[i+d] = 0 for every i with i + d < len(a). Every
        term counts, trailing zeros too; the empty or all-zero sequence gives 1."""
        a = self.residues(sequence)
        N = len(a)
        if N > MAX_DEGREE:
            raise ValueError("sequence too long")
        L = np.zeros(N + 1, dtype=_I64)
        d = self.lib.polminpoly64s(a, N, L, self.p)
        return Poly._new(self, L[: d + 1])

    def interpolate(self, xs, ys):
        """The polynomial of degree below len(xs) through the points (xs[i], ys[i])
        (polinterpolate64s); ValueError for two equal abscissas or lists of different lengths."""
        x, y = self.residues(xs), self.residues(ys)
        if len(x) != len(y):
            raise ValueError("%d abscissas and %d values" % (len(x), len(y)))
        _check_degree(len(x))
        if len(np.unique(x)) != len(x):
            raise ValueError("the abscissas must be distinct modulo %d" % self.p)
        F = np.zeros(max(len(x), 1), dtype=_I64)
        d = self.lib.polinterpolate64s(x, y, F, len(x), self.p)
        return Poly._new(self, F[: d + 1])

    berlekamp_massey = minpoly

    def poly2(self, value=()):
        """A bivariate polynomial over this field (see Poly2)."""
        return Poly2(value, self)


class Residue:
    """An element of Z_p, as python-flint's nmod: Residue(value, p) or F(value). Arithmetic with
    integers and elements of the same field stays in the field (a / b multiplies by the inverse,
    a ** -e inverts); int(x) gives the residue in [0, p). Elements of two fields raise ValueError
    when combined, other types TypeError."""

    __slots__ = ("_v", "_F")
    __array_ufunc__ = None  # numpy scalars and arrays on the left defer to the reflected operators

    def __init__(self, value, mod):
        F = _field_of(mod)
        self._F = F
        self._v = _integer(value, "value", F) % F.p

    @classmethod
    def _new(cls, F, v):
        self = object.__new__(cls)
        self._F, self._v = F, v
        return self

    @property
    def field(self):
        return self._F

    def modulus(self):
        return self._F.p

    def __int__(self):
        return self._v

    def __str__(self):
        return str(self._v)

    __repr__ = __str__

    def repr(self):
        """The constructor form, which evaluates back to this element (zpoly imported)."""
        return "zpoly.Residue(%d, %d)" % (self._v, self._F.p)

    def __bool__(self):
        return self._v != 0

    def __hash__(self):
        return hash(self._v)

    def __reduce__(self):
        return (Residue, (self._v, self._F.p))

    def _other(self, other):
        """other as an int in [0, p), or None when it is no scalar."""
        if isinstance(other, Residue):
            if other._F != self._F:
                raise _mixed(self._F, other._F)
            return other._v
        if _is_scalar(other):
            return int(other) % self._F.p
        return None

    def __eq__(self, other):
        if isinstance(other, Residue) and other._F != self._F:
            return False
        b = self._other(other)
        return NotImplemented if b is None else self._v == b

    def __ne__(self, other):
        eq = self.__eq__(other)
        return eq if eq is NotImplemented else not eq

    def __neg__(self):
        return Residue._new(self._F, -self._v % self._F.p)

    def __pos__(self):
        return self

    def _op(self, other, fn):
        b = self._other(other)
        if b is None:
            return NotImplemented
        return Residue._new(self._F, fn(self._v, b) % self._F.p)

    def __add__(self, other):
        return self._op(other, lambda a, b: a + b)

    __radd__ = __add__

    def __sub__(self, other):
        return self._op(other, lambda a, b: a - b)

    def __rsub__(self, other):
        return self._op(other, lambda a, b: b - a)

    def __mul__(self, other):
        return self._op(other, lambda a, b: a * b)

    __rmul__ = __mul__

    def _inv(self, v):
        if v == 0:
            raise ZeroDivisionError("0 has no inverse modulo %d" % self._F.p)
        return pow(v, -1, self._F.p)

    def __truediv__(self, other):
        b = self._other(other)
        if b is None:
            return NotImplemented
        return Residue._new(self._F, self._v * self._inv(b) % self._F.p)

    def __rtruediv__(self, other):
        b = self._other(other)
        if b is None:
            return NotImplemented
        return Residue._new(self._F, b * self._inv(self._v) % self._F.p)

    def __pow__(self, e, mod=None):
        if mod is not None:
            raise TypeError("three-argument pow is not defined for field elements")
        if isinstance(e, (Residue, bool, np.bool_)) or not _is_scalar(e):
            raise TypeError("the exponent must be an integer, got %s" % type(e).__name__)
        e = int(e)
        if e < 0:
            return Residue._new(self._F, pow(self._inv(self._v), -e, self._F.p))
        return Residue._new(self._F, pow(self._v, e, self._F.p))

    def inverse(self):
        """1 / self; ZeroDivisionError for 0."""
        return Residue._new(self._F, self._inv(self._v))


def _pretty(terms):
    """python-flint's print of a sum of (coefficient, monomial) terms, highest first: zero terms
    left out, a coefficient 1 left out before a monomial, ' + ' between the terms."""
    out = []
    for c, m in terms:
        if c:
            out.append(m if c == 1 and m else "%d*%s" % (c, m) if m else "%d" % c)
    return " + ".join(out) if out else "0"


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
    Field. Polynomials are immutable; operations with integers and elements read them as
    constants; operations between two fields raise ValueError, with other types TypeError.
    str and repr print as python-flint does (3*x^2 + 2*x + 1); f.repr() is the constructor form."""

    __slots__ = ("_c", "_F")
    __array_ufunc__ = None  # numpy scalars and arrays on the left defer to the reflected operators

    def __init__(self, value=(), mod=None):
        F = _field_of(mod)
        if isinstance(value, Poly):
            if value._F != F:
                raise _mixed(value._F, F)
            c = value._c
        elif isinstance(value, str):
            terms = _parse_terms(value, 1)
            deg = max(e[0] for _, e in terms)
            _check_degree(deg)
            acc = [0] * (deg + 1)
            for coef, (e,) in terms:
                acc[e] += coef
            c = np.array([v % F.p for v in acc], dtype=_I64)
        elif _is_scalar(value):
            c = np.array([F._res(value)], dtype=_I64)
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
        """The coefficients as elements of the field, lowest degree first ([] for zero)."""
        F = self._F
        return [Residue._new(F, int(v)) for v in self._c]

    def numpy(self):
        """A copy of the coefficient array (numpy int64, lowest degree first)."""
        return self._c.copy()

    def __array__(self, dtype=None, copy=None):
        return self._c.astype(dtype) if dtype is not None else self._c.copy()

    def __len__(self):
        """The length: degree + 1, 0 for the zero polynomial."""
        return len(self._c)

    def __iter__(self):
        """The coefficients as elements, lowest degree first."""
        return iter(self.coeffs())

    def __contains__(self, value):
        """Whether value is one of the coefficients 0..degree."""
        return any(c == value for c in self.coeffs())

    def __getitem__(self, i):
        """The coefficient of x^i as an element: 0 beyond the degree and for i < 0."""
        if isinstance(i, Residue) or not _is_scalar(i):
            raise TypeError("polynomial indices must be integers, got %s" % type(i).__name__)
        i = int(i)
        return Residue._new(self._F, int(self._c[i]) if 0 <= i < len(self._c) else 0)

    def leading_coefficient(self):
        """The coefficient of the highest power as an element (0 for the zero polynomial)."""
        return Residue._new(self._F, int(self._c[-1]) if len(self._c) else 0)

    def is_zero(self):
        return len(self._c) == 0

    def is_one(self):
        return bool(len(self._c) == 1 and self._c[0] == 1)

    def is_gen(self):
        return bool(len(self._c) == 2 and self._c[0] == 0 and self._c[1] == 1)

    def is_constant(self):
        return len(self._c) <= 1

    def __bool__(self):
        return len(self._c) > 0

    def __eq__(self, other):
        try:
            other = self._coerce(other)
        except ValueError:
            return False  # another field's polynomial or element
        except TypeError:
            return NotImplemented
        return bool(np.array_equal(self._c, other._c))

    def __ne__(self, other):
        eq = self.__eq__(other)
        return eq if eq is NotImplemented else not eq

    def __hash__(self):
        return hash((self._F.p, self._c.tobytes()))

    def __str__(self):
        """As python-flint prints: 3*x^2 + 2*x + 1, highest power first, coefficients 1 and
        exponents 1 left out."""
        return _pretty([(int(self._c[i]), "" if i == 0 else "x" if i == 1 else "x^%d" % i)
                        for i in range(len(self._c) - 1, -1, -1)])

    __repr__ = __str__

    def repr(self):
        """The constructor form, which evaluates back to this polynomial (zpoly imported)."""
        return "zpoly.Poly(%r, %d)" % ([int(v) for v in self._c], self._F.p)

    def __reduce__(self):
        return (Poly, ([int(v) for v in self._c], self._F.p))

    # ---- helpers ------------------------------------------------------------------------
    def _coerce(self, other):
        if isinstance(other, Poly):
            if other._F != self._F:
                raise _mixed(self._F, other._F)
            return other
        if _is_scalar(other):
            return Poly._new(self._F, np.array([self._F._res(other)], dtype=_I64))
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
        leaves a remainder); ZeroDivisionError for 0."""
        try:
            other = self._coerce(other)
        except TypeError:
            return NotImplemented
        q, r = divmod(self, other)
        if r:
            raise ValueError("the division is not exact")
        return q

    def __rtruediv__(self, other):
        """other / self: defined where the division is exact (self a non-zero constant, or other 0)."""
        try:
            other = self._coerce(other)
        except TypeError:
            return NotImplemented
        return other.__truediv__(self)

    def __pow__(self, e, mod=None):
        """self^e; a negative e only for a non-zero constant (its inverse to the power -e)."""
        if mod is not None:
            return self.pow_mod(e, mod)
        if isinstance(e, (Residue, bool, np.bool_)) or not _is_scalar(e):
            raise TypeError("the exponent must be an integer, got %s" % type(e).__name__)
        e = int(e)
        F, d = self._F, self.degree()
        if e < 0:
            if d < 0:
                raise ZeroDivisionError("negative power of the zero polynomial")
            if d > 0:
                raise ValueError("negative power of a polynomial that is not a unit (use pow(f, e, m) "
                                 "for powers modulo m)")
            c = pow(int(F.inverse(int(self._c[0]))), -e, F.p)
            return Poly._new(F, np.array([c], dtype=_I64))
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
        if isinstance(e, (bool, np.bool_, Residue)) or not _is_scalar(e):
            raise TypeError("the exponent must be an integer, got %s" % type(e).__name__)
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
            inv = Poly._new(F, np.array([int(F.inverse(g.leading_coefficient()))], dtype=_I64))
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

    def reverse(self, degree=None):
        """The coefficients reversed (polrev64s) as a polynomial of the given degree, by default
        the degree of self: x^degree * self(1/x), the coefficients above degree dropped first."""
        if degree is None:
            n = len(self._c)
        else:
            if isinstance(degree, (Residue, bool, np.bool_)) or not _is_scalar(degree):
                raise TypeError("the degree must be an integer, got %s" % type(degree).__name__)
            if int(degree) < 0:
                raise ValueError("negative degree")
            n = int(degree) + 1
        _check_degree(n - 1)
        a = np.zeros(max(n, 1), dtype=_I64)
        k = min(n, len(self._c))
        a[:k] = self._c[:k]
        if n > 0:
            self._F.lib.polrev64s(a, n - 1)
        return Poly._new(self._F, a[:n])

    # ---- truncations, shifts and power series (python-flint's names) --------------------
    @staticmethod
    def _count(n, what="n"):
        """n as a non-negative int: TypeError for a non-integer, ValueError below 0 or too large."""
        if isinstance(n, (Residue, bool, np.bool_)) or not _is_scalar(n):
            raise TypeError("%s must be an integer, got %s" % (what, type(n).__name__))
        n = int(n)
        if n < 0:
            raise ValueError("%s must be non-negative" % what)
        _check_degree(n - 1)
        return n

    def truncate(self, n):
        """self mod x^n: the coefficients below x^n."""
        n = self._count(n)
        return Poly._new(self._F, self._c[:n].copy())

    def left_shift(self, n):
        """x^n * self."""
        n = self._count(n)
        if self.is_zero():
            return self
        _check_degree(self.degree() + n)
        return Poly._new(self._F, np.concatenate([np.zeros(n, dtype=_I64), self._c]))

    def right_shift(self, n):
        """self // x^n: the coefficients from x^n up, moved down by n."""
        n = self._count(n)
        return Poly._new(self._F, self._c[n:].copy())

    def mul_low(self, other, n):
        """self * other mod x^n, only the terms below x^n formed (polmullow64s)."""
        other = self._coerce(other)
        n = self._count(n)
        F = self._F
        if n == 0 or self.is_zero() or other.is_zero():
            return Poly._new(F, np.zeros(0, dtype=_I64))
        C = np.zeros(n, dtype=_I64)
        F.lib.polmullow64s(self._c, other._c, C, self.degree(), other.degree(), n, F.p)
        return Poly._new(F, C)

    def pow_trunc(self, e, n):
        """self^e mod x^n for an integer e >= 0 (polpowtrunc64s); self^0 = 1, also for zero."""
        if isinstance(e, (Residue, bool, np.bool_)) or not _is_scalar(e):
            raise TypeError("the exponent must be an integer, got %s" % type(e).__name__)
        e = int(e)
        if e < 0:
            raise ValueError("the exponent must be non-negative")
        n = self._count(n)
        F = self._F
        if n == 0:
            return Poly._new(F, np.zeros(0, dtype=_I64))
        if e >= 1 << 64:  # (self^hi)^(2^32) * self^lo, each exponent one word
            hi, lo = e >> 32, e & ((1 << 32) - 1)
            return self.pow_trunc(hi, n).pow_trunc(1 << 32, n).mul_low(self.pow_trunc(lo, n), n)
        G = np.zeros(n, dtype=_I64)
        F.lib.polpowtrunc64s(self._room(1), G, -1, e, n, F.p) if self.is_zero() else \
            F.lib.polpowtrunc64s(self._c, G, min(self.degree(), n - 1), e, n, F.p)
        return Poly._new(F, G)

    def inverse_series_trunc(self, n):
        """self^-1 mod x^n for n >= 1 (polinvseries64s); a zero constant term has no inverse
        (NotInvertibleError, a ZeroDivisionError)."""
        n = self._count(n)
        if n < 1:
            raise ValueError("n must be positive")
        if len(self._c) == 0 or int(self._c[0]) == 0:
            raise NotInvertibleError("the constant term is zero: no inverse modulo x^%d" % n)
        F = self._F
        G = np.zeros(n, dtype=_I64)
        F.lib.polinvseries64s(self._c, G, min(self.degree(), n - 1), n, F.p)
        return Poly._new(F, G)

    def taylor_shift(self, alpha):
        """self(x + alpha) (TaylorShift2)."""
        F = self._F
        a = self._c.copy()
        if len(a) > 1:
            F.lib.TaylorShift2(a, len(a) - 1, F._res(alpha), F.p)
        return Poly._new(F, a)

    def __call__(self, x):
        """The value at an integer or element (poleval64s), or the composition with a polynomial.
        Anything else, a list of points too, raises TypeError, as in python-flint."""
        F = self._F
        if isinstance(x, Poly):
            return self.compose(x)
        if _is_scalar(x):
            return Residue._new(F, int(F.lib.poleval64s(self._c, self.degree(), F._res(x), F.p)))
        raise TypeError("cannot evaluate a zpoly.Poly at %s (multipoint_evaluate takes a list)"
                        % type(x).__name__)

    def multipoint_evaluate(self, xs):
        """The values at a list or array of points, as a list of elements (polevalmulti64s)."""
        F, d = self._F, self.degree()
        x = F.residues(xs)
        _check_degree(len(x))
        Y = np.zeros(max(len(x), 1), dtype=_I64)
        F.lib.polevalmulti64s(self._c, x, Y, d, len(x), F.p)
        return [Residue._new(F, int(v)) for v in Y[: len(x)]]

    def compose(self, other):
        """self(other), the composition (polcompose64s)."""
        G = self._coerce(other)
        F, dF, dG = self._F, self.degree(), G.degree()
        if dF <= 0 or dG <= 0:
            return Poly._new(F, np.array([int(self(G[0]))], dtype=_I64)) if dF > 0 else self
        _check_degree(dF * dG)
        H = np.zeros(dF * dG + 1, dtype=_I64)
        d = F.lib.polcompose64s(self._c, G._c, H, dF, dG, F.p)
        return Poly._new(F, H[: d + 1])

    def sqrt(self):
        """The square root of a perfect square (polsqrt64s): of the two roots the one whose
        leading coefficient is at most (p - 1)/2 (a monic square has a monic root); DomainError
        (a ValueError) when self is no square."""
        F, d = self._F, self.degree()
        if d < 0:
            return self
        S = np.zeros(d // 2 + 1, dtype=_I64)
        e = F.lib.polsqrt64s(self._c, S, d, F.p)
        if e == -2:
            raise DomainError("not a square: %s" % self)
        return Poly._new(F, S[: e + 1])

    def resultant(self, other):
        """The resultant res(self, other) as an element (polresultant64s); 0 when either is
        zero."""
        G = self._coerce(other)
        F = self._F
        return Residue._new(F, int(F.lib.polresultant64s(self._c, G._c, self.degree(), G.degree(), F.p)))

    def discriminant(self):
        """The discriminant as an element (poldiscriminant64s): (-1)^(n(n-1)/2) res(f, f')/lc(f)
        for degree n >= 1, 0 for constants."""
        F = self._F
        return Residue._new(F, int(F.lib.poldiscriminant64s(self._c, self.degree(), F.p)))

    def deflation(self):
        """(g, n) with self = g(x^n) for the largest such n, as python-flint: n = 1 for a
        constant and for zero."""
        F, c = self._F, self._c
        nz = np.flatnonzero(c)
        if len(c) <= 1 or len(nz) <= 1 and nz[0] == 0:
            return self, 1
        n = 0
        for e in nz:
            n = int(np.gcd(n, int(e)))
        return Poly._new(F, c[::n].copy()), n

    def roots(self, multiplicities=True):
        """The roots in Z_p: a list of (root, multiplicity) sorted by root, or with
        multiplicities=False the sorted list of distinct roots. ValueError for the zero
        polynomial. The distinct roots come from the library's steps of polroots64s (power
        x^(p-1) mod f, gcd, random splitting by polsplit64s), run here without its timing lines,
        from the start polroots64s takes; the library's generator (seed, mult) is restored
        afterwards, so Python code never sees it move. The roots are elements of the field."""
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
                saved = F.lib.seed, F.lib.mult
                try:
                    F.lib.seed, F.lib.mult = 1, 0x5851F42D4C957F2B
                    out = np.zeros(g, dtype=_I64)
                    F.lib.polsplit64s(f, g, out, W, p)
                finally:
                    F.lib.seed, F.lib.mult = saved
                found.extend(int(v) for v in out)
        found.sort()
        if not multiplicities:
            return [Residue._new(F, r) for r in found]
        return [(Residue._new(F, r), self._multiplicity(r)) for r in found]

    # ---- factoring ----------------------------------------------------------------------
    def _factor_list(self, routine):
        """(lc, [(g, e), ...]) from polfactor64s or polfactorsqfree64s in the header's layout."""
        F, d = self._F, self.degree()
        if d < 0:
            return Residue._new(F, 0), []
        G = np.zeros(2 * d + 1, dtype=_I64)
        dG = np.zeros(d + 1, dtype=np.int32)
        e = np.zeros(d + 1, dtype=np.int32)
        lc = np.zeros(1, dtype=_I64)
        k = routine(self._c, G, dG, e, lc, d, F.p)
        out, at = [], 0
        for i in range(k):
            di = int(dG[i])
            out.append((Poly._new(F, G[at:at + di + 1].copy()), int(e[i])))
            at += di + 1
        return Residue._new(F, int(lc[0])), out

    def factor(self):
        """The factorization (lc, [(g, e), ...]) with lc the leading coefficient and the g the
        distinct monic irreducible factors with their multiplicities e, sorted by degree and then
        by coefficients from x^0 up (polfactor64s). The zero polynomial gives (0, []), a
        constant c gives (c, [])."""
        return self._factor_list(self._F.lib.polfactor64s)

    def factor_squarefree(self):
        """The squarefree factorization (lc, [(g, e), ...]): the g squarefree, monic and pairwise
        coprime, in increasing multiplicity e (polfactorsqfree64s). (0, []) for zero."""
        return self._factor_list(self._F.lib.polfactorsqfree64s)

    def is_irreducible(self):
        """Whether this polynomial is irreducible over Z_p (polisirreducible64s); constants and
        the zero polynomial are not."""
        if self.degree() < 1:
            return False
        return bool(self._F.lib.polisirreducible64s(self._c, self.degree(), self._F.p))

    def compose_mod(self, other, m):
        """self(other) mod m by baby steps and giant steps (polcomposemod64s);
        ZeroDivisionError for a zero m."""
        other, M = self._coerce(other), self._modulus_poly(m)
        F, dM = self._F, M.degree()
        if dM == 0 or self.is_zero():
            return Poly._new(F, np.zeros(0, dtype=_I64))
        C = np.zeros(max(dM, 1), dtype=_I64)
        g = other._c if not other.is_zero() else np.zeros(1, dtype=_I64)
        d = F.lib.polcomposemod64s(self._c, g, M._c, C, self.degree(), other.degree(), dM, F.p)
        return Poly._new(F, C[: d + 1])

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
    __array_ufunc__ = None

    def __init__(self, value=(), mod=None):
        F = _field_of(mod)
        if isinstance(value, Poly2):
            if value._F != F:
                raise _mixed(value._F, F)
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
        elif _is_scalar(value):
            a = np.array([[F._res(value)]], dtype=_I64)
        else:
            if isinstance(value, np.ndarray):
                if value.ndim != 2:
                    raise TypeError("expected a two-dimensional array, got shape %s" % (value.shape,))
            elif not isinstance(value, (list, tuple)):
                raise TypeError("expected a list of rows, got %s" % type(value).__name__)
            rows = value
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
        if not isinstance(ij, tuple) or len(ij) != 2:
            raise TypeError("index a Poly2 by a pair (i, j)")
        i, j = (_integer(v, "an index") for v in ij)
        a = self._a
        return int(a[j, i]) if 0 <= j < a.shape[0] and 0 <= i < a.shape[1] else 0

    def __eq__(self, other):
        try:
            other = self._coerce(other)
        except ValueError:
            return False
        except TypeError:
            return NotImplemented
        return bool(np.array_equal(self._a, other._a))

    def __hash__(self):
        return hash((self._F.p, self._a.shape, self._a.tobytes()))

    def __str__(self):
        """As python-flint prints a polynomial in x and y (lexicographic order, x before y):
        2*x*y^2 + x + 1."""
        a = self._a
        mono = lambda i, j: "*".join(([("x" if i == 1 else "x^%d" % i)] if i else []) +
                                     ([("y" if j == 1 else "y^%d" % j)] if j else []))
        return _pretty([(int(a[j, i]), mono(i, j)) for i in range(a.shape[1] - 1, -1, -1)
                        for j in range(a.shape[0] - 1, -1, -1)])

    __repr__ = __str__

    def repr(self):
        """The constructor form, which evaluates back to this polynomial (zpoly imported)."""
        return "zpoly.Poly2(%r, %d)" % (self._a.tolist(), self._F.p)

    def _coerce(self, other):
        if isinstance(other, (Poly, Poly2)) and other._F != self._F:
            raise _mixed(self._F, other._F)
        if isinstance(other, Poly2):
            return other
        if isinstance(other, Poly):
            return other.bivariate()
        if _is_scalar(other):
            return Poly2._new(self._F, np.array([[self._F._res(other)]], dtype=_I64))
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
        x, y = F._res(x), F._res(y)
        rows = [F.lib.poleval64s(np.ascontiguousarray(r), len(r) - 1, x, F.p) for r in self._a]
        col = np.array(rows, dtype=_I64)
        return Residue._new(F, int(F.lib.poleval64s(col, len(col) - 1, y, F.p)))

    def shift_y(self, alpha):
        """f(x, y + alpha): the expansion of f about y = alpha (altDiv2); row i of the result is
        the coefficient of (y - alpha)^i."""
        F = self._F
        if self.is_zero():
            return self
        dx, dy = self.degrees()
        a = self._a.copy().reshape(-1)
        W = np.zeros(32 * (dy + 1), dtype=_I64)
        F.lib.altDiv2(a, dx, dy, F._res(alpha), W, F.p)
        return Poly2._new(F, a.reshape(dy + 1, dx + 1))

    def unshift_y(self, alpha):
        """f(x, y - alpha): the ordinary form of an expansion about y = alpha (ExpandOutBivar)."""
        F = self._F
        if self.is_zero():
            return self
        dx, dy = self.degrees()
        a = self._a.copy().reshape(-1)
        F.lib.ExpandOutBivar(a, dx, dy, F._res(alpha), F.p)
        return Poly2._new(F, a.reshape(dy + 1, dx + 1))

    def shift_x(self, alpha):
        """f(x + alpha, y), each row by TaylorShift2."""
        F = self._F
        a = self._a.copy()
        if a.shape[1] > 1:
            for row in a:
                F.lib.TaylorShift2(row, len(row) - 1, F._res(alpha), F.p)
        return Poly2._new(F, a)
