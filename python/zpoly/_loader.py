"""Finds and loads libzpoly.so and gives every exported routine its argument and result types,
taken from the table that python/tools/gen_bindings.py writes from include/zpoly.h.

Array parameters accept a C-contiguous numpy array of the matching element type (int64 for
int64_t*, uint64 for uint64_t*, int32 for int*; arrays behind a non-const pointer must be
writable), a ctypes array or pointer, or None for a null pointer. The routines do no checks of
their own beyond what the C library does: a violated contract may end the process. The Pythonic
layer (zpoly.Field, zpoly.Poly) checks everything before it calls them."""

import ctypes
import ctypes.util
import os
import platform

import numpy as np

from ._signatures import FUNCTIONS, VARIABLES


class Reciprocal(ctypes.Structure):
    """Precomputed reciprocal of a divisor, made by recip1 or recip2, passed by value."""
    _fields_ = [("shift", ctypes.c_uint64), ("inverse", ctypes.c_uint64),
                ("d0", ctypes.c_uint64), ("d1", ctypes.c_uint64)]


class ModulusRecord(ctypes.Structure):
    """The modulus record of changebase3: p and the words shift, inverse, d0 of recip1(p)."""
    _fields_ = [("p", ctypes.c_uint64), ("shift", ctypes.c_uint64),
                ("inverse", ctypes.c_uint64), ("d0", ctypes.c_uint64)]


class U128(ctypes.Structure):
    """A by-value unsigned 128-bit integer (zpoly_u128). On x86-64 the System V convention passes
    and returns it exactly as this two-word record; elsewhere the by-value forms are not bound."""
    _fields_ = [("lo", ctypes.c_uint64), ("hi", ctypes.c_uint64)]

    def __init__(self, value=0):
        value = int(value)
        if not 0 <= value < 1 << 128:
            raise ValueError("a 128-bit value must lie in [0, 2^128)")
        super().__init__(value & ((1 << 64) - 1), value >> 64)

    @property
    def value(self):
        return self.lo | (self.hi << 64)

    def __int__(self):
        return self.value


# The by-value 128-bit forms need the x86-64 calling convention described above.
U128_BY_VALUE = platform.machine().lower() in ("x86_64", "amd64")

_ELEMENT = {"int64_t": (ctypes.c_int64, np.int64), "uint64_t": (ctypes.c_uint64, np.uint64),
            "int": (ctypes.c_int, np.int32)}


def _array_param(ctype_name, const):
    ctype, dtype = _ELEMENT[ctype_name]
    pointer = ctypes.POINTER(ctype)

    def from_param(cls, obj):
        if obj is None:
            return None
        if isinstance(obj, np.ndarray):
            if obj.dtype != dtype:
                raise TypeError("expected a numpy %s array, got %s" % (np.dtype(dtype).name, obj.dtype))
            if not obj.flags.c_contiguous:
                raise TypeError("expected a C-contiguous array")
            if not const and not obj.flags.writeable:
                raise TypeError("expected a writable array")
            return obj.ctypes.data_as(pointer)
        return pointer.from_param(obj)

    name = ("const_" if const else "") + ctype_name + "_array"
    return type(name, (), {"from_param": classmethod(from_param), "ctype": ctype, "dtype": dtype,
                           "const": const})


_SCALAR = {"int64_t": ctypes.c_int64, "uint64_t": ctypes.c_uint64, "int": ctypes.c_int,
           "void": None, "Reciprocal": Reciprocal, "ModulusRecord": ModulusRecord,
           "zpoly_u128": U128, "const char*": ctypes.c_char_p, "fnptr": ctypes.c_void_p,
           "int64_t*": ctypes.POINTER(ctypes.c_int64), "int*": ctypes.POINTER(ctypes.c_int)}

