#!/usr/bin/env python3
"""Writes VerODU_ZIZ.ttf, the seven-segment LCD face of the frequency readouts.

Run by hand with Debian's fontTools (python3-fonttools) whenever the design changes,
and commit the result; the build embeds the .ttf and never runs this script:

    /usr/bin/python3 resources/fonts/make_lcd_font.py [output.ttf]

The output is reproducible: the head table's dates come from SOURCE_DATE_EPOCH
(a fixed date when it is unset) and nothing else in the file depends on the time.
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_classes

FAMILY = "VerODU_ZIZ"
STYLE = "Regular"
VERSION = "Version 1.002"
UNITS_PER_EM = 1000
ASCENT = 750
DESCENT = 100

CELL_ADVANCE = 515  # digits, space and every other full-width glyph
NARROW_ADVANCE = 97  # the decimal point and its narrow relatives

# Seven-segment cell, in font units before slanting.
X0, X1 = 45, 425  # outer left and right edges of the verticals
Y0, Y1 = 0, 700  # baseline and top of a digit
T = 62  # segment thickness
H = T // 2
GAP = 12  # clearance between neighbouring segment tips
SLANT = 0.07  # horizontal shift per unit of height (about 4 degrees)

XL, XR = X0 + H, X1 - H  # centre lines of the left and right verticals
XC = (X0 + X1) // 2  # centre line of the middle verticals
YB, YT = Y0 + H, Y1 - H  # centre lines of the bottom and top bars
YM = (Y0 + Y1) // 2  # centre line of the middle bar

DEFAULT_EPOCH = 1704067200  # 2024-01-01T00:00:00Z, used without SOURCE_DATE_EPOCH
MAC_EPOCH_OFFSET = 2082844800  # seconds from 1904-01-01 to 1970-01-01


def hbar(y, x_left, x_right, left_tip=True, right_tip=True):
    """Horizontal segment on centre line y; pointed ends meet other segments at 45 degrees."""
    pts = []
    pts += [(x_left + GAP, y)] if left_tip else [(x_left + GAP, y - H), (x_left + GAP, y + H)]
    pts += [(x_left + GAP + H, y + H)] if left_tip else []
    pts += [(x_right - GAP - H, y + H)] if right_tip else []
    pts += [(x_right - GAP, y)] if right_tip else [(x_right - GAP, y + H), (x_right - GAP, y - H)]
    pts += [(x_right - GAP - H, y - H)] if right_tip else []
    pts += [(x_left + GAP + H, y - H)] if left_tip else []
    return pts


def vbar(x, y_bottom, y_top, bottom_tip=True, top_tip=True):
    """Vertical segment on centre line x, the transpose of hbar."""
    return [(px, py) for (py, px) in hbar(x, y_bottom, y_top, bottom_tip, top_tip)]


def diagonal(quadrant_right, quadrant_top, falling):
    """Diagonal bar filling one quarter of the cell between the outer and middle segments.

    falling is a "\\" stroke, otherwise "/".
    """
    xa, xb = (X0 + T + GAP, XC - H - GAP) if not quadrant_right else (XC + H + GAP, X1 - T - GAP)
    ya, yb = (YM + H + GAP, Y1 - T - GAP) if quadrant_top else (Y0 + T + GAP, YM - H - GAP)
    dx = (xb - xa) * 3 // 4
    dy = (yb - ya) // 4
    pts = [(xa, yb), (xa + dx, yb), (xb, ya + dy), (xb, ya), (xb - dx, ya), (xa, yb - dy)]
    if not falling:
        pts = [(xa + xb - x, y) for (x, y) in pts]
    return pts


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]


# Segment names: a top, b upper right, c lower right, d bottom, e lower left, f upper left,
# g middle; g1/g2 the middle's halves, a1/a2 and d1/d2 the top's and bottom's halves;
# i/l the upper/lower middle verticals; h/j/k/m the diagonals of the four quarters.
SEGMENTS = {
    "a": hbar(YT, XL, XR),
    "b": vbar(XR, YM, YT),
    "c": vbar(XR, YB, YM),
    "d": hbar(YB, XL, XR),
    "e": vbar(XL, YB, YM),
    "f": vbar(XL, YM, YT),
    "g": hbar(YM, XL, XR),
    "g1": hbar(YM, XL, XC),
    "g2": hbar(YM, XC, XR),
    "a1": hbar(YT, XL, XC, right_tip=False),
    "a2": hbar(YT, XC, XR, left_tip=False),
    "d1": hbar(YB, XL, XC, right_tip=False),
    "d2": hbar(YB, XC, XR, left_tip=False),
    "i": vbar(XC, YM, Y1 - T, top_tip=False),
    "l": vbar(XC, Y0 + T, YM, bottom_tip=False),
    "h": diagonal(False, True, True),
    "j": diagonal(True, True, False),
    "k": diagonal(False, False, False),
    "m": diagonal(True, False, True),
    # a small square at the bottom of the middle, the point of "!" and "?"
    "p": rect(XC - H, Y0, XC + H, Y0 + T),
}

# The small dot shapes of the narrow glyphs, centred in their 97-unit advance.
DOT_LEFT = (NARROW_ADVANCE - T) // 2
DOT = rect(DOT_LEFT, Y0, DOT_LEFT + T, Y0 + T)
UPPER_DOT = rect(DOT_LEFT, YM + 100, DOT_LEFT + T, YM + 100 + T)
LOWER_DOT = rect(DOT_LEFT, YM - 100 - T, DOT_LEFT + T, YM - 100)


def tail(y):
    """The slanted stroke hanging below a dot at height y, making it a comma."""
    return [(DOT_LEFT + 10, y - GAP), (DOT_LEFT + T, y - GAP), (DOT_LEFT + 20, y - 110), (DOT_LEFT - 8, y - 110)]


FULL_WIDTH = {
    # name: (character, segments)
    "space": (" ", ""),
    "exclam": ("!", "i p"),
    "quotedbl": ('"', "f b"),
    "dollar": ("$", "a f g1 g2 c d i l"),
    "quotesingle": ("'", "i"),
    "parenleft": ("(", "a2 i l d2"),
    "parenright": (")", "a1 i l d1"),
    "asterisk": ("*", "g1 g2 i l h j k m"),
    "plus": ("+", "g1 g2 i l"),
    "hyphen": ("-", "g"),
    "slash": ("/", "j k"),
    "zero": ("0", "a b c d e f"),
    "one": ("1", "b c"),
    "two": ("2", "a b g e d"),
    "three": ("3", "a b g c d"),
    "four": ("4", "f g b c"),
    "five": ("5", "a f g c d"),
    "six": ("6", "a f g e c d"),
    "seven": ("7", "a b c"),
    "eight": ("8", "a b c d e f g"),
    "nine": ("9", "a b c d f g"),
    "less": ("<", "j m"),
    "equal": ("=", "g d"),
    "greater": (">", "h k"),
    "question": ("?", "a b g2 l"),
    "A": ("A", "a b c e f g1 g2"),
    "B": ("B", "a b c d g2 i l"),
    "C": ("C", "a d e f"),
    "D": ("D", "a b c d i l"),
    "E": ("E", "a d e f g1"),
    "F": ("F", "a e f g1"),
    "G": ("G", "a c d e f g2"),
    "H": ("H", "b c e f g1 g2"),
    "I": ("I", "a d i l"),
    "J": ("J", "b c d e"),
    "K": ("K", "e f g1 j m"),
    "L": ("L", "d e f"),
    "M": ("M", "b c e f h j"),
    "N": ("N", "b c e f h m"),
    "O": ("O", "a b c d e f"),
    "P": ("P", "a b e f g1 g2"),
    "Q": ("Q", "a b c d e f m"),
    "R": ("R", "a b e f g1 g2 m"),
    "S": ("S", "a f g1 g2 c d"),
    "T": ("T", "a i l"),
    "U": ("U", "b c d e f"),
    "V": ("V", "e f k j"),
    "W": ("W", "b c e f k m"),
    "X": ("X", "h j k m"),
    "Y": ("Y", "h j l"),
    "Z": ("Z", "a d j k"),
    "bracketleft": ("[", "a d e f"),
    "backslash": ("\\", "h m"),
    "bracketright": ("]", "a b c d"),
    "underscore": ("_", "d"),
    # small letters: the classic seven-segment forms where one exists, else the capital
    "a": ("a", "a b c d e g"),
    "b": ("b", "c d e f g"),
    "c": ("c", "d e g"),
    "d": ("d", "b c d e g"),
    "e": ("e", "a b d e f g"),
    "f": ("f", "a e f g"),
    "g": ("g", "a b c d f g"),
    "h": ("h", "c e f g"),
    "i": ("i", "l"),
    "j": ("j", "b c d"),
    "k": ("k", "e f g1 j m"),
    "l": ("l", "e f"),
    "m": ("m", "e g c l"),
    "n": ("n", "c e g"),
    "o": ("o", "c d e g"),
    "p": ("p", "a b e f g"),
    "q": ("q", "a b c f g"),
    "r": ("r", "e g"),
    "s": ("s", "a f g1 g2 c d"),
    "t": ("t", "d e f g"),
    "u": ("u", "c d e"),
    "v": ("v", "e k"),
    "w": ("w", "c e k m"),
    "x": ("x", "h j k m"),
    "y": ("y", "b c d f g"),
    "z": ("z", "a d j k"),
    "bar": ("|", "i l"),
    "uni2010": ("\u2010", "g"),
}

NARROW = {
    "comma": (",", [DOT, tail(Y0)]),
    "period": (".", [DOT]),
    "colon": (":", [UPPER_DOT, LOWER_DOT]),
    "semicolon": (";", [UPPER_DOT, LOWER_DOT, tail(YM - 100 - T)]),
}

# Both maps reach the hyphen-minus, so the minus of a negative offset is drawn in this face
# and not in a fallback font.


def slanted(contour):
    return [(round(x + y * SLANT), y) for (x, y) in contour]


def clockwise(contour):
    """TrueType fills clockwise outer contours; returns the contour turned that way."""
    area2 = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]))
    return contour if area2 < 0 else list(reversed(contour))


def draw(contours, holes=()):
    pen = TTGlyphPen(None)
    for contour, is_hole in [(c, False) for c in contours] + [(c, True) for c in holes]:
        points = clockwise(slanted(contour))
        if is_hole:
            points = list(reversed(points))
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def build(out_path):
    glyphs = {
        ".notdef": draw([rect(X0, Y0, X1, Y1)], [rect(X0 + T, Y0 + T, X1 - T, Y1 - T)]),
        ".null": draw([]),
        "nonmarkingreturn": draw([]),
    }
    advances = {".notdef": CELL_ADVANCE, ".null": 0, "nonmarkingreturn": CELL_ADVANCE}
    chars = {}
    for name, (char, segs) in FULL_WIDTH.items():
        glyphs[name] = draw([SEGMENTS[s] for s in segs.split()])
        advances[name] = CELL_ADVANCE
        chars[name] = char
    for name, (char, contours) in NARROW.items():
        glyphs[name] = draw(contours)
        advances[name] = NARROW_ADVANCE
        chars[name] = char

    # Glyph order: the three classic TrueType glyphs first, the rest by code point.
    order = [".notdef", ".null", "nonmarkingreturn"] + sorted(chars, key=lambda n: ord(chars[n]))

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupGlyf(glyphs)

    windows_map = {ord(chars[n]): n for n in chars}
    mac_map = {ord(chars[n]): n for n in chars if ord(chars[n]) < 0x80}
    mac_map.update({0x00: ".null", 0x0D: "nonmarkingreturn"})
    fb.font["cmap"] = make_cmap(windows_map, mac_map)

    metrics = {}
    for name in order:
        glyph = fb.font["glyf"][name]
        glyph.recalcBounds(fb.font["glyf"])
        metrics[name] = (advances[name], getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)

    fb.setupNameTable(
        {
            "familyName": FAMILY,
            "styleName": STYLE,
            "uniqueFontIdentifier": f"{FAMILY} {STYLE} 1.002",
            "fullName": f"{FAMILY} {STYLE}",
            "version": VERSION,
            "psName": f"{FAMILY}-{STYLE}",
        }
    )
    fb.setupOS2(
        version=4,
        usWeightClass=400,
        usWidthClass=5,
        fsSelection=0x0040,  # REGULAR
        achVendID="KSTR",
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        ulUnicodeRange1=(1 << 0) | (1 << 31),  # Basic Latin, General Punctuation
        ulCodePageRange1=1 << 0,  # Latin 1
        fsType=0,
    )
    fb.setupPost(isFixedPitch=0)

    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH))
    stamp = epoch + MAC_EPOCH_OFFSET
    fb.updateHead(created=stamp, modified=stamp, fontRevision=1.002, macStyle=0)
    fb.font.recalcTimestamp = False

    fb.save(out_path)


def make_cmap(windows_map, mac_map):
    mac = cmap_classes[6](6)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = dict(mac_map)
    win = cmap_classes[4](4)
    win.platformID, win.platEncID, win.language = 3, 1, 0
    win.cmap = dict(windows_map)
    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = [mac, win]
    return table


if __name__ == "__main__":
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "VerODU_ZIZ.ttf")
    build(sys.argv[1] if len(sys.argv) > 1 else default_out)
