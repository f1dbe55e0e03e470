#!/usr/bin/python3
"""Builds our glyph font "Tess-Font" (a TrueType file).

The pictograms of U+F000..U+F2D4 are taken from Debian's Font Awesome 4.7
(fonts-font-awesome), whose code points these are; those of U+E900..U+EA4A are
simple shapes drawn here (a few named ones look like what they name). The codes
and names come from src/drawing/NomsGlyphesTessFont.cpp.

    creer_police_tessfont.py --awesome fontawesome-webfont.ttf \
        --noms src/drawing/NomsGlyphesTessFont.cpp --sortie TessFont.ttf
"""
import argparse
import math
import re
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILLE = "Tess-Font"


def lire_noms(chemin):
    texte = open(chemin, encoding="utf-8").read()
    return [(nom, int(code, 16)) for nom, code in re.findall(r'u"C_icon_([^"]+)", 0x([0-9A-Fa-f]{4})', texte)]


class Dessin:
    """Shapes in a square em, y up, on a pen; outer contours clockwise, holes counter-clockwise."""

    def __init__(self, pen, em, bas):
        self.pen = pen
        self.em = em
        self.bas = bas  # baseline offset: shapes sit between bas and bas + em

    def p(self, x, y):
        return (round(x * self.em), round(self.bas + y * self.em))

    def polygone(self, points, sens_horaire=True):
        pts = list(points)
        if not sens_horaire:
            pts.reverse()
        self.pen.moveTo(self.p(*pts[0]))
        for x, y in pts[1:]:
            self.pen.lineTo(self.p(x, y))
        self.pen.closePath()

    def rectangle(self, x0, y0, x1, y1, sens_horaire=True):
        self.polygone([(x0, y0), (x0, y1), (x1, y1), (x1, y0)], sens_horaire)

    def cercle(self, cx, cy, r, sens_horaire=True, n=16):
        pas = -2 * math.pi / n if sens_horaire else 2 * math.pi / n
        # Quadratic arcs: on-curve points on the circle, off-curve points at r / cos(pas / 2).
        rc = r / math.cos(pas / 2)
        self.pen.moveTo(self.p(cx + r, cy))
        for i in range(n):
            a = (i + 0.5) * pas
            b = (i + 1) * pas
            self.pen.qCurveTo(self.p(cx + rc * math.cos(a), cy + rc * math.sin(a)),
                              self.p(cx + r * math.cos(b), cy + r * math.sin(b)))
        self.pen.closePath()

    def anneau(self, cx, cy, r, e):
        self.cercle(cx, cy, r, True)
        self.cercle(cx, cy, r - e, False)

    def cadre(self, x0, y0, x1, y1, e):
        self.rectangle(x0, y0, x1, y1, True)
        self.rectangle(x0 + e, y0 + e, x1 - e, y1 - e, False)

    def trait(self, x0, y0, x1, y1, e):
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy) or 1
        ox, oy = -dy / n * e / 2, dx / n * e / 2
        pts = [(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)]
        # Clockwise in y-up coordinates.
        aire = sum(pts[i][0] * pts[(i + 1) % 4][1] - pts[(i + 1) % 4][0] * pts[i][1] for i in range(4))
        self.polygone(pts if aire < 0 else pts[::-1])

    def coche(self, e=0.12):
        self.trait(0.18, 0.5, 0.42, 0.25, e)
        self.trait(0.40, 0.25, 0.84, 0.78, e)


def dessiner_nomme(d, nom):
    """The few pictograms drawn after what they name; False for the others."""
    if nom in ("radio_off", "rond"):
        d.anneau(0.5, 0.5, 0.42, 0.09)
    elif nom == "radio_on":
        d.anneau(0.5, 0.5, 0.42, 0.09)
        d.cercle(0.5, 0.5, 0.2)
    elif nom in ("case_on", "double_check"):
        d.cadre(0.08, 0.08, 0.92, 0.92, 0.08)
        d.coche()
    elif nom in ("case_inactive", "carre", "contour_check", "double_check_vide"):
        d.cadre(0.08, 0.08, 0.92, 0.92, 0.08)
    elif nom == "case_indetermine":
        d.cadre(0.08, 0.08, 0.92, 0.92, 0.08)
        d.rectangle(0.28, 0.28, 0.72, 0.72)
    elif nom in ("check_fin",):
        d.coche()
    elif nom in ("fermeture_widget", "cours_annule"):
        d.trait(0.18, 0.18, 0.82, 0.82, 0.14)
        d.trait(0.18, 0.82, 0.82, 0.18, 0.14)
    elif nom in ("plus_fin", "plus_cercle"):
        if nom == "plus_cercle":
            d.anneau(0.5, 0.5, 0.45, 0.07)
        d.rectangle(0.44, 0.2, 0.56, 0.8)
        d.rectangle(0.2, 0.44, 0.44, 0.56)
        d.rectangle(0.56, 0.44, 0.8, 0.56)
    elif nom == "info_widget":
        d.anneau(0.5, 0.5, 0.45, 0.07)
        d.cercle(0.5, 0.72, 0.07)
        d.rectangle(0.44, 0.2, 0.56, 0.58)
    elif nom in ("egal",):
        d.rectangle(0.15, 0.55, 0.85, 0.67)
        d.rectangle(0.15, 0.33, 0.85, 0.45)
    elif nom in ("fleche_droite", "suivant", "fleche_suivant"):
        d.polygone([(0.2, 0.15), (0.8, 0.5), (0.2, 0.85)][::-1])
    elif nom in ("precedent", "fleche_precedent"):
        d.polygone([(0.8, 0.15), (0.2, 0.5), (0.8, 0.85)])
    elif nom in ("fleche_bas", "fleche_num_bas"):
        d.polygone([(0.15, 0.8), (0.85, 0.8), (0.5, 0.2)])
    elif nom in ("fleche_num_gauche",):
        d.polygone([(0.8, 0.15), (0.2, 0.5), (0.8, 0.85)])
    elif nom in ("menu_burger",):
        for y in (0.2, 0.45, 0.7):
            d.rectangle(0.12, y, 0.88, y + 0.12)
    elif nom in ("pause",):
        d.rectangle(0.22, 0.15, 0.4, 0.85)
        d.rectangle(0.6, 0.15, 0.78, 0.85)
    elif nom in ("diode", "pastille_evaluation"):
        d.cercle(0.5, 0.5, 0.3)
    elif nom in ("sens_interdit",):
        d.cercle(0.5, 0.5, 0.45)
        d.rectangle(0.2, 0.42, 0.8, 0.58, False)
    else:
        return False
    return True


