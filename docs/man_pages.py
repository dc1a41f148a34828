#!/usr/bin/env python3
"""Writes the man pages of zpoly from doxygen's XML of include/zpoly.h: one page per routine,
holding that routine's own documentation, an overview page zpoly(3) with the library's
conventions, and pages for the records, the handler type and the generator variables.

A page is named after its routine when the name is the library's own kind (it ends in 64s or
32s, or starts with zpoly_); every other name (add128, transpose, seed, Reciprocal, ...) takes the
prefix zpoly_, so that no page can shadow another library's. Struct fields and parameters get no
pages of their own.

    man_pages.py XML_DIR OUT_DIR VERSION"""
import os
import re
import sys
import xml.etree.ElementTree as ET


def page_name(name):
    if name.startswith("zpoly_") or re.search(r"(64s|32s)$", name):
        return name
    return "zpoly_" + name


def esc(text):
    """Text for troff: backslashes printed as themselves, no line read as a request."""
    return text.replace("\\", "\\e")


class Writer:
    """Collects troff from doxygen's description markup."""

    def __init__(self):
        self.out = []     # finished lines
        self.line = ""    # the running text line
        self.params = []  # (names, description) of a parameter list
        self.returns = []
        self.notes = []

    def text(self, s):
        if s:
            self.line += re.sub(r"[ \t]*\n\s*", " ", esc(s))

    def flush(self):
        # a quoted string (a printed line, a format) keeps its spaces and is never broken
        line = re.sub(r'"[^"\n]*"', lambda m: m.group(0).replace(" ", "\\ "), self.line.strip())
        self.line = ""
        if line:
            self.out.append(("\\&" + line) if line[0] in ".'" else line)

    def request(self, r):
        self.flush()
        self.out.append(r)

    def inline(self, e):
        """The text of e and its children, inline markup kept."""
        tag = e.tag
        if tag == "computeroutput":
            self.line += "\\fB"
        elif tag in ("emphasis", "parametername"):
            self.line += "\\fI"
        elif tag == "bold":
            self.line += "\\fB"
        if tag == "parameterlist":
            for item in e.findall("parameteritem"):
                names = ", ".join("".join(n.itertext()).strip() for n in item.iter("parametername"))
                sub = Writer()
                for p in item.find("parameterdescription"):
                    sub.para(p)
                self.params.append((names, sub.lines()))
            return
        if tag == "simplesect":
            sub = Writer()
            for p in e:
                sub.para(p)
            (self.returns if e.get("kind") == "return" else self.notes).append((e.get("kind"), sub.lines()))
            return
        if tag == "itemizedlist" or tag == "orderedlist":
            for i, item in enumerate(e.findall("listitem")):
                self.request(".IP \\(bu 2" if tag == "itemizedlist" else ".IP %d. 4" % (i + 1))
                for j, p in enumerate(item):
                    if j:
                        self.request(".IP \"\" 2")
                    self.para_body(p)
            self.request(".PP")
            if e.tail:
                self.text(e.tail)
            return
        if tag == "programlisting":
            self.request(".nf")
            for cl in e.iter("codeline"):
                self.out.append("\\&" + esc("".join(cl.itertext())))
            self.request(".fi")
            if e.tail:
                self.text(e.tail)
            return
        if tag == "sp":
            self.line += " "
        self.text(e.text)
        for child in e:
            self.inline(child)
        if tag in ("computeroutput", "emphasis", "bold", "parametername"):
            self.line += "\\fR"
        if e.tail:
            self.text(e.tail)

    def para_body(self, p):
        self.text(p.text)
        for child in p:
            self.inline(child)
        self.flush()

    def para(self, p):
        if p.tag != "para":
            self.inline(p)
            self.flush()
            return
        if self.out and self.out[-1] != ".PP":
            self.request(".PP")
        self.para_body(p)

    def lines(self):
        self.flush()
        while self.out and self.out[0] == ".PP":
            self.out.pop(0)
        while self.out and self.out[-1] == ".PP":
            self.out.pop()
        return self.out


def description(node):
    w = Writer()
    if node is not None:
        for p in node:
            w.para(p)
    return w


def brief(node):
    return re.sub(r"\s+", " ", "".join(node.itertext())).strip().rstrip(".") if node is not None else ""


def header(name, version, title="zpoly Library Functions"):
    return ['.TH "%s" 3 "" "zpoly %s" "%s"' % (name, version, title), ".SH NAME"]


def see_also(names):
    out = [".SH SEE ALSO"]
    out.append(",\n".join(".BR %s (3)" % n for n in names))
    return out


