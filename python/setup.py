"""Builds libzpoly.so from the source tree above this directory with the system's CMake and
compiler, and ships it inside the package (zpoly/libzpoly.so), so that an installed zpoly needs
no ZPOLY_LIBRARY. Every build product goes to a scratch directory: the source tree stays as it was.

ZPOLY_CMAKE names another cmake; ZPOLY_BUILD_JOBS bounds the parallel compile jobs (default 4);
ZPOLY_LIBRARY_FILE ships an already built libzpoly.so instead of building one (the package test
uses the library of the build under test)."""
import atexit
import os
import shutil
import subprocess
import tempfile

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCRATCH = tempfile.mkdtemp(prefix="zpoly-pybuild-")
atexit.register(shutil.rmtree, SCRATCH, True)


class BuildWithLibrary(build_py):
    """The pure-Python modules, then libzpoly.so built by CMake and copied beside them."""

    def run(self):
        super().run()
        target = os.path.join(self.build_lib, "zpoly")
        os.makedirs(target, exist_ok=True)
        built = os.environ.get("ZPOLY_LIBRARY_FILE") or self.build_library()
        # the real file under the plain name: the package loads it by path, so no soname links
        shutil.copyfile(os.path.realpath(built), os.path.join(target, "libzpoly.so"))
        licence = os.path.join(ROOT, "LICENSE")
        if os.path.exists(licence):
            shutil.copyfile(licence, os.path.join(target, "LICENSE"))

    def build_library(self):
        if not os.path.exists(os.path.join(ROOT, "CMakeLists.txt")) or not os.path.exists(
                os.path.join(ROOT, "include", "zpoly.h")):
            raise SystemExit("zpoly: the library's source tree (CMakeLists.txt, include/zpoly.h) is not "
                             "beside this package; install from the repository's python/ directory")
        cmake = os.environ.get("ZPOLY_CMAKE") or shutil.which("cmake") or "cmake"
        jobs = os.environ.get("ZPOLY_BUILD_JOBS", "4")
        build = os.path.join(SCRATCH, "cmake")
        subprocess.check_call([cmake, "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                               "-DZPOLY_BUILD_TESTS=OFF", "-DZPOLY_BUILD_EXAMPLES=OFF",
                               "-DZPOLY_BUILD_DOCS=OFF", "-DZPOLY_BUILD_BENCH=OFF"])
        subprocess.check_call([cmake, "--build", build, "--target", "zpoly", "-j", jobs])
        return os.path.join(build, "libzpoly.so")


class BinaryDistribution(Distribution):
    """A platform wheel: it carries a shared object for this machine."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithLibrary}, distclass=BinaryDistribution,
      options={"build": {"build_base": os.path.join(SCRATCH, "build")},
               "egg_info": {"egg_base": SCRATCH}})
