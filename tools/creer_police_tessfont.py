#!/usr/bin/python3
"""Builds our glyph font "Tess-Font" (a TrueType file).

The pictograms of U+F000..U+F2D4 are taken from Debian's Font Awesome 4.7
(fonts-font-awesome), whose code points these are. Those of U+E900..U+EA4A are
real pictograms copied, by the table tools/pictogrammes_tessfont.txt (name ->
source glyph), from Debian's Material Design Icons (fonts-materialdesignicons-
webfont) or Font Awesome, and re-encoded at the code points of their names;
the few that neither font has are our own shapes, some with a short text in
Liberation Sans Bold (fonts-liberation2). The codes and names come from
src/drawing/NomsGlyphesTessFont.cpp. Everything is read from installed Debian
packages: the build needs no network.

    creer_police_tessfont.py --awesome fontawesome-webfont.ttf --awesome-css font-awesome.css \
        --mdi materialdesignicons-webfont.ttf --mdi-noms _variables.scss \
        --texte LiberationSans-Bold.ttf --table tools/pictogrammes_tessfont.txt \
        --noms src/drawing/NomsGlyphesTessFont.cpp --sortie TessFont.ttf
"""
import argparse
import math
import re
import sys

from fontTools import subset
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.pens.transformPen import TransformPen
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

    def ellipse(self, cx, cy, rx, ry, sens_horaire=True, n=16):
        pas = -2 * math.pi / n if sens_horaire else 2 * math.pi / n
        k = 1 / math.cos(pas / 2)
        self.pen.moveTo(self.p(cx + rx, cy))
        for i in range(n):
            a = (i + 0.5) * pas
            b = (i + 1) * pas
            self.pen.qCurveTo(self.p(cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)),
                              self.p(cx + rx * math.cos(b), cy + ry * math.sin(b)))
        self.pen.closePath()

    def anneau(self, cx, cy, r, e):
        self.cercle(cx, cy, r, True)
        self.cercle(cx, cy, r - e, False)

    def cadre(self, x0, y0, x1, y1, e):
        self.rectangle(x0, y0, x1, y1, True)
        self.rectangle(x0 + e, y0 + e, x1 - e, y1 - e, False)


def lire_table(chemin):
    """name -> source of the pictogram table (comments and blank lines skipped)."""
    table = {}
    for numero, ligne in enumerate(open(chemin, encoding="utf-8"), 1):
        ligne = ligne.rstrip("\n")
        if not ligne.strip() or ligne.startswith("#"):
            continue
        morceaux = ligne.split("\t")
        if len(morceaux) != 2 or not morceaux[1]:
            sys.exit("creer_police_tessfont: %s:%d: 'name<TAB>source' expected" % (chemin, numero))
        table[morceaux[0]] = morceaux[1]
    return table


def lire_noms_mdi(chemin):
    """Material Design Icons: name -> code point, from its scss variables."""
    texte = open(chemin, encoding="utf-8").read()
    return {nom: int(code, 16) for nom, code in re.findall(r'"([a-z0-9-]+)":\s*([0-9A-Fa-f]{4,5})', texte)}


def lire_noms_awesome(chemin):
    """Font Awesome: name -> code point, from its css (several names may share a rule)."""
    texte = open(chemin, encoding="utf-8").read()
    noms = {}
    for selecteurs, code in re.findall(r'((?:\.fa-[a-z0-9-]+:before,?\s*)+)\{\s*content:\s*"\\([0-9a-fA-F]+)"', texte):
        for nom in re.findall(r"\.fa-([a-z0-9-]+):before", selecteurs):
            noms[nom] = int(code, 16)
    return noms


def copier_glyphe(pen, police, code, transformation):
    """Draws the glyph of a code point of a font on the pen, through the transformation."""
    jeu = police.getGlyphSet()
    contours = DecomposingRecordingPen(jeu)  # composite glyphs become plain outlines
    jeu[police.getBestCmap()[code]].draw(contours)
    contours.replay(TransformPen(pen, transformation))


def dessiner_texte(pen, police, texte, boite):
    """A short text of a font, scaled to fit the box (x0, y0, x1, y1, in em units) and centred in it."""
    jeu = police.getGlyphSet()
    cmap = police.getBestCmap()
    enregistrement = RecordingPen()
    x = 0
    for car in texte:
        nom = cmap[ord(car)]
        contours = DecomposingRecordingPen(jeu)
        jeu[nom].draw(contours)
        contours.replay(TransformPen(enregistrement, (1, 0, 0, 1, x, 0)))
        x += jeu[nom].width
    bornes = BoundsPen(jeu)
    enregistrement.replay(bornes)
    bx0, by0, bx1, by1 = bornes.bounds
    x0, y0, x1, y1 = boite
    k = min((x1 - x0) / (bx1 - bx0), (y1 - y0) / (by1 - by0))
    dx = x0 + ((x1 - x0) - (bx1 - bx0) * k) / 2 - bx0 * k
    dy = y0 + ((y1 - y0) - (by1 - by0) * k) / 2 - by0 * k
    enregistrement.replay(TransformPen(pen, (k, 0, 0, k, dx, dy)))