def dessiner_generique(d, code):
    """A shape told apart by its code: a base figure and a mark inside."""
    n = code - 0xE900
    base = n % 6
    if base == 0:
        d.anneau(0.5, 0.5, 0.45, 0.08)
    elif base == 1:
        d.cadre(0.07, 0.07, 0.93, 0.93, 0.08)
    elif base == 2:
        d.polygone([(0.5, 0.95), (0.95, 0.5), (0.5, 0.05), (0.05, 0.5)])
        d.polygone([(0.5, 0.8), (0.2, 0.5), (0.5, 0.2), (0.8, 0.5)], True)
    elif base == 3:
        d.polygone([(0.05, 0.1), (0.5, 0.92), (0.95, 0.1)])
        d.polygone([(0.2, 0.18), (0.5, 0.72), (0.8, 0.18)][::-1])
    elif base == 4:
        d.cadre(0.07, 0.2, 0.93, 0.8, 0.08)
    else:
        d.anneau(0.5, 0.5, 0.45, 0.08)
        d.anneau(0.5, 0.5, 0.3, 0.06)
    # The mark: 1 to 4 dots in a row, then bars.
    marque = (n // 6) % 8
    if marque < 4:
        k = marque + 1
        for i in range(k):
            x = 0.5 + (i - (k - 1) / 2) * 0.13
            d.cercle(x, 0.5 if base != 3 else 0.38, 0.045)
    else:
        k = marque - 3
        for i in range(k):
            x = 0.5 + (i - (k - 1) / 2) * 0.1 - 0.025
            d.rectangle(x, 0.4 if base != 3 else 0.28, x + 0.05, 0.6 if base != 3 else 0.48)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--awesome", required=True)
    ap.add_argument("--noms", required=True)
    ap.add_argument("--sortie", required=True)
    args = ap.parse_args()

    noms = lire_noms(args.noms)
    if len(noms) != 557:
        sys.exit("creer_police_tessfont: %d names read, 557 expected" % len(noms))
    codes_awesome = [code for _, code in noms if code >= 0xF000]

    police = TTFont(args.awesome)
    manquants = [hex(c) for c in codes_awesome if c not in police.getBestCmap()]
    if manquants:
        sys.exit("creer_police_tessfont: Font Awesome lacks " + ", ".join(manquants))
    options = subset.Options()
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    options.layout_features = []
    sous = subset.Subsetter(options)
    sous.populate(unicodes=codes_awesome)
    sous.subset(police)

    em = police["head"].unitsPerEm
    descente = -police["hhea"].descent  # Font Awesome's baseline sits 1/7 of the em above the bottom
    glyf, hmtx = police["glyf"], police["hmtx"]
    ordre = list(police.getGlyphOrder())
    nouveaux = {}
    for nom, code in noms:
        if code >= 0xF000:
            continue
        stylo = TTGlyphPen(None)
        d = Dessin(stylo, em, -descente)
        if not dessiner_nomme(d, nom):
            dessiner_generique(d, code)
        nom_glyphe = "tess%04X" % code
        glyf[nom_glyphe] = stylo.glyph()
        hmtx[nom_glyphe] = (em, 0)
        if nom_glyphe not in ordre:
            ordre.append(nom_glyphe)
        nouveaux[code] = nom_glyphe
    police.setGlyphOrder(ordre)
    glyf.glyphOrder = ordre
    for table in police["cmap"].tables:
        if table.isUnicode():
            table.cmap.update(nouveaux)
    for g in nouveaux.values():
        glyf[g].recalcBounds(glyf)
    police["maxp"].numGlyphs = len(ordre)

    noms_table = police["name"]
    for ident, valeur in ((1, FAMILLE), (2, "Regular"), (3, FAMILLE + " 1.0"), (4, FAMILLE), (6, FAMILLE),
                          (16, FAMILLE), (17, "Regular")):
        noms_table.setName(valeur, ident, 3, 1, 0x409)
        noms_table.setName(valeur, ident, 1, 0, 0)
    police.save(args.sortie)


if __name__ == "__main__":
    main()
