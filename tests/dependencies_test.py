#!/usr/bin/python3
"""The build's packages, said in three places, held to one another.

cmake/dependencies.cmake finds every library and names the Debian package of
each; the Makefile's *_DEPS lists are what `make play`, `make test` and the
other targets install; debian/control's Build-Depends is what the package's
own build gets. The rule:

  1. every package Build-Depends names is in one of the Makefile's lists
     (debhelper-compat counts as debhelper; of "a | b" one will do), so a
     fresh machine that ran the Makefile can build the package;
  2. every package dependencies.cmake names is in one of the Makefile's lists;
  3. every package dependencies.cmake names for the program itself (not
     marked "(make test)") is in Build-Depends, and every library (-dev)
     package of Build-Depends is one dependencies.cmake names;
  4. every library of Build-Depends built per architecture (as dpkg has it
     installed) has its arm64 copy in CROSS_DEPS, for make deb-arm64.

The lists are compared as one union: which target installs what (play only
what playing needs, cross builds their own architecture's packages) is the
Makefile's business. An architecture qualifier (libsdl2-dev:arm64) names the
same package. Run with the source tree as the argument; it also plants a
slip in each of the three files and checks that it is found.
"""
import re
import subprocess
import sys
from pathlib import Path


def makefile_lists(text):
    """Each of the Makefile's *_DEPS lists, $(VAR)s expanded, as written."""
    text = text.replace("\\\n", " ")
    variables = {}
    for line in text.splitlines():
        m = re.match(r"^([A-Za-z_][A-Za-z0-9_]*)\s*(\+=|\?=|:=|=)\s*(.*)$", line)
        if not m:
            continue
        name, op, value = m.groups()
        value = value.split("#", 1)[0]
        variables[name] = (variables.get(name, "") + " " + value) if op == "+=" else value

    def expand(name, seen=()):
        words = []
        for word in variables.get(name, "").split():
            ref = re.fullmatch(r"\$[({]([A-Za-z0-9_]+)[)}]", word)
            if ref:
                if ref.group(1) not in seen:
                    words += expand(ref.group(1), seen + (name,))
            elif "$" not in word:
                words.append(word)
        return words

    return {name: expand(name) for name in variables if name.endswith("_DEPS")}


def makefile_packages(text):
    """Every package of the Makefile's *_DEPS lists, without qualifiers."""
    return {bare(w) for words in makefile_lists(text).values() for w in words}


def installed_architecture(package):
    """dpkg's Architecture of an installed package, or None."""
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Architecture}", package],
                             capture_output=True, text=True, check=False)
    except OSError:
        return None
    return out.stdout.strip() if out.returncode == 0 and out.stdout.strip() else None


def cross_problems(makefile, control, architecture=installed_architecture):
    """The arm64 cross build needs the arm64 copy of every library of
    Build-Depends that is built per architecture (header-only packages are
    Architecture: all and serve both); CROSS_DEPS must name each."""
    cross = set(makefile_lists(makefile).get("CROSS_DEPS", []))
    if not cross:
        return []
    out = []
    for alternatives in build_depends(control):
        for a in sorted(alternatives):
            if a.endswith("-dev") and architecture(a) not in (None, "all") and a + ":arm64" not in cross:
                out.append("Makefile: CROSS_DEPS leaves out %s:arm64, which the arm64 package's build needs" % a)
    return out


def bare(package):
    """A package's name without an architecture qualifier."""
    return package.split(":", 1)[0]


def build_depends(text):
    """Build-Depends (and -Arch, -Indep) as a list of sets of alternatives."""
    fields, current = {}, None
    for line in text.splitlines():
        if line[:1] in (" ", "\t") and current:
            fields[current] += " " + line.strip()
        elif ":" in line:
            current, value = line.split(":", 1)
            fields[current] = value.strip()
        else:
            current = None
    entries = []
    for field in ("Build-Depends", "Build-Depends-Arch", "Build-Depends-Indep"):
        for entry in fields.get(field, "").split(","):
            alternatives = set()
            for alternative in entry.split("|"):
                alternative = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip()
                if alternative:
                    alternatives.add(bare(alternative))
            if alternatives:
                entries.append(alternatives)
    return entries


def cmake_packages(text):
    """(package, for the program too) of each find_package line's comment."""
    found = []
    for m in re.finditer(r"find_package\(\s*(\w+)[^)]*\)[ \t]*#[ \t]*([^\n]*)", text):
        comment = m.group(2)
        name = re.match(r"[a-z0-9][a-z0-9.+-]*", comment)
        if name:
            found.append((name.group(0), "(make test)" not in comment))
    return found


def problems(makefile, control, cmake):
    listed = makefile_packages(makefile)
    depends = build_depends(control)
    named = cmake_packages(cmake)
    out = []
    if not listed:
        out.append("Makefile: no *_DEPS lists")
    if not depends:
        out.append("debian/control: no Build-Depends")
    if not named:
        out.append("cmake/dependencies.cmake: no find_package line names its package")
    for alternatives in depends:
        wanted = {"debhelper" if a == "debhelper-compat" else a for a in alternatives}
        if not wanted & listed:
            out.append("debian/control: Build-Depends names %s, which no list of the Makefile installs"
                       % " | ".join(sorted(alternatives)))
    in_depends = set().union(*depends) if depends else set()
    for package, for_program in named:
        if package not in listed:
            out.append("cmake/dependencies.cmake: %s is in no list of the Makefile" % package)
        if for_program and package not in in_depends:
            out.append("cmake/dependencies.cmake: the package's build needs %s, which Build-Depends leaves out"
                       % package)
    names = {package for package, _ in named}
    for alternatives in depends:
        for a in sorted(alternatives):
            if a.endswith("-dev") and a not in names:
                out.append("debian/control: Build-Depends names %s, which cmake/dependencies.cmake finds nothing in"
                           % a)
    return out


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    makefile = (root / "Makefile").read_text()
    control = (root / "debian" / "control").read_text()
    cmake = (root / "cmake" / "dependencies.cmake").read_text()
    failed = False
    for p in problems(makefile, control, cmake) + cross_problems(makefile, control):
        print("FAILED:", p)
        failed = True

    # A slip planted in each file must be found, so that the parsing above
    # cannot quietly read nothing.
    library = next(p for p, for_program in cmake_packages(cmake) if for_program)
    slips = [
        ("a library gone from Build-Depends", makefile,
         re.sub(r"(?m)^(\s*)%s(\s*,)?" % re.escape(library), r"\1", control, count=1), cmake),
        ("a library gone from the Makefile", re.sub(r"(?<![\w.+-])%s(?![\w.+-])" % re.escape(library), "", makefile),
         control, cmake),
        ("a stale library in Build-Depends", makefile,
         control.replace("Build-Depends:", "Build-Depends: libstale-dev,", 1), cmake),
        ("a find_package naming no listed package", makefile, control,
         cmake + "\nfind_package(Stale REQUIRED)  # libstale-dev\n"),
    ]
    for what, m, c, k in slips:
        if not problems(m, c, k):
            print("FAILED: %s is not found" % what)
            failed = True
    if not cross_problems(makefile.replace("libpng-dev:arm64", ""), control, lambda package: "amd64"):
        print("FAILED: a library's arm64 copy gone from CROSS_DEPS is not found")
        failed = True
    if not failed:
        print("ok: %d packages listed, %d in Build-Depends, %d found by cmake"
              % (len(makefile_packages(makefile)), len(build_depends(control)), len(cmake_packages(cmake))))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