def write(out_dir, name, lines):
    with open(os.path.join(out_dir, name + ".3"), "w") as f:
        f.write("\n".join(lines) + "\n")


def member_page(m, version, synopsis):
    name = m.findtext("name")
    pname = page_name(name)
    d = description(m.find("detaileddescription"))
    body = d.lines()
    lines = header(pname, version)
    lines.append("%s \\- %s" % (esc(name), esc(brief(m.find("briefdescription")))))
    lines += [".SH SYNOPSIS", ".nf", ".B #include <zpoly.h>", ".PP"]
    lines += ["\\&" + esc(s) for s in synopsis]
    lines.append(".fi")
    if body:
        lines += [".SH DESCRIPTION"] + body
    if d.params:
        lines.append(".SH PARAMETERS")
        for names, text in d.params:
            lines += [".TP", ".I %s" % esc(names)] + [t for t in text if t != ".PP"]
    if d.returns:
        lines.append(".SH RETURN VALUE")
        for _, text in d.returns:
            lines += text
    for kind, text in d.notes:
        lines += [".SH %s" % {"note": "NOTES", "warning": "WARNINGS", "see": "SEE ALSO (NOTES)",
                               "pre": "PRECONDITIONS", "post": "POSTCONDITIONS"}.get(kind, kind.upper())]
        lines += text
    lines += see_also(["zpoly"])
    return pname, lines


def main():
    xml_dir, out_dir, version = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.endswith(".3"):
            os.remove(os.path.join(out_dir, old))
    root = ET.parse(os.path.join(xml_dir, "zpoly_8h.xml")).getroot()
    compound = root.find("compounddef")
    pages = {}
    for m in compound.iter("memberdef"):
        kind, name = m.get("kind"), m.findtext("name")
        if kind == "function":
            synopsis = ["%s %s%s;" % ("".join(m.find("type").itertext()).strip(), name,
                                      m.findtext("argsstring"))]
        elif kind in ("variable", "typedef"):
            definition = m.findtext("definition")
            if name in ("Reciprocal", "ModulusRecord"):
                continue  # the record pages below
            definition = definition.replace("__extension__ ", "")
            synopsis = [("extern " if kind == "variable" and "typedef" not in definition else "") +
                        definition + ";"]
        else:
            continue
        pname, lines = member_page(m, version, synopsis)
        pages[pname] = lines
    for struct in ("Reciprocal", "ModulusRecord"):
        path = os.path.join(xml_dir, "struct%s.xml" % struct)
        if not os.path.exists(path):
            continue
        c = ET.parse(path).getroot().find("compounddef")
        pname = page_name(struct)
        lines = header(pname, version)
        lines.append("%s \\- %s" % (struct, esc(brief(c.find("briefdescription")))))
        lines += [".SH SYNOPSIS", ".nf", ".B #include <zpoly.h>", ".PP", "typedef struct %s {" % struct]
        fields = list(c.iter("memberdef"))
        for f in fields:
            lines.append("\\&    %s %s;" % ("".join(f.find("type").itertext()), f.findtext("name")))
        lines += ["} %s;" % struct, ".fi"]
        body = description(c.find("detaileddescription")).lines()
        if body:
            lines += [".SH DESCRIPTION"] + body
        lines.append(".SH FIELDS")
        for f in fields:
            lines += [".TP", ".I %s" % f.findtext("name"), esc(brief(f.find("briefdescription")) or
                                                               brief(f.find("detaileddescription")))]
        lines += see_also(["zpoly"])
        pages[pname] = lines
    # the overview: the conventions of the file's own documentation and every page
    lines = header("zpoly", version, "zpoly Library")
    lines.append("zpoly \\- %s" % esc(brief(compound.find("briefdescription")).replace("zpoly: ", "")))
    lines += [".SH SYNOPSIS", ".nf", ".B #include <zpoly.h>", ".fi", ".PP",
              "Link with \\fB-lzpoly\\fR (\\fBpkg-config --cflags --libs zpoly\\fR, or CMake's "
              "\\fBfind_package(zpoly)\\fR and the target \\fBzpoly::zpoly\\fR)."]
    lines += [".SH DESCRIPTION"] + description(compound.find("detaileddescription")).lines()
    lines += see_also(sorted(pages, key=str.lower))
    write(out_dir, "zpoly", lines)
    for pname, plines in pages.items():
        write(out_dir, pname, plines)
    print("wrote %d man pages to %s" % (len(pages) + 1, out_dir))


if __name__ == "__main__":
    main()
