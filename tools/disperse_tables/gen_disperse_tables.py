#!/usr/bin/env python3
"""Writes src/kycadassembly/graphics/GraphUnitOptTables.cpp: the sine and
cosine of every whole degree 0..360 rounded to six decimals, and the chord
step of every view radius 0..1000.

Run from the repository root: python3 tools/disperse_tables/gen_disperse_tables.py
"""
import math
import os

# (last view radius of the band, step in degrees); each step divides 90.
BANDS = [(0, 45), (5, 30), (20, 18), (35, 15), (60, 10), (140, 9), (351, 6), (486, 5), (590, 3), (997, 2),
         (1000, 1)]


def six_decimals(value):
    text = "%.6f" % value
    return "0.0" if text in ("0.000000", "-0.000000") else text.rstrip("0").rstrip(".") if "." in text else text


def rows(values, per_row):
    lines = []
    for i in range(0, len(values), per_row):
        lines.append("    " + ", ".join(values[i:i + per_row]) + ",")
    return "\n".join(lines)


def main():
    sines = [six_decimals(math.sin(math.radians(d))) for d in range(361)]
    cosines = [six_decimals(math.cos(math.radians(d))) for d in range(361)]
    steps = []
    low = 0
    for high, step in BANDS:
        steps += [str(step)] * (high - low + 1)
        low = high + 1
    assert len(steps) == 1001
    sines = [s if "." in s or "e" in s else s + ".0" for s in sines]
    cosines = [c if "." in c or "e" in c else c + ".0" for c in cosines]
    out = f"""// Written by tools/disperse_tables/gen_disperse_tables.py; do not edit.
#include "GraphUnitOpt.h"

const double GraphUnitOpt::c_arySinValue[361] = {{
{rows(sines, 8)}
}};

const double GraphUnitOpt::c_aryCosValue[361] = {{
{rows(cosines, 8)}
}};

const int16_t GraphUnitOpt::c_aryDisperseCircleAngle[1001] = {{
{rows(steps, 20)}
}};
"""
    root = os.path.join(os.path.dirname(__file__), "..", "..")
    with open(os.path.join(root, "src", "kycadassembly", "graphics", "GraphUnitOptTables.cpp"), "w") as f:
        f.write(out)


if __name__ == "__main__":
    main()
