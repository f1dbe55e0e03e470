#!/usr/bin/python3
"""Draws the picture "SystemeRechercher" (the button of the search for servers on the
school's network): a magnifying glass of 20 x 20 pixels in the six states of a flat
button's strip, side by side (normal, disabled, click, down, mouse on, down and mouse
on: 120 x 20), anti-aliased by supersampling, written as an RGBA PNG with the standard
library alone.

    tools/dessiner_systeme_rechercher.py src/discovery_qt/images/SystemeRechercher.png
"""
import math
import struct
import sys
import zlib

TAILLE = 20
SUR = 8  # samples per pixel side

# Per state: the glass's rim and handle (a mid blue, legible on light and dark faces), the glass (half
# transparent) and its opacity.
ETATS = [
    ((0x1F, 0x5E, 0x9E), (0xBF, 0xDD, 0xF7), 0.55),  # normal
    ((0x9A, 0x9A, 0x9A), (0xE0, 0xE0, 0xE0), 0.35),  # disabled
    ((0x15, 0x46, 0x7A), (0xA6, 0xCC, 0xF0), 0.65),  # click
    ((0x15, 0x46, 0x7A), (0xA6, 0xCC, 0xF0), 0.65),  # down
    ((0x2B, 0x7B, 0xD0), (0xD2, 0xE8, 0xFB), 0.55),  # mouse on
    ((0x1F, 0x5E, 0x9E), (0xA6, 0xCC, 0xF0), 0.65),  # down and mouse on
]
CENTRE, RAYON, EPAISSEUR = (8.0, 8.0), 5.6, 1.9
MANCHE = ((12.2, 12.2), (17.6, 17.6), 1.7)  # from, to, half width


def distance_segment(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def echantillon(etat, x, y):
    """(colour, opacity) of one sample."""
    bord, verre, opacite = etat
    d = math.hypot(x - CENTRE[0], y - CENTRE[1])
    if abs(d - RAYON) <= EPAISSEUR / 2 or distance_segment(x, y, MANCHE[0], MANCHE[1]) <= MANCHE[2]:
        return bord, 1.0
    if d < RAYON:
        return verre, opacite
    return (0, 0, 0), 0.0


def pixels():
    lignes = []
    for py in range(TAILLE):
        ligne = bytearray([0])  # filter: none
        for px in range(TAILLE * len(ETATS)):
            etat = ETATS[px // TAILLE]
            r = g = b = a = 0.0
            for sy in range(SUR):
                for sx in range(SUR):
                    (cr, cg, cb), ca = echantillon(etat, px % TAILLE + (sx + 0.5) / SUR, py + (sy + 0.5) / SUR)
                    r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
            n = SUR * SUR
            if a > 0:
                ligne += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                ligne += bytes(4)
        lignes.append(bytes(ligne))
    return b"".join(lignes)


def bloc(genre, donnees):
    return struct.pack(">I", len(donnees)) + genre + donnees + struct.pack(">I", zlib.crc32(genre + donnees))


def main():
    png = b"\x89PNG\r\n\x1a\n"
    png += bloc(b"IHDR", struct.pack(">IIBBBBB", TAILLE * len(ETATS), TAILLE, 8, 6, 0, 0, 0))
    png += bloc(b"IDAT", zlib.compress(pixels(), 9))
    png += bloc(b"IEND", b"")
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
