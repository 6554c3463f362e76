#!/usr/bin/env python3
"""Draws the check marks of the named-image cache as PNG files with alpha into resources/images:
"CocheVerte", a green tick, and "CocheCroixRouge", a red cross (16 x 16); and the framed marks the
list grid's check cells show, 16 x 16 and, with the suffix "Petit", 12 x 12: a white box in a
frame, ticked green, ticked grey (partly) or empty, and the same paler for a mark that cannot be
changed. The pictures are the project's own: thick strokes anti-aliased by 4 x 4 supersampling.
Run it again after changing a picture; its output is committed."""
import math
import os
import struct
import sys
import zlib

N = 16
SUR = 4  # samples per pixel and axis


def distance_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def couverture(x, y, dedans):
    """The part of pixel (x, y) that dedans(px, py) covers, by supersampling."""
    couverts = 0
    for sy in range(SUR):
        for sx in range(SUR):
            if dedans(x + (sx + 0.5) / SUR, y + (sy + 0.5) / SUR):
                couverts += 1
    return couverts / (SUR * SUR)


def dessiner(segments, epaisseur, couleur):
    """Rows of RGBA pixels: the colour where the strokes cover the pixel, its coverage as alpha."""
    lignes = []
    for y in range(N):
        ligne = bytearray()
        for x in range(N):
            cov = couverture(x, y, lambda px, py: any(
                distance_segment(px, py, *s) <= epaisseur / 2 for s in segments))
            ligne += bytes(couleur) + bytes([round(255 * cov)])
        lignes.append(bytes(ligne))
    return lignes


def composer(couches, n=N):
    """Rows of RGBA pixels: the layers painted one over the other (strokes or filled boxes)."""
    lignes = []
    for y in range(n):
        ligne = bytearray()
        for x in range(n):
            a, c = 0.0, (0.0, 0.0, 0.0)
            for couche in couches:
                if couche[0] == "traits":
                    _, segments, epaisseur, couleur = couche
                    cov = couverture(x, y, lambda px, py: any(
                        distance_segment(px, py, *s) <= epaisseur / 2 for s in segments))
                else:
                    _, (x0, y0, x1, y1), couleur = couche
                    cov = couverture(x, y, lambda px, py: x0 <= px <= x1 and y0 <= py <= y1)
                if cov == 0:
                    continue
                na = cov + a * (1 - cov)
                c = tuple((couleur[i] * cov + c[i] * a * (1 - cov)) / na for i in range(3))
                a = na
            ligne += bytes(round(v) for v in c) + bytes([round(255 * a)])
        lignes.append(bytes(ligne))
    return lignes


def png(lignes):
    n = len(lignes)
    def bloc(genre, donnees):
        return (struct.pack(">I", len(donnees)) + genre + donnees +
                struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF))
    brut = b"".join(b"\x00" + l for l in lignes)
    return (b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            bloc(b"IDAT", zlib.compress(brut, 9)) + bloc(b"IEND", b""))


IMAGES = {
    "CocheVerte": ([(3.0, 8.5, 6.5, 12.0), (6.5, 12.0, 13.0, 4.0)], 2.6, (30, 150, 50)),
    "CocheCroixRouge": ([(4.0, 4.0, 12.0, 12.0), (12.0, 4.0, 4.0, 12.0)], 2.6, (210, 35, 35)),
}


def coche_avec_cadre(n, cadre, fond, marque, partielle):
    """A box of side n in a one-pixel frame, with a tick (or, partly checked, a bar) inside."""
    e = n / 16.0
    couches = [("boite", (0.5, 0.5, n - 0.5, n - 0.5), cadre),
               ("boite", (1.5, 1.5, n - 1.5, n - 1.5), fond)]
    if marque and partielle:
        couches.append(("traits", [(4.5 * e, 8 * e, 11.5 * e, 8 * e)], 2.4 * e, marque))
    elif marque:
        couches.append(("traits", [(4 * e, 8.5 * e, 6.8 * e, 11.2 * e),
                                   (6.8 * e, 11.2 * e, 12 * e, 4.8 * e)], 2.2 * e, marque))
    return composer(couches, n)


VERT, GRIS = (30, 150, 50), (120, 120, 120)
CADRE, CADRE_INACTIF = (110, 110, 110), (190, 190, 190)
BLANC, FOND_INACTIF = (255, 255, 255), (240, 240, 240)
COCHES_AVEC_CADRE = {
    "CocheVerteAvecCadre": (CADRE, BLANC, VERT, False),
    "CocheGriseAvecCadre": (CADRE, BLANC, GRIS, True),
    "CocheVideAvecCadre": (CADRE, BLANC, None, False),
    "CocheCocheeInactiveAvecCadre": (CADRE_INACTIF, FOND_INACTIF, (150, 200, 160), False),
    "CocheCocheeGriseInactiveAvecCadre": (CADRE_INACTIF, FOND_INACTIF, (185, 185, 185), True),
    "cocheInactiveAvecCadre": (CADRE_INACTIF, FOND_INACTIF, None, False),
}
# The small variant's name: the normal one with "Petit", its first letter in capital.
def nom_petit(nom):
    return nom[0].upper() + nom[1:] + "Petit"


def main():
    racine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
    os.makedirs(racine, exist_ok=True)
    for nom, (segments, epaisseur, couleur) in IMAGES.items():
        with open(os.path.join(racine, nom + ".png"), "wb") as f:
            f.write(png(dessiner(segments, epaisseur, couleur)))
    for nom, (cadre, fond, marque, partielle) in COCHES_AVEC_CADRE.items():
        for fichier, n in ((nom, 16), (nom_petit(nom), 12)):
            with open(os.path.join(racine, fichier + ".png"), "wb") as f:
                f.write(png(coche_avec_cadre(n, cadre, fond, marque, partielle)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
