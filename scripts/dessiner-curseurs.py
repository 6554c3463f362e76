#!/usr/bin/env python3
"""Draws the program's 42 mouse cursors and the drag-and-copy one as 32 x 32 cursor files (32 bits with alpha and an AND
mask, the hot spot in the directory entry) into resources/cursors. The pictures are the
project's own: an arrow or a hand outlined in black, with a small emblem at the bottom right.
Run it again after changing a picture; its output is committed."""
import math
import os
import struct
import sys

N = 32
NOIR = (0, 0, 0, 255)
BLANC = (255, 255, 255, 255)
ROUGE = (220, 30, 30, 255)
VERT = (20, 150, 40, 255)
BLEU = (30, 80, 220, 255)
BLEU_CLAIR = (110, 180, 250, 255)
MAGENTA = (220, 40, 200, 255)
VIOLET = (130, 50, 190, 255)
ORANGE = (250, 150, 20, 255)
GRIS = (140, 140, 140, 255)
JAUNE = (250, 210, 30, 255)
BRUN = (140, 90, 40, 255)


class Image:
    def __init__(self):
        self.px = [[None] * N for _ in range(N)]

    def figure(self, masque, couleur, contour=NOIR):
        """A filled shape (a set of points) outlined by one pixel of the contour colour."""
        if contour:
            for (x, y) in masque:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        p = (x + dx, y + dy)
                        if p not in masque and 0 <= p[0] < N and 0 <= p[1] < N:
                            self.px[p[1]][p[0]] = contour
        for (x, y) in masque:
            if 0 <= x < N and 0 <= y < N:
                self.px[y][x] = couleur


def polygone(points):
    m = set()
    for y in range(N):
        yc = y + 0.5
        xs = []
        for i in range(len(points)):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
            if (y1 <= yc < y2) or (y2 <= yc < y1):
                xs.append(x1 + (yc - y1) * (x2 - x1) / (y2 - y1))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for x in range(N):
                if a <= x + 0.5 < b:
                    m.add((x, y))
    return m


def rect(x, y, l, h):
    return {(i, j) for i in range(x, x + l) for j in range(y, y + h)}


def disque(cx, cy, r):
    return {(x, y) for x in range(N) for y in range(N)
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r}


def anneau(cx, cy, r, e=1.5):
    return disque(cx, cy, r) - disque(cx, cy, r - e)


def trait(x1, y1, x2, y2, e=1.0):
    m = set()
    for x in range(N):
        for y in range(N):
            px, py = x + 0.5, y + 0.5
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)))
            if math.hypot(px - x1 - t * dx, py - y1 - t * dy) <= e:
                m.add((x, y))
    return m


# The arrow, its point at (0, 0).
FLECHE = [(0, 0), (0, 17), (4, 13), (7, 20), (10, 19), (7, 12), (12, 12)]


def fleche(img):
    img.figure(polygone([(x + 1, y + 1) for (x, y) in FLECHE]), BLANC)


def main_pointee(img, dx=0, dy=0):
    """The pointing hand, the index's tip at (6 + dx, 0 + dy)."""
    m = rect(5 + dx, 1 + dy, 4, 11) | rect(9 + dx, 7 + dy, 3, 6) | rect(12 + dx, 8 + dy, 3, 6)
    m |= rect(15 + dx, 9 + dy, 3, 5) | rect(5 + dx, 11 + dy, 13, 8) | rect(6 + dx, 19 + dy, 11, 3)
    m |= polygone([(1 + dx, 12 + dy), (3 + dx, 11 + dy), (6 + dx, 14 + dy), (6 + dx, 19 + dy)])
    m |= {(6 + dx, 0 + dy), (7 + dx, 0 + dy)}
    img.figure(m, BLANC)


def main_ouverte(img):
    m = rect(4, 4, 3, 10) | rect(8, 1, 3, 13) | rect(12, 2, 3, 12) | rect(16, 5, 3, 10)
    m |= rect(5, 12, 14, 9) | rect(6, 21, 12, 3)
    m |= polygone([(1, 11), (3, 10), (6, 14), (6, 19)])
    img.figure(m, BLANC)


def pinceau(img, couleur):
    img.figure(trait(26, 6, 14, 18, 1.6), BRUN)
    img.figure(polygone([(12, 15), (17, 20), (12, 24), (6, 27), (8, 21)]), couleur)


def lettre(img, cx, cy, motif, couleur=BLANC):
    """A 3 x 5 letter centred on (cx, cy)."""
    for j, ligne in enumerate(motif):
        for i, c in enumerate(ligne):
            if c == '#':
                img.px[cy - 2 + j][cx - 1 + i] = couleur


def pastille(img, couleur, motif=None):
    img.figure(disque(24, 24, 6.5), couleur)
    if motif:
        lettre(img, 24, 24, motif)


