#!/usr/bin/env python3
"""Draws the event-log viewer's pictures into resources/images as 16 x 16 PNG files with alpha,
the project's own artwork:
- "EvenementInformation": a blue disc holding a white "i";
- "EvenementAvertissement": an amber triangle holding a dark "!";
- "EvenementErreur": a red disc holding a white cross;
- "EnvoyerJournalSav": a lined sheet (the log) with a blue arrow leaving it (sent to support).
Shapes, the supersampled drawing (4 x 4) and the PNG writer come from dessiner-images-lanceur.py;
the drawings are made in 32 x 32 units (2 a pixel). Run it again after changing a picture; its
output is committed."""
import os
import runpy
import types

ICI = os.path.dirname(os.path.abspath(__file__))
formes = types.SimpleNamespace(**runpy.run_path(os.path.join(ICI, "dessiner-images-lanceur.py")))
rectangle_arrondi, disque, segment, triangle = (formes.rectangle_arrondi, formes.disque,
                                                formes.segment, formes.triangle)

BLANC = (255, 255, 255)
BLEU = (38, 110, 200)
BLEU_FONCE = (22, 70, 140)
AMBRE = (240, 176, 20)
BRUN = (70, 50, 10)
ROUGE = (205, 40, 40)
PAPIER = (250, 248, 240)
TRAIT = (150, 145, 130)


def information():
    return [(disque(16, 16, 15), BLEU_FONCE), (disque(16, 16, 13.5), BLEU),
            (disque(16, 8.5, 2.4), BLANC), (rectangle_arrondi(14, 12.5, 18, 25, 1.5), BLANC)]


def avertissement():
    return [(triangle((16, 1.5), (1, 29.5), (31, 29.5)), BRUN),
            (triangle((16, 4.5), (3.8, 27.8), (28.2, 27.8)), AMBRE),
            (rectangle_arrondi(14.3, 10, 17.7, 21, 1.5), BRUN), (disque(16, 24.5, 1.9), BRUN)]


def erreur():
    return [(disque(16, 16, 15), (150, 20, 20)), (disque(16, 16, 13.5), ROUGE),
            (segment(10.5, 10.5, 21.5, 21.5, 3.4), BLANC),
            (segment(21.5, 10.5, 10.5, 21.5, 3.4), BLANC)]


def envoyer_journal():
    feuille = [(rectangle_arrondi(2, 1, 22, 31, 2), TRAIT),
               (rectangle_arrondi(3.5, 2.5, 20.5, 29.5, 1.5), PAPIER)]
    lignes = [(segment(6.5, y, 17.5, y, 1.8), TRAIT) for y in (8, 13, 18, 23)]
    fleche = [(rectangle_arrondi(12, 16.5, 25, 22.5, 1), BLEU),
              (triangle((23, 11), (31, 19.5), (23, 28)), BLEU)]
    return feuille + lignes + fleche


IMAGES = {
    "EvenementInformation": information,
    "EvenementAvertissement": avertissement,
    "EvenementErreur": erreur,
    "EnvoyerJournalSav": envoyer_journal,
}


def main():
    dossier = os.path.join(ICI, "..", "resources", "images")
    for nom, dessin in IMAGES.items():
        formes.ecrire_png(os.path.join(dossier, nom + ".png"),
                          formes.dessiner(dessin(), 16, 16, echelle=2.0))


if __name__ == "__main__":
    main()
