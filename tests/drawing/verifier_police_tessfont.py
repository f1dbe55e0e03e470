#!/usr/bin/python3
"""Checks the glyph font the build made against its sources.

- every U+F000.. glyph has the outline of Font Awesome's glyph at that code;
- every U+E900.. glyph whose table source is an icon (mdi:, fa:) has the outline
  of that icon, scaled from its font's box to ours and moved to the name's code;
- the own shapes are there, not empty, and all 331 pictograms of U+E900.. differ
  from one another unless the table gives two names the same source.

    verifier_police_tessfont.py TessFont.ttf fontawesome-webfont.ttf font-awesome.css \
        materialdesignicons-webfont.ttf _variables.scss pictogrammes_tessfont.txt
"""
import importlib.util
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.statisticsPen import StatisticsPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ICI = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "creer", os.path.join(ICI, "..", "..", "tools", "creer_police_tessfont.py"))
creer = importlib.util.module_from_spec(spec)
spec.loader.exec_module(creer)


def contours(police, code, transformation=(1, 0, 0, 1, 0, 0)):
    """What tells a glyph's outline apart, whatever the order of its points:
    its bounds, its signed area and its centre of area (rounded)."""
    jeu = police.getGlyphSet()
    enregistrement = DecomposingRecordingPen(jeu)
    jeu[police.getBestCmap()[code]].draw(enregistrement)
    stats = StatisticsPen(jeu)
    bornes = BoundsPen(jeu)
    enregistrement.replay(TransformPen(stats, transformation))
    enregistrement.replay(TransformPen(bornes, transformation))
    if bornes.bounds is None:
        return ()
    return tuple(round(v) for v in bornes.bounds) + (round(stats.area), round(stats.meanX), round(stats.meanY))


def proches(a, b, tolerance=2):
    return len(a) == len(b) and all(abs(x - y) <= max(tolerance, abs(y) * 0.005) for x, y in zip(a, b))


def main():
    tess, awesome, awesome_css, mdi, mdi_noms, table_chemin = sys.argv[1:7]
    police = TTFont(tess)
    fa = TTFont(awesome)
    md = TTFont(mdi)
    noms_fa = creer.lire_noms_awesome(awesome_css)
    noms_md = creer.lire_noms_mdi(mdi_noms)
    table = creer.lire_table(table_chemin)
    cmap = police.getBestCmap()
    erreurs = []

    codes_hauts = [c for c in cmap if c >= 0xF000]
    if len(codes_hauts) != 226:
        erreurs.append("%d codes of U+F000.., 226 expected" % len(codes_hauts))
    for code in codes_hauts:
        if contours(police, code) != contours(fa, code):
            erreurs.append("U+%04X differs from Font Awesome's" % code)

    em = police["head"].unitsPerEm
    bas = police["hhea"].descent
    k = em / md["head"].unitsPerEm
    vus = {}
    codes_bas = sorted(c for c in cmap if 0xE900 <= c < 0xF000)
    if codes_bas != list(range(0xE900, 0xEA4B)):
        erreurs.append("the codes U+E900..U+EA4A are not all there")
    noms = dict((code, nom) for nom, code in creer.lire_noms(os.path.join(ICI, "..", "..", "src", "drawing",
                                                                          "NomsGlyphesTessFont.cpp")))
    for code in codes_bas:
        nom = noms[code]
        source = table[nom]
        obtenu = contours(police, code)
        if not obtenu:
            erreurs.append("%s (U+%04X) is empty" % (nom, code))
        genre, _, valeur = source.partition(":")
        if genre == "mdi":
            attendu = contours(md, noms_md[valeur], (k, 0, 0, k, 0, bas - md["hhea"].descent * k))
            if not proches(obtenu, attendu):
                erreurs.append("%s (U+%04X) is not %s" % (nom, code, source))
        elif genre == "fa":
            if not proches(obtenu, contours(fa, noms_fa[valeur])):
                erreurs.append("%s (U+%04X) is not %s" % (nom, code, source))
        cle = obtenu
        if cle in vus and table[vus[cle]] != source:
            erreurs.append("%s and %s have the same glyph" % (nom, vus[cle]))
        vus.setdefault(cle, nom)

    if police["name"].getDebugName(1) != "Tess-Font":
        erreurs.append("family name %r" % police["name"].getDebugName(1))
    for e in erreurs:
        print(e)
    print("%d glyphs checked, %d errors" % (len(codes_hauts) + len(codes_bas), len(erreurs)))
    sys.exit(1 if erreurs else 0)


if __name__ == "__main__":
    main()
