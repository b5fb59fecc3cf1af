#!/usr/bin/python3
"""Writes the tiny TrueType fonts the font tests need into the folder given as
the only argument:

  symbol.ttf    letters only in a symbol character map, at 0xF000 + code
  three.ttf     exactly three mapped codes: 'A', 'e' and U+4E2D
  noos2.ttf     a face without an OS/2 table
  vertical.ttf  a face with vertical metrics, family "KyVertical"

Every glyph is a square or a rectangle; 'A' is 700 units high, so with the
OS/2 ascent 800 and descent 200 the engine's scale is 1428 / 1000.
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4


def rectangle(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def build(path, family, codes, vertical=False, symbol=False, os2=True):
    # codes: glyph name -> (code, rectangle)
    names = [".notdef"] + sorted(codes)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: name for name, (code, _) in codes.items()})
    glyphs = {".notdef": rectangle(50, 0, 450, 700)}
    glyphs.update({name: rectangle(*box) for name, (_, box) in codes.items()})
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (600, 50) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(usWinAscent=800, usWinDescent=200, sTypoAscender=800, sTypoDescender=-200,
                xAvgCharWidth=600, sCapHeight=700)
    fb.setupPost()
    if vertical:
        fb.setupVerticalHeader(ascent=500, descent=-500)
        fb.setupVerticalMetrics({name: (1000, 100) for name in names})
    font = fb.font
    if symbol:
        table = cmap_format_4(4)
        table.platformID, table.platEncID, table.language = 3, 0, 0
        table.cmap = {code: name for name, (code, _) in codes.items()}
        font["cmap"].tables = [table]
    if not os2:
        del font["OS/2"]
    fb.save(path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    letter_a = (100, 0, 500, 700)
    build(os.path.join(folder, "symbol.ttf"), "KySymbol",
          {"A": (0xF041, letter_a), "B": (0xF042, (100, 0, 400, 600))}, symbol=True)
    build(os.path.join(folder, "three.ttf"), "KyThree",
          {"A": (0x41, letter_a), "e": (0x65, (100, 0, 450, 500)), "uni4E2D": (0x4E2D, (0, 0, 900, 800))})
    build(os.path.join(folder, "noos2.ttf"), "KyNoOS2", {"A": (0x41, letter_a)}, os2=False)
    build(os.path.join(folder, "vertical.ttf"), "KyVertical",
          {"A": (0x41, letter_a), "uni4E2D": (0x4E2D, (0, 0, 900, 400))}, vertical=True)


if __name__ == "__main__":
    main()
