import ctypes
import os
import random
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import zpoly  # noqa: E402

# The extreme primes: the smallest, the word-accumulation limit, both sides of 2^50, the largest.
PRIMES = [2, 3, 7, 2**31 - 1, 1125899906842597, 1125899906842679, 2**63 - 25]

HEADER = os.environ.get("ZPOLY_HEADER") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "include", "zpoly.h")


@pytest.fixture(scope="session")
def lib():
    return zpoly.load()


@pytest.fixture
def rng():
    seed = int(os.environ.get("ZPOLY_TEST_SEED", random.randrange(1 << 32)))
    print("ZPOLY_TEST_SEED=%d" % seed)
    return random.Random(seed)


_libc = ctypes.CDLL(None)


@pytest.fixture
def c_output(capfd):
    """Calls fn() and returns what it printed through C stdio on standard output."""
    def run(fn):
        capfd.readouterr()
        _libc.fflush(None)
        fn()
        _libc.fflush(None)
        return capfd.readouterr().out
    return run
