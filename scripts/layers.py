#!/usr/bin/python3
"""Checks the include edges between the engine's subsystems against the table
in scripts/layers.txt, or writes that table with --update.

A subsystem is a folder of src/kycadassembly (KyDxf for the plug-in). A quoted
include resolves as the compiler resolves it: beside the including file, then
in arxinc/, then under src/kycadassembly/. A header of a subsystem's folder
belongs to that subsystem; a public header of arxinc/ belongs to the subsystem
that implements it (the folder holding NAME.cpp or NAMEImp.cpp, else the one
whose sources define most members of NAME); a public header no source
implements (templates, plain declarations) belongs to none and makes no edge.

Exit status: 0 when every edge of the tree is in the table, 1 when one is not
(each is named on stderr), 2 on a usage error.
"""
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "src", "kycadassembly")
PUBLIC = os.path.join(SOURCE, "arxinc")
TABLE = os.path.join(ROOT, "scripts", "layers.txt")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
EXTENSIONS = (".h", ".hpp", ".cpp", ".c", ".inl")


def subsystem_of(path):
    """The subsystem folder of a file under src/kycadassembly, or None."""
    relative = os.path.relpath(path, SOURCE)
    first = relative.split(os.sep)[0]
    if first in ("..", "arxinc") or first == relative:
        return None
    return first


def source_files():
    for folder, _, names in os.walk(SOURCE):
        for name in sorted(names):
            if name.endswith(EXTENSIONS):
                yield os.path.join(folder, name)


def public_header_owners(files):
    """Maps each header of arxinc/ to the subsystem that implements it."""
    by_name = collections.defaultdict(set)
    texts = {}
    for path in files:
        owner = subsystem_of(path)
        if owner and path.endswith((".cpp", ".c")):
            by_name[os.path.splitext(os.path.basename(path))[0]].add(owner)
            texts[path] = owner
    owners = {}
    headers = sorted(n for n in os.listdir(PUBLIC) if n.endswith(EXTENSIONS))
    definitions = collections.defaultdict(collections.Counter)
    pattern = re.compile(r"\b(" + "|".join(re.escape(os.path.splitext(h)[0]) for h in headers) + r")::")
    for path, owner in texts.items():
        with open(path, encoding="utf-8", errors="replace") as stream:
            for match in pattern.finditer(stream.read()):
                definitions[match.group(1)][owner] += 1
    for header in headers:
        name = os.path.splitext(header)[0]
        found = by_name.get(name) or by_name.get(name + "Imp")
        if found and len(found) == 1:
            owners[header] = next(iter(found))
        elif definitions[name]:
            owners[header] = definitions[name].most_common(1)[0][0]
    return owners


def resolve(including, name):
    for folder in (os.path.dirname(including), PUBLIC, SOURCE):
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def tree_edges():
    """{(from, to): first 'file: include' that makes the edge}."""
    files = list(source_files())
    owners = public_header_owners(files)
    edges = {}
    for path in files:
        origin = subsystem_of(path)
        if origin is None:
            continue
        with open(path, encoding="utf-8", errors="replace") as stream:
            text = stream.read()
        for name in INCLUDE.findall(text):
            target = resolve(path, name)
            if target is None:
                continue
            if os.path.dirname(target) == PUBLIC:
                destination = owners.get(os.path.basename(target))
            else:
                destination = subsystem_of(target)
            if destination and destination != origin:
                edges.setdefault((origin, destination), "%s: %s" % (os.path.relpath(path, ROOT), name))
    return edges


def read_table():
    allowed = set()
    with open(TABLE, encoding="utf-8") as stream:
        for line in stream:
            line = line.split("#", 1)[0].strip()
            if line:
                origin, _, destination = line.partition("->")
                allowed.add((origin.strip(), destination.strip()))
    return allowed


def write_table(edges):
    with open(TABLE, "w", encoding="utf-8") as stream:
        stream.write("# Which subsystem of src/kycadassembly may include which: one edge a line,\n"
                     "# written by scripts/layers.py --update and checked by scripts/test.sh.\n"
                     "# A new edge, above all one that points up the layers, is added here on\n"
                     "# purpose, in review, not by running --update to make the check pass.\n")
        for origin, destination in sorted(edges):
            stream.write("%s -> %s\n" % (origin, destination))


def main(arguments):
    if arguments not in ([], ["--update"]):
        print("usage: scripts/layers.py [--update]", file=sys.stderr)
        return 2
    edges = tree_edges()
    if arguments == ["--update"]:
        write_table(edges)
        print("%s: %d edges" % (os.path.relpath(TABLE, ROOT), len(edges)))
        return 0
    allowed = read_table()
    unknown = sorted(set(edges) - allowed)
    for edge in unknown:
        print("layers: %s -> %s is not in scripts/layers.txt (%s)" % (edge[0], edge[1], edges[edge]), file=sys.stderr)
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
