#!/usr/bin/env python3
"""Builds the music font "Brevalt New" (TrueType) from Emmentaler.

Usage: build-font.py GLYPHS.tsv EMMENTALER_DIR OUT.ttf

Every music character code the program draws is a row of GLYPHS.tsv (see its header for the
recipe language). The glyphs are taken from Emmentaler-20 (whose em is the staff height, the
same as ours), moved so that each sits where the program draws it, and placed at the code
point U+00xx of its 8-bit code. Needs python3-fontforge (run it with the system's python3).
"""
import math
import os
import re
import sys

import fontforge
import psMat

FAMILY = "Brevalt New"
POSTSCRIPT_NAME = "BrevaltNew"


def fail(message):
    sys.stderr.write("build-font: %s\n" % message)
    sys.exit(1)


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 5:
                fail("%s:%d: expected 5 tab-separated fields, got %d" % (path, number, len(fields)))
            code = int(fields[0])
            if not 0 <= code <= 255:
                fail("%s:%d: code %d is not an 8-bit code" % (path, number, code))
            rows.append((number, code, fields[1], fields[2], fields[3], fields[4]))
    codes = [row[1] for row in rows]
    if len(codes) != len(set(codes)):
        fail("a code occurs twice in %s" % path)
    return rows


def rect_contour(x0, y0, x1, y1, clockwise=True):
    contour = fontforge.contour()
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not clockwise:
        points.reverse()
    for x, y in points:
        contour += fontforge.point(x, y, True)
    contour.closed = True
    return contour


def circle_contour(cx, cy, r, clockwise=True):
    k = 0.5523 * r
    contour = fontforge.contour()
    # Four cubic quarters, starting at the top.
    spec = [
        ((cx, cy + r), (cx + k, cy + r), (cx + r, cy + k)),
        ((cx + r, cy), (cx + r, cy - k), (cx + k, cy - r)),
        ((cx, cy - r), (cx - k, cy - r), (cx - r, cy - k)),
        ((cx - r, cy), (cx - r, cy + k), (cx - k, cy + r)),
    ]
    for on, c1, c2 in spec:
        contour += fontforge.point(on[0], on[1], True)
        contour += fontforge.point(c1[0], c1[1], False)
        contour += fontforge.point(c2[0], c2[1], False)
    contour.closed = True
    if not clockwise:
        contour.reverseDirection()
    return contour


def shape_layer(kind, numbers):
    layer = fontforge.layer()
    if kind == "rect" and len(numbers) == 4:
        layer += rect_contour(*numbers)
    elif kind == "frame" and len(numbers) == 5:
        x0, y0, x1, y1, t = numbers
        layer += rect_contour(x0, y0, x1, y1, True)
        layer += rect_contour(x0 + t, y0 + t, x1 - t, y1 - t, False)
    elif kind == "ring" and len(numbers) == 4:
        cx, cy, r, t = numbers
        layer += circle_contour(cx, cy, r, True)
        layer += circle_contour(cx, cy, r - t, False)
    elif kind == "poly" and len(numbers) >= 6 and len(numbers) % 2 == 0:
        contour = fontforge.contour()
        for i in range(0, len(numbers), 2):
            contour += fontforge.point(numbers[i], numbers[i + 1], True)
        contour.closed = True
        layer += contour
    else:
        raise ValueError("bad shape %s%s" % (kind, numbers))
    return layer


