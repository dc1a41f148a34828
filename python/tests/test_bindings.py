"""The typed bindings against the header: the table they are made from must be the header's."""
import ctypes
import os

import numpy as np
import pytest

import zpoly
from zpoly import _header, _loader, _signatures
from conftest import HEADER


@pytest.fixture(scope="module")
def declared():
    if not os.path.exists(HEADER):
        pytest.skip("header not found (set ZPOLY_HEADER)")
    return _header.parse(open(HEADER).read())


def test_table_is_the_header(declared):
    functions, variables, _ = declared
    assert functions == _signatures.FUNCTIONS, "run python/tools/gen_bindings.py"
    assert variables == _signatures.VARIABLES


def test_every_routine_is_bound_with_its_types(lib, declared):
    functions, _, _ = declared
    for name, (result, params) in functions.items():
        types = [t for t, _ in params]
        if not _loader.U128_BY_VALUE and "zpoly_u128" in types + [result]:
            assert not hasattr(lib, name)
            continue
        fn = getattr(lib, name)
        assert fn.restype is _loader.ctypes_result(result), name
        assert list(fn.argtypes) == [_loader.ctypes_argument(t) for t in types], name


def test_parser_reads_every_declaration_form():
    text = "\n".join([
        "typedef void (*zpoly_handler)(const char *message);",
        "ZPOLY_API int64_t *array(int64_t n);                 /* comment (with, commas) */",
        "ZPOLY_API extern uint64_t seed;",
        "ZPOLY_API int polmulbivarN64s(int64_t *const *F, const int *dx, int k);",
        "ZPOLY_API zpoly_handler zpoly_set_error_handler(zpoly_handler h);",
        "ZPOLY_API void f(void (*cb)(int, int), Reciprocal R);",
        "ZPOLY_API int g(void);",
        "int not_exported(int a);",
    ])
    functions, variables, fnptrs = _header.parse(text)
    assert functions == {
        "array": ("int64_t*", (("int64_t", "n"),)),
        "polmulbivarN64s": ("int", (("int64_t*const*", "F"), ("const int*", "dx"), ("int", "k"))),
        "zpoly_set_error_handler": ("fnptr", (("fnptr", "h"),)),
        "f": ("void", (("fnptr", "cb"), ("Reciprocal", "R"))),
        "g": ("int", ()),
    }
    assert variables == {"seed": "uint64_t"} and fnptrs == {"zpoly_handler"}


def test_raw_calls(lib):
    p = 2**63 - 25
    assert lib.add64s(p - 1, 5, p) == 4
    assert lib.powmod64s(3, p - 1, p) == 1
    R = lib.recip1(p)
    assert isinstance(R, zpoly.Reciprocal) and lib.mulrec64(p - 1, p - 1, R) == 1
    z = np.zeros(2, dtype=np.uint64)
    lib.mul128(z, 2**64 - 1, 2**64 - 1)
    assert int(z[0]) + (int(z[1]) << 64) == (2**64 - 1) ** 2
    if _loader.U128_BY_VALUE:
        a, b, m = 2**127 + 12345, 2**126 + 999, 2**125 + 77
        assert lib.mulmod128i(zpoly.U128(a), zpoly.U128(b), zpoly.U128(m)).value == a * b % m
        z4 = np.zeros(4, dtype=np.uint64)
        lib.mul256i(z4, zpoly.U128(a), zpoly.U128(b))
        assert sum(int(w) << (64 * i) for i, w in enumerate(z4)) == a * b
    # a product of three bivariate factors through the array of pointers
    F = [np.array([1, 1], dtype=np.int64), np.array([2, 0, 1, 0], dtype=np.int64), np.array([5], dtype=np.int64)]
    dx, dy = np.array([1, 1, 0], dtype=np.int32), np.array([0, 1, 0], dtype=np.int32)
    N = 2
    R = np.zeros(3 * 2, dtype=np.int64)
    W = np.zeros(2 * (N + 2 + 3) + (N + 1) * (N + 3) + max(2 * N + 6, (N + 1) * (N + 2) // 2 + 1), dtype=np.int64)
    lib.polmulbivarN64s(zpoly.pointer_array(F), R, dx, dy, 2, 1, 3, 7, W)
    want = zpoly.Field(7).poly2([[1, 1]]) * zpoly.Field(7).poly2([[2, 0], [1]]) * 5
    assert zpoly.Poly2(R.reshape(2, 3), 7) == want
    seed0 = lib.seed
    lib.seed = 12345
    assert lib.seed == 12345
    lib.seed = seed0
    with pytest.raises(TypeError):
        lib.add64s(1, 2)
