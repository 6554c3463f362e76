#!/usr/bin/env python3
"""Draws the three pictures of the launcher's steps into resources/images as 128 x 128 PNG files
with alpha: "HebergementConnexionConsole" (a screen showing a prompt, for the identification),
"HebergementCertificatNo" (a certificate with a red cross badge, while one must be installed) and
"HebergementCertificatOk" (the same certificate with a green tick badge, once installed). The
pictures are the project's own: shapes given by distance functions, anti-aliased by 4 x 4
supersampling. Run it again after changing a picture; its output is committed."""
import math
import os
import struct
import sys
import zlib

N = 128
SUR = 4  # samples per pixel and axis


def ecrire_png(chemin, pixels):
    """pixels: rows of (r, g, b, a); the picture takes their size."""
    brut = b"".join(b"\x00" + bytes(c for px in ligne for c in px) for ligne in pixels)

    def bloc(genre, donnees):
        return (struct.pack(">I", len(donnees)) + genre + donnees
                + struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF))

    entete = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(chemin), exist_ok=True)
    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", entete)
                + bloc(b"IDAT", zlib.compress(brut, 9)) + bloc(b"IEND", b""))


# Shapes: functions (x, y) -> True when the point is inside.
def rectangle_arrondi(x0, y0, x1, y1, r):
    def dedans(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r
    return dedans


def disque(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def segment(ax, ay, bx, by, epaisseur):
    dx, dy = bx - ax, by - ay
    longueur2 = dx * dx + dy * dy

    def dedans(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / longueur2))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= epaisseur / 2
    return dedans


def triangle(p1, p2, p3):
    def cote(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    def dedans(x, y):
        c1, c2, c3 = cote(p1, p2, x, y), cote(p2, p3, x, y), cote(p3, p1, x, y)
        return (c1 >= 0 and c2 >= 0 and c3 >= 0) or (c1 <= 0 and c2 <= 0 and c3 <= 0)
    return dedans


def dessiner(calques, largeur=N, hauteur=N, echelle=1.0):
    """calques: (shape, (r, g, b)) painted in order, each over the previous ones, in drawing
    units; a pixel is echelle units wide."""
    pixels = []
    for y in range(hauteur):
        ligne = []
        for x in range(largeur):
            r = g = b = a = 0.0
            for sy in range(SUR):
                for sx in range(SUR):
                    px = (x + (sx + 0.5) / SUR) * echelle
                    py = (y + (sy + 0.5) / SUR) * echelle
                    couleur = None
                    for forme, c in calques:
                        if forme(px, py):
                            couleur = c
                    if couleur:
                        r, g, b, a = r + couleur[0], g + couleur[1], b + couleur[2], a + 1
            if a:
                ligne.append((round(r / a), round(g / a), round(b / a),
                              round(255 * a / (SUR * SUR))))
            else:
                ligne.append((0, 0, 0, 0))
        pixels.append(ligne)
    return pixels


BLEU_FONCE = (28, 58, 110)
BLEU = (52, 112, 196)
BLANC = (255, 255, 255)
PAPIER = (250, 247, 236)
TRAIT = (170, 160, 135)
OR = (214, 160, 40)
ROUGE = (205, 40, 40)
VERT = (40, 150, 70)


def console():
    return [
        (rectangle_arrondi(10, 16, 118, 92, 8), BLEU_FONCE),
        (rectangle_arrondi(17, 23, 111, 85, 4), BLEU),
        (segment(30, 40, 44, 52, 6), BLANC),
        (segment(44, 52, 30, 64, 6), BLANC),
        (segment(52, 66, 74, 66, 6), BLANC),
        (rectangle_arrondi(56, 92, 72, 104, 0), BLEU_FONCE),
        (rectangle_arrondi(36, 104, 92, 112, 4), BLEU_FONCE),
    ]


def certificat():
    calques = [
        (rectangle_arrondi(14, 12, 104, 112, 6), TRAIT),
        (rectangle_arrondi(17, 15, 101, 109, 4), PAPIER),
        (segment(30, 32, 88, 32, 5), BLEU_FONCE),
    ]
    for y in (48, 58, 68):
        calques.append((segment(30, y, 84, y, 3), TRAIT))
    calques += [
        (triangle((34, 86), (30, 108), (40, 102)), OR),
        (triangle((46, 86), (50, 108), (40, 102)), OR),
        (disque(40, 84, 11), OR),
        (disque(40, 84, 6), PAPIER),
    ]
    return calques


def badge(couleur, traits):
    return [(disque(96, 96, 24), BLANC), (disque(96, 96, 20), couleur)] + [
        (segment(*t, 6), BLANC) for t in traits]


IMAGES = {
    "HebergementConnexionConsole": console(),
    "HebergementCertificatNo": certificat() + badge(ROUGE, [(87, 87, 105, 105),
                                                           (105, 87, 87, 105)]),
    "HebergementCertificatOk": certificat() + badge(VERT, [(85, 97, 93, 105),
                                                          (93, 105, 108, 88)]),
}


def main():
    racine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
    os.makedirs(racine, exist_ok=True)
    for nom, calques in IMAGES.items():
        ecrire_png(os.path.join(racine, nom + ".png"), dessiner(calques))
    return 0


if __name__ == "__main__":
    sys.exit(main())