def layer_bounds(layer):
    xs, ys = [], []
    for contour in layer:
        for point in contour:
            xs.append(point.x)
            ys.append(point.y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


class Sources:
    def __init__(self, folder):
        self.music = fontforge.open(os.path.join(folder, "emmentaler-20.otf"))
        self.brace = fontforge.open(os.path.join(folder, "emmentaler-brace.otf"))
        if self.music.em != 1000:
            fail("Emmentaler-20's em is %d, expected 1000 (the staff height)" % self.music.em)

    def glyph(self, name):
        font = self.music
        if name.startswith("brace:"):
            font, name = self.brace, name[len("brace:"):]
        if name not in font:
            raise ValueError("Emmentaler has no glyph %s" % name)
        glyph = font[name]
        return glyph.foreground.dup(), glyph.width


COMPONENT = re.compile(r"^([^\s(\[]+)(?:\[([^\]]*)\])?(?:\(([^)]*)\))?$")


def parse_value(text, height):
    if text.endswith("/H"):
        return float(text[:-2]) / height
    if "/H" in text:
        numerator, rest = text.split("/H", 1)
        raise ValueError("bad value %s" % text)
    return float(text)


def build_component(sources, text):
    match = COMPONENT.match(text.strip())
    if not match:
        raise ValueError("cannot read component '%s'" % text)
    source, numbers, arguments = match.group(1), match.group(2), match.group(3)
    if numbers is not None:
        values = [float(v) for v in numbers.split()]
        if source == "clip":
            return ("clip", values, 0)
        layer, advance = shape_layer(source, values), None
    elif source == "none":
        layer, advance = fontforge.layer(), 0
    else:
        layer, advance = sources.glyph(source)
    bounds = layer_bounds(layer)
    height = (bounds[3] - bounds[1]) if bounds else 1.0
    options = {}
    for item in (arguments or "").split():
        key, _, value = item.partition("=")
        options[key] = parse_value(value, height)
    sx = options.get("sx", options.get("s", 1.0))
    sy = options.get("sy", options.get("s", 1.0))
    matrix = psMat.scale(sx, sy)
    if "rot" in options:
        matrix = psMat.compose(matrix, psMat.rotate(math.radians(options["rot"])))
    matrix = psMat.compose(matrix, psMat.translate(options.get("dx", 0.0), options.get("dy", 0.0)))
    layer.transform(matrix)
    if "w" in options:
        advance = options["w"]
    elif advance is None:
        shape_bounds = layer_bounds(layer)
        advance = shape_bounds[2] if shape_bounds else 0
    else:
        advance = advance * sx
    return ("layer", layer, advance)


def build_glyph(sources, recipe):
    """Returns the glyph's outline layer, its clip box (or None) and the pen's end."""
    tokens = re.split(r"\s+([+>])\s+", recipe.strip())
    result = fontforge.layer()
    clip = None
    pen = 0.0
    last_advance = 0.0
    operator = "+"
    for i, token in enumerate(tokens):
        if i % 2 == 1:
            operator = token
            continue
        kind, payload, advance = build_component(sources, token)
        if kind == "clip":
            clip = payload
            continue
        if operator == ">":
            pen += last_advance
        payload.transform(psMat.translate(pen, 0))
        for contour in payload:
            result += contour
        last_advance = advance
    return result, clip, pen + last_advance


def main():
    if len(sys.argv) != 4:
        fail("usage: build-font.py GLYPHS.tsv EMMENTALER_DIR OUT.ttf")
    table, folder, out = sys.argv[1:]
    rows = read_table(table)
    sources = Sources(folder)

    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = 1000
    font.ascent = 800
    font.descent = 200
    font.familyname = FAMILY
    font.fullname = FAMILY
    font.fontname = POSTSCRIPT_NAME
    font.weight = "Regular"
    font.version = "1.0"
    font.copyright = (
        "Glyph outlines from Emmentaler (LilyPond), Copyright (C) the LilyPond authors, "
        "under the SIL Open Font License 1.1. Brevalt New is a modified version under the "
        "same licence; it does not use the Reserved Font Names of the original.")
    font.appendSFNTName("English (US)", "Family", FAMILY)
    font.appendSFNTName("English (US)", "SubFamily", "Regular")
    font.appendSFNTName("English (US)", "Fullname", FAMILY)
    font.appendSFNTName("English (US)", "Preferred Family", FAMILY)
    font.appendSFNTName("English (US)", "License",
                        "This Font Software is licensed under the SIL Open Font License, Version 1.1.")
    font.appendSFNTName("English (US)", "License URL", "https://openfontlicense.org")
    # A music font: the glyphs reach far above and below the em; keep the metrics wide enough
    # that nothing is clipped by renderers that honour them.
    font.os2_winascent_add = False
    font.os2_windescent_add = False
    font.os2_winascent = 2000
    font.os2_windescent = 1500
    font.hhea_ascent_add = False
    font.hhea_descent_add = False
    font.hhea_ascent = 2000
    font.hhea_descent = -1500
    font.os2_typoascent_add = False
    font.os2_typodescent_add = False
    font.os2_typoascent = 800
    font.os2_typodescent = -200
    font.os2_typolinegap = 0

    notdef = font.createChar(-1, ".notdef")
    notdef.width = 500

    for number, code, description, recipe, alignment, advance_rule in rows:
        try:
            layer, clip, pen = build_glyph(sources, recipe)
        except ValueError as error:
            fail("glyphs.tsv:%d (code %d): %s" % (number, code, error))
        glyph = font.createChar(code, "code%03d" % code)
        glyph.foreground = layer
        glyph.removeOverlap()
        if clip is not None:
            x0, y0, x1, y1 = clip
            box = fontforge.layer()
            box += rect_contour(x0, y0, x1, y1, True)
            outline = glyph.foreground
            for contour in box:
                outline += contour
            glyph.foreground = outline
            glyph.intersect()
        glyph.correctDirection()
        bounds = glyph.boundingBox()
        has_ink = bounds != (0.0, 0.0, 0.0, 0.0)
        shift = 0.0
        if alignment == "L" and has_ink:
            shift = -bounds[0]
        elif alignment not in ("K", "L"):
            fail("glyphs.tsv:%d: alignment must be K or L" % number)
        if shift:
            glyph.transform(psMat.translate(shift, 0))
        if advance_rule == "ink":
            width = glyph.boundingBox()[2] if has_ink else 0
        elif advance_rule == "pen":
            width = pen + shift
        else:
            width = float(advance_rule)
        glyph.width = int(round(width))
        glyph.round()
        glyph.comment = description

    font.selection.all()
    font.generate(out, flags=("opentype", "omit-instructions"))
    font.close()


if __name__ == "__main__":
    main()
