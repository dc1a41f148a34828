"""zpoly.set_threads / get_threads: the count clamps, and products give the same coefficients at
every count."""
import random

import pytest

import zpoly


@pytest.fixture
def restore_threads():
    before = zpoly.get_threads()
    yield
    zpoly.set_threads(before)


@pytest.mark.parametrize("k, got", [(1, 1), (0, 1), (-3, 1), (4, 4), (256, 256), (1000, 256), (2**70, 256), (-2**70, 1)])
def test_count_clamps(restore_threads, k, got):
    zpoly.set_threads(k)
    assert zpoly.get_threads() == got


@pytest.mark.parametrize("k", [1.0, "2", None, True])
def test_count_must_be_an_integer(restore_threads, k):
    with pytest.raises(TypeError):
        zpoly.set_threads(k)


@pytest.mark.parametrize("p", [2**31 - 1, 1125899906842597, 2**63 - 25])
def test_products_same_at_every_count(restore_threads, p):
    rng = random.Random(p)
    F = zpoly.Field(p)
    f = F.poly([rng.randrange(p) for _ in range(20000)])  # on threads from 2^15 transform points
    g = F.poly([rng.randrange(p) for _ in range(17000)])
    zpoly.set_threads(1)
    want = (f * g, f * f, divmod(f * g + f, g))
    for k in (2, 3, 8):
        zpoly.set_threads(k)
        assert (f * g, f * f, divmod(f * g + f, g)) == want
