"""zpoly from Python: fast arithmetic over Z_p (p < 2^63 prime) by the libzpoly shared library.

    >>> import zpoly
    >>> F = zpoly.Field(2**61 - 1)
    >>> f = F.poly("3*x^2 + 1"); g = F.poly([5, 0, 1])
    >>> divmod(f * g + 7, g)[1]
    7
    >>> f * g
    3*x^4 + 16*x^2 + 5
    >>> F(1) / 2, f[2], f(2)
    (1152921504606846976, 3, 13)

Two layers:
  * zpoly.load() / zpoly.Library: every exported C routine with its ctypes types, derived from
    include/zpoly.h (python/tools/gen_bindings.py). These are the raw routines: arguments outside
    their contract may end the process, as in C.
  * zpoly.Field, zpoly.Residue, zpoly.Poly, zpoly.Poly2: field elements and polynomials on numpy
    int64 arrays, with python-flint's conventions (nmod, nmod_poly) where it has the operation.
    They check every argument first and raise ZeroDivisionError, ValueError or TypeError as
    python-flint does; they never let the library stop.

The library is found by zpoly.load(): $ZPOLY_LIBRARY if set, else the one shipped inside this
package (pip install builds it), else the build tree beside this source tree
(build/default/libzpoly.so), else the installed libzpoly.so.
"""

from ._loader import Library, ModulusRecord, Reciprocal, U128, candidates, load, pointer_array
from ._poly import DomainError, Field, NotInvertibleError, Poly, Poly2, Residue

__version__ = "0.1.0"

__all__ = ["Field", "GF", "Residue", "Poly", "Poly2", "NotInvertibleError", "DomainError", "Library",
           "Reciprocal", "ModulusRecord", "U128", "load", "candidates", "pointer_array", "berlekamp_massey",
           "minpoly", "set_threads", "get_threads"]

GF = Field


def minpoly(sequence, p):
    """The monic minimal polynomial of a sequence over Z_p (see Field.minpoly)."""
    return Field(p).minpoly(sequence)


berlekamp_massey = minpoly


def set_threads(k):
    """Lets the library's calls use k threads (the caller's own among them; 1 at load). Below 1
    means 1, above 256 is taken as 256 (python-flint's ctx.threads, as a function). Results are
    the same at every count; only long products and what stands on them take the threads."""
    import numbers
    if isinstance(k, bool) or not isinstance(k, numbers.Integral):
        raise TypeError("the thread count must be an integer, got %s" % type(k).__name__)
    k = int(k)
    load().zpoly_set_threads(max(-2**31, min(k, 2**31 - 1)))


def get_threads():
    """The number of threads the library's calls may use (1 to 256)."""
    return load().zpoly_get_threads()
