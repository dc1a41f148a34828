"""Slow exact references on lists of Python ints (lowest degree first, no trailing zeros)."""


def trim(a):
    a = list(a)
    while a and a[-1] == 0:
        a.pop()
    return a


def add(a, b, p):
    n = max(len(a), len(b))
    return trim([((a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0)) % p for i in range(n)])


def neg(a, p):
    return [(-c) % p for c in a]


def mul(a, b, p):
    if not a or not b:
        return []
    c = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            c[i + j] += x * y
    return trim([v % p for v in c])


def divmod_(a, b, p):
    a, q = list(a), [0] * max(len(a) - len(b) + 1, 0)
    inv = pow(b[-1], p - 2, p)
    for k in range(len(a) - len(b), -1, -1):
        c = a[k + len(b) - 1] * inv % p
        q[k] = c
        for j, y in enumerate(b):
            a[k + j] = (a[k + j] - c * y) % p
    return trim(q), trim(a[: len(b) - 1])


def monic(a, p):
    inv = pow(a[-1], p - 2, p)
    return [c * inv % p for c in a]


def gcd(a, b, p):
    while b:
        a, b = b, divmod_(a, b, p)[1]
    return monic(a, p) if a else []


def evaluate(a, x, p):
    v = 0
    for c in reversed(a):
        v = (v * x + c) % p
    return v


def derivative(a, p):
    return trim([i * a[i] % p for i in range(1, len(a))])


def pow_mod(a, e, m, p):
    r, a = [1], divmod_(a, m, p)[1]
    while e:
        if e & 1:
            r = divmod_(mul(r, a, p), m, p)[1]
        a = divmod_(mul(a, a, p), m, p)[1]
        e >>= 1
    return divmod_(r, m, p)[1]


def shift(a, alpha, p):
    """a(x + alpha) by Horner on polynomials."""
    r = []
    for c in reversed(a):
        r = add(mul(r, [alpha % p, 1], p), [c], p)
    return r


def berlekamp_massey(s, p):
    """The classic form: the connection polynomial C, returned as the monic x^L C(1/x)."""
    C, B, L, m, b = [1], [1], 0, 1, 1
    for n in range(len(s)):
        d = s[n]
        for i in range(1, L + 1):
            d = (d + (C[i] if i < len(C) else 0) * s[n - i]) % p
        if d == 0:
            m += 1
            continue
        coef = d * pow(b, p - 2, p) % p
        T = list(C)
        shifted = [0] * m + [coef * x % p for x in B]
        C = [((C[i] if i < len(C) else 0) - (shifted[i] if i < len(shifted) else 0)) % p
             for i in range(max(len(C), len(shifted)))]
        if 2 * L <= n:
            L, B, b, m = n + 1 - L, T, d, 1
        else:
            m += 1
    C = C + [0] * (L + 1 - len(C))
    return trim(list(reversed(C[: L + 1])))


def bivar_mul(a, b, p):
    """Products of nested lists a[j][i] (coefficient of x^i y^j)."""
    if not a or not b:
        return []
    rows = [[0] * (len(a[0]) + len(b[0]) - 1) for _ in range(len(a) + len(b) - 1)]
    for j1, r1 in enumerate(a):
        for i1, x in enumerate(r1):
            for j2, r2 in enumerate(b):
                for i2, y in enumerate(r2):
                    rows[j1 + j2][i1 + i2] = (rows[j1 + j2][i1 + i2] + x * y) % p
    return rows