def horloge(img, cx=24, cy=24):
    img.figure(disque(cx, cy, 6.5), BLANC)
    img.figure(trait(cx, cy, cx, cy - 4, 0.6), NOIR, None)
    img.figure(trait(cx, cy, cx + 3, cy, 0.6), NOIR, None)


def cadenas(img, couleur=JAUNE):
    img.figure(anneau(24, 20, 4, 1.5) - rect(0, 20, N, N), GRIS)
    img.figure(rect(19, 20, 11, 9), couleur)


def poignee(img, directions):
    img.figure(rect(21, 21, 5, 5), GRIS)
    fleches = {
        'bas': [(20, 27), (27, 27), (23.5, 31)],
        'haut': [(20, 20), (27, 20), (23.5, 16)],
        'droite': [(27, 20), (27, 27), (31, 23.5)],
        'gauche': [(20, 20), (20, 27), (16, 23.5)],
    }
    for d in directions:
        img.figure(polygone(fleches[d]), NOIR, None)


def croix(img, couleur, x=24, y=24, r=5):
    img.figure(trait(x - r, y - r, x + r, y + r, 1.3) | trait(x - r, y + r, x + r, y - r, 1.3),
               couleur)


def plus(img, couleur, x=24, y=24, r=5):
    img.figure(rect(x - r, y - 1, 2 * r + 1, 3) | rect(x - 1, y - r, 3, 2 * r + 1), couleur)


def interdit(img):
    img.figure(anneau(24, 24, 6.5, 2), ROUGE)
    img.figure(trait(20, 20, 28, 28, 1.0), ROUGE, None)


def silhouette(img, x=24, y=18, couleur=BLEU):
    img.figure(disque(x, y, 3) | polygone([(x - 6, y + 12), (x - 5, y + 5), (x + 5, y + 5),
                                          (x + 6, y + 12)]), couleur)


def sablier(img):
    img.figure(polygone([(17, 15), (31, 15), (24, 23)]) | polygone([(24, 23), (17, 31), (31, 31)]),
               JAUNE)


