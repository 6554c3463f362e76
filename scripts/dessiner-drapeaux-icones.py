#!/usr/bin/env python3
"""Draws the launcher's remaining pictures, the project's own artwork:
- the nine distribution-country flags "flagIT", "flagBE", "flagCH", "flagNL", "flagDE", "flagGB",
  "flagMA", "flagCA", "flagUS" (18 x 12 PNG, into resources/images; France shows none);
- the product picture "Qo_IconeHebergement" of the main form's title (47 x 47, resources/images);
- the desktop entry's icon as hicolor PNGs beside its SVG (resources/desktop/hicolor/<n>x<n>/
  apps/), the same drawing as the SVG.
Shapes, the supersampled drawing (4 x 4) and the PNG writer come from dessiner-images-lanceur.py.
Run it again after changing a picture; its output is committed."""
import math
import os
import runpy
import sys
import types

ICI = os.path.dirname(os.path.abspath(__file__))
formes = types.SimpleNamespace(**runpy.run_path(os.path.join(ICI, "dessiner-images-lanceur.py")))
rectangle_arrondi, disque, segment, triangle = (formes.rectangle_arrondi, formes.disque,
                                                formes.segment, formes.triangle)
ecrire_png = formes.ecrire_png
NOM_ICONE = "velmo-console-hebergement-orlance"
TAILLES_ICONE = (16, 24, 32, 48, 64, 128, 256)


def rectangle(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


BLANC = (255, 255, 255)
NOIR = (20, 20, 20)
ROUGE = (206, 32, 41)
BLEU = (0, 40, 104)
VERT = (0, 140, 69)
JAUNE = (250, 210, 30)

# Flags in a 36 x 24 drawing (2 units a pixel of the 18 x 12 picture).
L, H = 36, 24


def bandes_verticales(*couleurs):
    n = len(couleurs)
    return [(rectangle(i * L / n, 0, (i + 1) * L / n, H), c) for i, c in enumerate(couleurs)]


def bandes_horizontales(*couleurs):
    n = len(couleurs)
    return [(rectangle(0, i * H / n, L, (i + 1) * H / n), c) for i, c in enumerate(couleurs)]


def etoile(cx, cy, r, epaisseur):
    """A five-pointed star drawn as its outline (the pentagram's five strokes)."""
    pointes = [(cx + r * math.sin(2 * math.pi * k / 5), cy - r * math.cos(2 * math.pi * k / 5))
               for k in range(5)]
    return [segment(*pointes[k], *pointes[(k + 2) % 5], epaisseur) for k in range(5)]


def drapeaux():
    gb = [(rectangle(0, 0, L, H), BLEU),
          (segment(0, 0, L, H, 5), BLANC), (segment(0, H, L, 0, 5), BLANC),
          (segment(0, 0, L, H, 2), ROUGE), (segment(0, H, L, 0, 2), ROUGE),
          (rectangle(L / 2 - 4, 0, L / 2 + 4, H), BLANC), (rectangle(0, H / 2 - 4, L, H / 2 + 4),
                                                           BLANC),
          (rectangle(L / 2 - 2.4, 0, L / 2 + 2.4, H), ROUGE),
          (rectangle(0, H / 2 - 2.4, L, H / 2 + 2.4), ROUGE)]
    ch = [(rectangle(0, 0, L, H), ROUGE),
          (rectangle(L / 2 - 2.5, H / 2 - 8, L / 2 + 2.5, H / 2 + 8), BLANC),
          (rectangle(L / 2 - 8, H / 2 - 2.5, L / 2 + 8, H / 2 + 2.5), BLANC)]
    ma = [(rectangle(0, 0, L, H), (193, 39, 45))] + [
        (s, (0, 98, 51)) for s in etoile(L / 2, H / 2 + 1, 8, 1.8)]
    feuille = [triangle((18, 4), (12, 16), (24, 16)), triangle((11, 8), (18, 18), (14, 14)),
               triangle((25, 8), (18, 18), (22, 14)), rectangle(17.2, 15, 18.8, 20)]
    ca = bandes_verticales(ROUGE, BLANC, BLANC, ROUGE) + [(f, ROUGE) for f in feuille]
    us = [(rectangle(0, i * H / 13, L, (i + 1) * H / 13), ROUGE if i % 2 == 0 else BLANC)
          for i in range(13)]
    us.append((rectangle(0, 0, L * 0.4, H * 7 / 13), (60, 59, 110)))
    for ligne in range(3):
        for colonne in range(4):
            us.append((disque(2 + colonne * 3.6, 2 + ligne * 3.9, 0.8), BLANC))
    return {
        "IT": bandes_verticales(VERT, BLANC, ROUGE),
        "BE": bandes_verticales(NOIR, JAUNE, (239, 51, 64)),
        "CH": ch,
        "NL": bandes_horizontales((174, 28, 40), BLANC, (33, 70, 139)),
        "DE": bandes_horizontales(NOIR, (221, 0, 0), (255, 206, 0)),
        "GB": gb,
        "MA": ma,
        "CA": ca,
        "US": us,
    }


# The product picture and the desktop icon: the SVG's drawing, in its 128 x 128 units.
BLEU_FONCE = (31, 78, 121)
CIEL = (232, 241, 250)
OR = (242, 169, 0)


def ecran_console():
    return [
        (rectangle_arrondi(8, 16, 120, 96, 10), BLEU_FONCE),
        (rectangle_arrondi(16, 24, 112, 88, 4), CIEL),
        (segment(28, 44, 40, 54, 6), BLEU_FONCE),
        (segment(40, 54, 28, 64, 6), BLEU_FONCE),
        (rectangle_arrondi(48, 60, 76, 66, 3), BLEU_FONCE),
        (rectangle(52, 96, 76, 108), BLEU_FONCE),
        (rectangle_arrondi(36, 106, 92, 114, 4), BLEU_FONCE),
        (disque(98, 40, 10), OR),
    ]


def main():
    racine = os.path.dirname(ICI)
    images = os.path.join(racine, "resources", "images")
    for code, calques in drapeaux().items():
        ecrire_png(os.path.join(images, "flag%s.png" % code),
                   formes.dessiner(calques, 18, 12, L / 18))
    ecrire_png(os.path.join(images, "Qo_IconeHebergement.png"),
               formes.dessiner(ecran_console(), 47, 47, 128 / 47))
    for n in TAILLES_ICONE:
        ecrire_png(os.path.join(racine, "resources", "desktop", "hicolor", "%dx%d" % (n, n),
                                "apps", NOM_ICONE + ".png"),
                   formes.dessiner(ecran_console(), n, n, 128 / n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