def dessiner_forme(d, forme):
    """Our own shapes (in the unit square, y up)."""
    if forme == "porte":
        d.rectangle(0.12, 0.04, 0.88, 0.1)
        d.rectangle(0.25, 0.1, 0.75, 0.94)
        d.cercle(0.64, 0.5, 0.045, False)
    elif forme == "fromage":
        d.polygone([(0.06, 0.2), (0.06, 0.46), (0.94, 0.8), (0.94, 0.2)])
        d.cercle(0.28, 0.35, 0.07, False)
        d.cercle(0.58, 0.46, 0.08, False)
        d.cercle(0.8, 0.32, 0.06, False)
    elif forme == "oeuf":
        d.ellipse(0.5, 0.48, 0.3, 0.42)
    elif forme in ("fiche_t", "fiche_t_vide"):
        d.polygone([(0.08, 0.66), (0.08, 0.92), (0.92, 0.92), (0.92, 0.66), (0.7, 0.66), (0.7, 0.08),
                    (0.3, 0.08), (0.3, 0.66)])
        if forme == "fiche_t_vide":
            d.polygone([(0.16, 0.74), (0.16, 0.84), (0.84, 0.84), (0.84, 0.74), (0.62, 0.74), (0.62, 0.16),
                        (0.38, 0.16), (0.38, 0.74)], False)
    else:
        return False
    return True


def dessiner_pictogramme(pen, d, source, sources):
    """The glyph of a table source on the pen; False for an unknown source."""
    genre, _, valeur = source.partition(":")
    em = d.em
    if genre == "mdi":
        police, noms = sources["mdi"]
        if valeur not in noms:
            return False
        # Its icons fill the box -64..448 of a 512 em; ours that of Font Awesome, -descent..em-descent.
        k = em / police["head"].unitsPerEm
        bas_source = police["hhea"].descent
        copier_glyphe(pen, police, noms[valeur], (k, 0, 0, k, 0, d.bas - bas_source * k))
    elif genre == "fa":
        police, noms = sources["fa"]
        if valeur not in noms:
            return False
        copier_glyphe(pen, police, noms[valeur], (1, 0, 0, 1, 0, 0))
    elif genre == "texte":
        dessiner_texte(pen, sources["texte"], valeur, (0.04 * em, d.bas + 0.22 * em, 0.96 * em, d.bas + 0.78 * em))
    elif genre == "rond":
        d.anneau(0.5, 0.5, 0.46, 0.08)
        dessiner_texte(pen, sources["texte"], valeur, (0.2 * em, d.bas + 0.3 * em, 0.8 * em, d.bas + 0.7 * em))
    elif genre == "carre":
        d.cadre(0.05, 0.12, 0.95, 0.88, 0.08)
        dessiner_texte(pen, sources["texte"], valeur, (0.17 * em, d.bas + 0.27 * em, 0.83 * em, d.bas + 0.73 * em))
    elif genre == "forme":
        return dessiner_forme(d, valeur)
    else:
        return False
    return True


def main():
    ap = argparse.ArgumentParser()
    for option in ("--awesome", "--awesome-css", "--mdi", "--mdi-noms", "--texte", "--table", "--noms", "--sortie"):
        ap.add_argument(option, required=True)
    args = ap.parse_args()

    noms = lire_noms(args.noms)
    if len(noms) != 557:
        sys.exit("creer_police_tessfont: %d names read, 557 expected" % len(noms))
    codes_awesome = [code for _, code in noms if code >= 0xF000]
    table = lire_table(args.table)
    propres = [nom for nom, code in noms if code < 0xF000]
    manquants = [nom for nom in propres if nom not in table]
    en_trop = sorted(set(table) - set(propres))
    if manquants or en_trop:
        sys.exit("creer_police_tessfont: the table lacks %s, has unknown %s" % (manquants, en_trop))
    sources = {
        "mdi": (TTFont(args.mdi), lire_noms_mdi(args.mdi_noms)),
        "fa": (TTFont(args.awesome), lire_noms_awesome(args.awesome_css)),
        "texte": TTFont(args.texte),
    }

    # Font Awesome's glyphs are kept as they are, their stored bounds included
    # (rasterisers place an outline by its bearing and stored left edge).
    police = TTFont(args.awesome, recalcBBoxes=False)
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
        if not dessiner_pictogramme(stylo, d, table[nom], sources):
            sys.exit("creer_police_tessfont: no glyph for %s (%s)" % (nom, table[nom]))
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
        # The left side bearing is the outline's left edge: rasterisers place the
        # outline by it, so a bearing of 0 would move every pictogram to the left.
        hmtx[g] = (em, getattr(glyf[g], "xMin", 0))
    police["maxp"].numGlyphs = len(ordre)

    noms_table = police["name"]
    for ident, valeur in ((1, FAMILLE), (2, "Regular"), (3, FAMILLE + " 1.0"), (4, FAMILLE), (6, FAMILLE),
                          (16, FAMILLE), (17, "Regular")):
        noms_table.setName(valeur, ident, 3, 1, 0x409)
        noms_table.setName(valeur, ident, 1, 0, 0)
    police.save(args.sortie)


if __name__ == "__main__":
    main()