def emblemes():
    def avec_fleche(*dessins):
        def f(img):
            fleche(img)
            for d in dessins:
                d(img)
        return f

    souris_droite = lambda img: (img.figure(rect(19, 16, 10, 14), BLANC),
                                 img.figure(rect(24, 16, 5, 5), ROUGE))
    deux_clics = lambda img: (img.figure(anneau(20, 25, 4), BLEU), img.figure(anneau(27, 25, 4), BLEU))
    return {
        'CurseurDoubleClic': ((0, 0), avec_fleche(deux_clics)),
        'CurseurClicDroit': ((0, 0), avec_fleche(souris_droite)),
        'CurseurFlecheAvecPoigneeVersLeBas': ((0, 0), avec_fleche(lambda i: poignee(i, ['bas']))),
        'CurseurFlecheAvecPoigneeVersLeHaut': ((0, 0), avec_fleche(lambda i: poignee(i, ['haut']))),
        'CurseurFlecheAvecPoigneeDoubleVerticale':
            ((0, 0), avec_fleche(lambda i: poignee(i, ['haut', 'bas']))),
        'CurseurFlecheAvecPoigneeVersLaDroite':
            ((0, 0), avec_fleche(lambda i: poignee(i, ['droite']))),
        'CurseurFlecheAvecPoigneeVersLaGauche':
            ((0, 0), avec_fleche(lambda i: poignee(i, ['gauche']))),
        'CurseurFlecheAvecPoigneeDoubleHorizontale':
            ((0, 0), avec_fleche(lambda i: poignee(i, ['gauche', 'droite']))),
        'CurseurAbsence': ((0, 0), avec_fleche(lambda i: pastille(i, ROUGE, ['.#.', '#.#', '###', '#.#', '#.#']))),
        'CurseurRetard': ((0, 0), avec_fleche(horloge)),
        'CurseurEclusion': ((0, 0), avec_fleche(lambda i: pastille(i, VIOLET, ['###', '#..', '##.', '#..', '###']))),
        'CurseurSensInterdit': ((0, 0), avec_fleche(lambda i: (pastille(i, ROUGE), i.figure(rect(20, 23, 9, 3), BLANC, None)))),
        'CurseurPinceau': ((6, 27), lambda i: pinceau(i, NOIR)),
        'CurseurPinceauBleu': ((6, 27), lambda i: pinceau(i, BLEU)),
        'CurseurPinceauMagenta': ((6, 27), lambda i: pinceau(i, MAGENTA)),
        'CurseurPinceauViolet': ((6, 27), lambda i: pinceau(i, VIOLET)),
        'CurseurPinceauBleuClair': ((6, 27), lambda i: pinceau(i, BLEU_CLAIR)),
        'CurseurPinceauOrange': ((6, 27), lambda i: pinceau(i, ORANGE)),
        'CurseurPinceauRouge': ((6, 27), lambda i: pinceau(i, ROUGE)),
        'CurseurPinceauVert': ((6, 27), lambda i: pinceau(i, VERT)),
        'CurseurCliclong': ((6, 0), lambda i: (main_pointee(i), horloge(i, 25, 25))),
        'CurseurMainOuverte': ((11, 11), main_ouverte),
        'CurseurCreationCours': ((0, 0), avec_fleche(lambda i: plus(i, VERT))),
        'CurseurInfirmerie': ((0, 0), avec_fleche(lambda i: (i.figure(rect(18, 18, 13, 13), BLANC), plus(i, ROUGE, r=4)))),
        'CurseurClic': ((6, 0), main_pointee),
        'CurseurPinceauGris': ((6, 27), lambda i: pinceau(i, GRIS)),
        'CurseurAssistantActive': ((0, 0), avec_fleche(lambda i: i.figure(polygone(
            [(24 + 7 * math.sin(k * math.pi / 5) * (1 if k % 2 == 0 else 0.45),
              24 - 7 * math.cos(k * math.pi / 5) * (1 if k % 2 == 0 else 0.45)) for k in range(10)]), JAUNE))),
        'CurseurPeriodeCloturee': ((0, 0), avec_fleche(cadenas)),
        'CurseurPinceauBlanc': ((6, 27), lambda i: pinceau(i, BLANC)),
        'CurseurCtrlClic': ((0, 0), avec_fleche(lambda i: (i.figure(rect(18, 18, 13, 13), BLANC), plus(i, NOIR, r=4)))),
        'CurseurInclureDans': ((0, 0), avec_fleche(lambda i: (i.figure(rect(17, 19, 14, 12), BLANC), i.figure(rect(21, 23, 6, 4), BLEU, None)))),
        'CurseurDeplacerIci': ((0, 0), avec_fleche(lambda i: poignee(i, ['haut', 'bas', 'gauche', 'droite']))),
        'CurseurCalcul2': ((0, 0), avec_fleche(sablier)),
        'CurseurDevoirCloture': ((0, 0), avec_fleche(lambda i: cadenas(i, BLEU))),
        'CurseurSilhouetteEleve': ((0, 0), avec_fleche(silhouette)),
        'CurseurAppelVerrouille': ((0, 0), avec_fleche(lambda i: cadenas(i, ORANGE))),
        'CurseurSeuil': ((0, 0), avec_fleche(lambda i: (i.figure(rect(16, 26, 15, 3), ROUGE), i.figure(polygone([(19, 24), (29, 24), (24, 16)]), NOIR, None)))),
        'CurseurActionImpossible': ((0, 0), avec_fleche(interdit)),
        'CurseurChangerGroupe': ((0, 0), avec_fleche(lambda i: (silhouette(i, 20, 19, VERT), silhouette(i, 27, 19, BLEU)))),
        'CurseurChangerListe': ((0, 0), avec_fleche(lambda i: (i.figure(rect(17, 17, 14, 14), BLANC), [i.figure(rect(19, y, 10, 1), NOIR, None) for y in (20, 23, 26)]))),
        'CurseurChangerOrdre': ((0, 0), avec_fleche(lambda i: (poignee(i, ['haut', 'bas']), i.figure(rect(21, 21, 5, 5), BLEU)))),
        'CurseurSuppression': ((0, 0), avec_fleche(lambda i: croix(i, ROUGE))),
        # The drag-and-copy cursor: a dragged sheet with a green plus.
        'CAT_DRAG_COPY': ((0, 0), avec_fleche(lambda i: (i.figure(rect(16, 18, 11, 13), BLANC),
                                                         plus(i, VERT, 26, 26, 4)))),
    }


def fichier_curseur(img, chaud):
    xor = bytearray()
    et = bytearray()
    for y in reversed(range(N)):
        bits = 0
        for x in range(N):
            p = img.px[y][x]
            r, g, b, a = p if p else (0, 0, 0, 0)
            xor += bytes((b, g, r, a))
            bits = (bits << 1) | (0 if p else 1)
        et += struct.pack('>I', bits)
    entete = struct.pack('<IiiHHIIiiII', 40, N, 2 * N, 1, 32, 0, len(xor) + len(et), 0, 0, 0, 0)
    image = entete + xor + et
    return (struct.pack('<HHH', 0, 2, 1) +
            struct.pack('<BBBBHHII', N, N, 0, 0, chaud[0], chaud[1], len(image), 22) + image)


def main():
    dossier = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'cursors')
    os.makedirs(dossier, exist_ok=True)
    for nom, (chaud, dessin) in emblemes().items():
        img = Image()
        dessin(img)
        with open(os.path.join(dossier, nom + '.cur'), 'wb') as f:
            f.write(fichier_curseur(img, chaud))
    return 0


if __name__ == '__main__':
    sys.exit(main())
