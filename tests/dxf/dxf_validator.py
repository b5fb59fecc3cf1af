#!/usr/bin/python3
"""Prints ezdxf's view of a DXF file as one JSON object on standard output.

An independent reader for the DXF tests: the version, the audit's errors and
fixes with their codes, the header, the layers, the linetypes with their
pattern tags, the blocks with their base points and contents, and the model
space. A file that ezdxf's strict loader refuses is read by its recover mode,
and "recovered" says so. Exit status 0 when the file was read, 2 when ezdxf could not read it
(the reason on standard error), 1 for a wrong call.

Usage: dxf_validator.py FILE
"""

import json
import logging
import math
import sys
import warnings

import ezdxf
from ezdxf import recover
from ezdxf.math import Vec2, Vec3


def plain(value):
    """The value as JSON takes it: vectors become lists, non-finite numbers strings."""
    if isinstance(value, (Vec3, Vec2)):
        return [plain(c) for c in value]
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, float) and not math.isfinite(value):
        return str(value)
    if isinstance(value, (str, int, float, bool)) or value is None:
        return value
    return str(value)


def attribute(entity, name, default):
    """The entity's DXF attribute, or the default when its type has no such attribute."""
    return entity.dxf.get(name, default) if entity.dxf.is_supported(name) else default


def common(entity):
    return {
        "type": entity.dxftype(),
        "layer": attribute(entity, "layer", "0"),
        "color": attribute(entity, "color", 256),
        "linetype": attribute(entity, "linetype", "BYLAYER"),
        "lineweight": attribute(entity, "lineweight", -1),
    }


def describe(entity):
    info = common(entity)
    kind = entity.dxftype()
    dxf = entity.dxf
    if kind == "LINE":
        info.update(start=plain(dxf.start), end=plain(dxf.end))
    elif kind == "POINT":
        info.update(location=plain(dxf.location))
    elif kind == "CIRCLE":
        info.update(center=plain(dxf.center), radius=dxf.radius)
    elif kind == "ARC":
        info.update(center=plain(dxf.center), radius=dxf.radius,
                    start_angle=dxf.start_angle, end_angle=dxf.end_angle)
    elif kind == "ELLIPSE":
        info.update(center=plain(dxf.center), major_axis=plain(dxf.major_axis), ratio=dxf.ratio,
                    start_param=dxf.start_param, end_param=dxf.end_param,
                    start_point=plain(entity.start_point), end_point=plain(entity.end_point))
    elif kind == "LWPOLYLINE":
        info.update(closed=bool(entity.closed), points=plain(list(entity.get_points("xyb"))))
    elif kind == "POLYLINE":
        info.update(closed=bool(entity.is_closed), mode=entity.get_mode(),
                    points=plain([v.dxf.location for v in entity.vertices]))
    elif kind == "TEXT":
        info.update(insert=plain(dxf.insert), align_point=plain(dxf.get("align_point")),
                    text=dxf.text, style=dxf.get("style", "Standard"), height=dxf.get("height", 1.0),
                    rotation=dxf.get("rotation", 0.0), width=dxf.get("width", 1.0),
                    halign=dxf.get("halign", 0), valign=dxf.get("valign", 0))
    elif kind == "INSERT":
        info.update(name=dxf.name, insert=plain(dxf.insert), xscale=dxf.get("xscale", 1.0),
                    yscale=dxf.get("yscale", 1.0), zscale=dxf.get("zscale", 1.0),
                    rotation=dxf.get("rotation", 0.0))
    return info


def pattern_tags(linetype):
    tags = getattr(linetype, "pattern_tags", None)
    if tags is None:
        return []
    return [[tag.code, plain(tag.value)] for tag in getattr(tags, "tags", [])]


def view(path):
    recovered = False
    try:
        doc = ezdxf.readfile(path)
        auditor = doc.audit()
    except ezdxf.DXFStructureError:
        raise
    except Exception:  # ezdxf's strict loader refuses some real files that its recover mode reads
        doc, auditor = recover.readfile(path)
        recovered = True
    header = {name: plain(doc.header[name]) for name in doc.header.varnames()}
    layers = [{
        "name": layer.dxf.name,
        "color": layer.dxf.get("color", 7),
        "linetype": layer.dxf.get("linetype", "Continuous"),
        "lineweight": layer.dxf.get("lineweight", -3),
        "flags": layer.dxf.get("flags", 0),
        "frozen": bool(layer.is_frozen()),
        "locked": bool(layer.is_locked()),
    } for layer in doc.layers]
    linetypes = [{
        "name": linetype.dxf.name,
        "description": linetype.dxf.get("description", ""),
        "pattern": pattern_tags(linetype),
    } for linetype in doc.linetypes]
    blocks = [{
        "name": block.name,
        "base_point": plain(block.block.dxf.get("base_point", Vec3())),
        "entities": [describe(e) for e in block],
    } for block in doc.blocks]
    return {
        "dxfversion": doc.dxfversion,
        "recovered": recovered,
        "audit": {
            "errors": [{"code": int(e.code), "message": e.message} for e in auditor.errors],
            "fixes": [{"code": int(e.code), "message": e.message} for e in auditor.fixes],
        },
        "header": header,
        "layers": layers,
        "linetypes": linetypes,
        "blocks": blocks,
        "modelspace": [describe(e) for e in doc.modelspace()],
    }


def main(argv):
    # Standard error shares the caller's pipe with the JSON: keep it quiet.
    logging.disable(logging.CRITICAL)
    warnings.simplefilter("ignore")
    if len(argv) != 2:
        sys.stderr.write("usage: dxf_validator.py FILE\n")
        return 1
    try:
        result = view(argv[1])
    except (IOError, ezdxf.DXFError) as error:
        sys.stderr.write("ezdxf cannot read %s: %s\n" % (argv[1], error))
        return 2
    json.dump(result, sys.stdout, allow_nan=False)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
