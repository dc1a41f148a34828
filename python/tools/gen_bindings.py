#!/usr/bin/env python3
"""Writes python/zpoly/_signatures.py from include/zpoly.h. Run after changing the header;
python/tests/test_bindings.py fails while the two disagree."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from zpoly._header import parse  # noqa: E402

header = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "include", "zpoly.h")
functions, variables, _ = parse(open(header).read())
out = os.path.join(here, "..", "zpoly", "_signatures.py")
with open(out, "w") as f:
    f.write('"""The exported routines and variables of zpoly.h: name -> (result type, ((type, name), ...)).\n'
            "Written by python/tools/gen_bindings.py from the header; do not edit by hand.\"\"\"\n\n")
    f.write("FUNCTIONS = {\n")
    for name, sig in functions.items():
        f.write("    %r: %r,\n" % (name, sig))
    f.write("}\n\nVARIABLES = {\n")
    for name, ctype in variables.items():
        f.write("    %r: %r,\n" % (name, ctype))
    f.write("}\n")
print("wrote", os.path.normpath(out), len(functions), "routines,", len(variables), "variables")