_ARGUMENT = {
    "int64_t*": _array_param("int64_t", False), "const int64_t*": _array_param("int64_t", True),
    "uint64_t*": _array_param("uint64_t", False), "const uint64_t*": _array_param("uint64_t", True),
    "int*": _array_param("int", False), "const int*": _array_param("int", True),
    # an array of pointers to int64 arrays (polmulbivarN64s); build it with pointer_array()
    "int64_t*const*": ctypes.POINTER(ctypes.POINTER(ctypes.c_int64)),
}


def ctypes_argument(ctype):
    """The ctypes argument type for a C parameter type as spelled in the signature table."""
    if ctype in _ARGUMENT:
        return _ARGUMENT[ctype]
    if ctype in _SCALAR and ctype != "void":
        return _SCALAR[ctype]
    raise TypeError("no ctypes form for the C type " + ctype)


def ctypes_result(ctype):
    """The ctypes result type for a C result type as spelled in the signature table."""
    if ctype in _SCALAR:
        return _SCALAR[ctype]
    raise TypeError("no ctypes form for the C type " + ctype)


def pointer_array(arrays):
    """A C array of int64_t* pointing at the given int64 numpy arrays (keep the arrays alive)."""
    out = (ctypes.POINTER(ctypes.c_int64) * len(arrays))()
    for i, a in enumerate(arrays):
        if not (isinstance(a, np.ndarray) and a.dtype == np.int64 and a.flags.c_contiguous):
            raise TypeError("expected C-contiguous numpy int64 arrays")
        out[i] = a.ctypes.data_as(ctypes.POINTER(ctypes.c_int64))
    return out


class Library:
    """One loaded libzpoly.so: every exported routine is an attribute with its ctypes types set,
    and the generator globals are the properties seed and mult."""

    def __init__(self, path):
        self.path = path
        self.cdll = ctypes.CDLL(path)
        self.signatures = {}
        for name, (result, params) in FUNCTIONS.items():
            types = [t for t, _ in params]
            if not U128_BY_VALUE and "zpoly_u128" in types + [result]:
                continue
            fn = getattr(self.cdll, name)
            fn.argtypes = [ctypes_argument(t) for t in types]
            fn.restype = ctypes_result(result)
            setattr(self, name, fn)
            self.signatures[name] = (result, params)
        self._vars = {name: _SCALAR[ctype].in_dll(self.cdll, name) for name, ctype in VARIABLES.items()}

    @property
    def seed(self):
        return self._vars["seed"].value

    @seed.setter
    def seed(self, value):
        self._vars["seed"].value = value

    @property
    def mult(self):
        return self._vars["mult"].value

    @mult.setter
    def mult(self, value):
        self._vars["mult"].value = value

    def __repr__(self):
        return "zpoly.Library(%r)" % self.path


def candidates():
    """Where load() looks, in order: $ZPOLY_LIBRARY alone if it is set; else the library shipped
    inside this package (a pip install builds it there), the build tree next to this source tree
    (build/default/libzpoly.so), then the installed library by the loader's search."""
    env = os.environ.get("ZPOLY_LIBRARY")
    if env:
        return [env]  # named by the caller: that one or none
    out = []
    here = os.path.dirname(os.path.abspath(__file__))
    for path in (os.path.join(here, "libzpoly.so"),
                 os.path.normpath(os.path.join(here, "..", "..", "build", "default", "libzpoly.so"))):
        if os.path.exists(path):
            out.append(path)
    found = ctypes.util.find_library("zpoly")
    for name in ([found] if found else []) + ["libzpoly.so.0", "libzpoly.so"]:
        if name not in out:
            out.append(name)
    return out


_default = None


def load(path=None):
    """Loads libzpoly.so from path, or from the first place of candidates() that works. Without
    a path the library is loaded once and kept as the default for Field and Poly."""
    global _default
    if path is not None:
        return Library(os.fspath(path))
    if _default is None:
        errors = []
        for c in candidates():
            try:
                _default = Library(c)
                break
            except OSError as e:
                errors.append("%s: %s" % (c, e))
        else:
            raise OSError("libzpoly.so not found (set ZPOLY_LIBRARY or pass a path):\n  " + "\n  ".join(errors))
    return _default
