"""Reads the declarations of include/zpoly.h: every exported name is declared on one line that
starts with ZPOLY_API. Used by tools/gen_bindings.py to write _signatures.py and by the tests to
check that table against the header."""

import re

_DECL = re.compile(r"^ZPOLY_API\s+(.*?);")
_FNPTR_TYPEDEF = re.compile(r"typedef\s+[^;]*\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\([^;]*\)\s*;")


def _norm(ctype):
    """Canonical spelling of a C type: single blanks between words, none around '*'."""
    ctype = re.sub(r"\s+", " ", ctype.strip())
    ctype = re.sub(r"\s*\*\s*", "*", ctype)
    return ctype


def _split_top(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur)
    return parts


def _param(text):
    """(type, name) of one parameter declaration."""
    text = text.strip()
    m = re.match(r"^(.*\(\s*\*\s*)([A-Za-z_]\w*)(\s*\).*)$", text)
    if m:  # function pointer parameter
        return "fnptr", m.group(2)
    m = re.match(r"^(.*?)([A-Za-z_]\w*)$", text)
    if not m or not m.group(1).strip():
        raise ValueError("cannot read parameter: " + text)
    return _norm(m.group(1)), m.group(2)


def parse(text):
    """Returns (functions, variables, fnptr_types): functions maps a name to (result type,
    ((parameter type, parameter name), ...)); variables maps a name to its type."""
    fnptr_types = set(_FNPTR_TYPEDEF.findall(text))
    functions, variables = {}, {}
    for line in text.splitlines():
        m = _DECL.match(line)
        if not m:
            continue
        decl = m.group(1).strip()
        if decl.startswith("extern "):
            ctype, name = _param(decl[len("extern "):])
            variables[name] = ctype
            continue
        m = re.match(r"^(.*?)([A-Za-z_]\w*)\s*\((.*)\)$", decl)
        if not m:
            raise ValueError("cannot read declaration: " + line)
        result, name, params = _norm(m.group(1)), m.group(2), m.group(3).strip()
        plist = () if params in ("", "void") else tuple(_param(x) for x in _split_top(params))
        plist = tuple(("fnptr" if t in fnptr_types else t, n) for t, n in plist)
        if result in fnptr_types:
            result = "fnptr"
        functions[name] = (result, plist)
    return functions, variables, fnptr_types
