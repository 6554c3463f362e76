#!/usr/bin/env python3
"""Draws the check marks of the named-image cache as 16 x 16 PNG files with alpha into
resources/images: "CocheVerte", a green tick, and "CocheCroixRouge", a red cross. The pictures are
the project's own: thick strokes anti-aliased by 4 x 4 supersampling. Run it again after changing
a picture; its output is committed."""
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


def dessiner(segments, epaisseur, couleur):
    """Rows of RGBA pixels: the colour where the strokes cover the pixel, its coverage as alpha."""
    lignes = []
    for y in range(N):
        ligne = bytearray()
        for x in range(N):
            couverts = 0
            for sy in range(SUR):
                for sx in range(SUR):
                    px, py = x + (sx + 0.5) / SUR, y + (sy + 0.5) / SUR
                    if any(distance_segment(px, py, *s) <= epaisseur / 2 for s in segments):
                        couverts += 1
            alpha = round(255 * couverts / (SUR * SUR))
            ligne += bytes(couleur) + bytes([alpha])
        lignes.append(bytes(ligne))
    return lignes


def png(lignes):
    def bloc(genre, donnees):
        return (struct.pack(">I", len(donnees)) + genre + donnees +
                struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF))
    brut = b"".join(b"\x00" + l for l in lignes)
    return (b"\x89PNG\r\n\x1a\n" + bloc(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)) +
            bloc(b"IDAT", zlib.compress(brut, 9)) + bloc(b"IEND", b""))


IMAGES = {
    "CocheVerte": ([(3.0, 8.5, 6.5, 12.0), (6.5, 12.0, 13.0, 4.0)], 2.6, (30, 150, 50)),
    "CocheCroixRouge": ([(4.0, 4.0, 12.0, 12.0), (12.0, 4.0, 4.0, 12.0)], 2.6, (210, 35, 35)),
}


def main():
    racine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
    os.makedirs(racine, exist_ok=True)
    for nom, (segments, epaisseur, couleur) in IMAGES.items():
        with open(os.path.join(racine, nom + ".png"), "wb") as f:
            f.write(png(dessiner(segments, epaisseur, couleur)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
