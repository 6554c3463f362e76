#!/usr/bin/env python3
"""Draws the two pictures of the wait form into resources/images as PNG files: the dot that the
endless gauge slides along ("ImageJaugeInfinie", 16 x 16, hard edges so that nothing blends with
the magenta key the gauge puts behind it) and the logo on the wait form's left
("LogoVelmoFairePatienter", 80 x 80: a blue tile with a white hourglass). The pictures are the
project's own. Run it again after changing a picture; its output is committed."""
import os
import struct
import sys
import zlib


def ecrire_png(chemin, largeur, hauteur, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    brut = b"".join(b"\x00" + bytes(c for px in ligne for c in px) for ligne in pixels)

    def bloc(genre, donnees):
        return (struct.pack(">I", len(donnees)) + genre + donnees
                + struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF))

    entete = struct.pack(">IIBBBBB", largeur, hauteur, 8, 6, 0, 0, 0)
    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", entete)
                + bloc(b"IDAT", zlib.compress(brut, 9)) + bloc(b"IEND", b""))


def point_jauge():
    """A filled disc in one blue, a few lighter pixels up left as a highlight. The disc covers
    most of the square, so its blue is the picture's dominant colour (the gauge recolours the
    picture from it)."""
    n = 16
    bleu = (40, 110, 215, 255)
    clair = (120, 170, 240, 255)
    vide = (0, 0, 0, 0)
    lignes = []
    for y in range(n):
        ligne = []
        for x in range(n):
            dx, dy = x + 0.5 - n / 2, y + 0.5 - n / 2
            if dx * dx + dy * dy > (n / 2) ** 2:
                ligne.append(vide)
            elif (x + 0.5 - 5.5) ** 2 + (y + 0.5 - 5.5) ** 2 <= 4.5:
                ligne.append(clair)
            else:
                ligne.append(bleu)
        lignes.append(ligne)
    return n, n, lignes


def dans_polygone(px, py, points):
    dedans = False
    for i in range(len(points)):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            dedans = not dedans
    return dedans


def logo():
    """A rounded blue tile with a white hourglass whose lower bulb holds some sand; edges
    smoothed by 4 x 4 sub-samples."""
    n, ss = 80, 4
    fond = (30, 90, 180)
    blanc = (255, 255, 255)
    sable = (245, 190, 60)
    sablier = [(22, 14), (58, 14), (58, 18), (43, 40), (58, 62), (58, 66), (22, 66), (22, 62),
               (37, 40), (22, 18)]
    tas = [(40, 46), (53, 62), (27, 62)]
    haut = [(28, 20), (52, 20), (40, 32)]

    def echantillon(x, y):
        # The tile: a square with corners rounded by a radius of 14.
        r = 14
        cx = min(max(x, r), n - r)
        cy = min(max(y, r), n - r)
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return None
        if dans_polygone(x, y, tas) or dans_polygone(x, y, haut):
            return sable
        if dans_polygone(x, y, sablier):
            return blanc
        return fond

    lignes = []
    for y in range(n):
        ligne = []
        for x in range(n):
            somme = [0, 0, 0]
            couverts = 0
            for sy in range(ss):
                for sx in range(ss):
                    c = echantillon(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
                    if c:
                        couverts += 1
                        for k in range(3):
                            somme[k] += c[k]
            if couverts == 0:
                ligne.append((0, 0, 0, 0))
            else:
                ligne.append(tuple(round(s / couverts) for s in somme)
                             + (round(255 * couverts / (ss * ss)),))
        lignes.append(ligne)
    return n, n, lignes


def main():
    racine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
    os.makedirs(racine, exist_ok=True)
    for nom, dessin in (("ImageJaugeInfinie", point_jauge), ("LogoVelmoFairePatienter", logo)):
        largeur, hauteur, pixels = dessin()
        ecrire_png(os.path.join(racine, nom + ".png"), largeur, hauteur, pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
