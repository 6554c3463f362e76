#!/usr/bin/env python3
"""Draws the launcher's about-box picture "Qo_AproposHebergement" into resources/images as a
420 x 120 baseline JPEG (the about box's picture band: 120 pixels high, 420 wide): on a blue
gradient, the console's screen (the product picture's drawing) linked by a dotted line to a
cloud holding three hosting servers. The project's own artwork: shapes and the supersampled
drawing (4 x 4) come from dessiner-images-lanceur.py; the JPEG writer below is the project's own
(JFIF, 4:4:4, the standard tables at quality 92), so that the output is the same byte for byte on
every machine. Run it again after changing the picture; its output is committed."""
import math
import os
import runpy
import struct
import sys
import types

ICI = os.path.dirname(os.path.abspath(__file__))
formes = types.SimpleNamespace(**runpy.run_path(os.path.join(ICI, "dessiner-images-lanceur.py")))
rectangle_arrondi, disque, segment = formes.rectangle_arrondi, formes.disque, formes.segment

LARGEUR, HAUTEUR = 420, 120
QUALITE = 92

BLANC = (255, 255, 255)
CIEL = (232, 241, 250)
BLEU_FONCE = (31, 78, 121)
BLEU_NUIT = (20, 44, 82)
OR = (242, 169, 0)
VERT = (70, 200, 110)
# The gradient of the band, from left to right.
FOND_GAUCHE = (24, 60, 110)
FOND_DROITE = (58, 122, 196)


def union(*formes_):
    return lambda x, y: any(f(x, y) for f in formes_)


def calques():
    # The console's screen, as on the product picture, 92 units high at the left.
    e = 92 / 128
    ox, oy = 30, 6

    def p(x, y):
        return ox + x * e, oy + y * e

    def ra(x0, y0, x1, y1, r):
        return rectangle_arrondi(*p(x0, y0), *p(x1, y1), r * e)

    ecran = [
        (ra(8, 16, 120, 96, 10), CIEL),
        (ra(14, 22, 114, 90, 5), BLEU_FONCE),
        (segment(*p(28, 44), *p(40, 54), 6 * e), CIEL),
        (segment(*p(40, 54), *p(28, 64), 6 * e), CIEL),
        (ra(48, 60, 76, 66, 3), CIEL),
        (ra(52, 96, 76, 108, 0), CIEL),
        (ra(36, 106, 92, 114, 4), CIEL),
        (disque(*p(98, 40), 10 * e), OR),
    ]
    # The link: dots from the screen to the cloud.
    lien = [(disque(x, 56, 3.2), CIEL) for x in range(138, 236, 14)]
    # The cloud, with three servers stacked in it.
    nuage = union(disque(282, 70, 30), disque(320, 48, 38), disque(362, 66, 30),
                  rectangle_arrondi(262, 62, 384, 100, 18))
    serveurs = []
    for i, y in enumerate((42, 60, 78)):
        serveurs += [
            (rectangle_arrondi(286, y, 356, y + 14, 3), BLEU_NUIT),
            (segment(294, y + 7, 326, y + 7, 2.4), (90, 130, 180)),
            (disque(346, y + 7, 3), VERT if i != 1 else OR),
        ]
    return ecran + lien + [(nuage, BLANC)] + serveurs


def fond(x):
    t = x / (LARGEUR - 1)
    return tuple(round(a + (b - a) * t) for a, b in zip(FOND_GAUCHE, FOND_DROITE))


def composer(pixels):
    """The drawing's RGBA over the gradient: rows of (r, g, b)."""
    rangees = []
    for ligne in pixels:
        rangee = []
        for x, (r, g, b, a) in enumerate(ligne):
            f = fond(x)
            rangee.append(tuple(round((c * a + fc * (255 - a)) / 255) for c, fc in zip((r, g, b), f)))
        rangees.append(rangee)
    return rangees


# --- The JPEG writer: baseline sequential DCT, Huffman tables of the standard's annex K. ---

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34,
          27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44,
          51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
QUANT_LUMINANCE = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24,
                   40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103,
                   77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72,
                   92, 95, 98, 112, 100, 103, 99]
QUANT_CHROMINANCE = ([17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4
                     + [24, 26, 56] + [99] * 5 + [47, 66] + [99] * 6 + [99] * 32)
DC_LUMINANCE = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMINANCE = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMINANCE = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f0"
    "2433627282090a161718191a25262728292a3435363738393a43444546474849"
    "4a535455565758595a636465666768696a737475767778797a83848586878889"
    "8a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5"
    "c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8"
    "f9fa"))
AC_CHROMINANCE = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0"
    "156272d10a162434e125f11718191a262728292a35363738393a434445464748"
    "494a535455565758595a636465666768696a737475767778797a828384858687"
    "88898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3"
    "c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8"
    "f9fa"))


def table_quantification(base, qualite):
    echelle = 5000 // qualite if qualite < 50 else 200 - 2 * qualite
    return [min(255, max(1, (v * echelle + 50) // 100)) for v in base]


def codes_huffman(table):
    """symbol -> (code, length), the canonical codes of the table's counts per length."""
    longueurs, symboles = table
    codes, code, k = {}, 0, 0
    for n, compte in enumerate(longueurs, start=1):
        for _ in range(compte):
            codes[symboles[k]] = (code, n)
            code += 1
            k += 1
        code <<= 1
    return codes


class Bits:
    def __init__(self):
        self.octets = bytearray()
        self.acc = 0
        self.n = 0

    def ecrire(self, valeur, longueur):
        self.acc = (self.acc << longueur) | (valeur & ((1 << longueur) - 1))
        self.n += longueur
        while self.n >= 8:
            self.n -= 8
            octet = (self.acc >> self.n) & 0xFF
            self.octets.append(octet)
            if octet == 0xFF:
                self.octets.append(0)  # stuffing: 0xFF in the data is followed by 0
        self.acc &= (1 << self.n) - 1

    def terminer(self):
        if self.n:
            self.ecrire((1 << (8 - self.n)) - 1, 8 - self.n)  # padded with one bits


COS = [[(math.sqrt(0.125) if u == 0 else 0.5) * math.cos((2 * x + 1) * u * math.pi / 16)
        for x in range(8)] for u in range(8)]


def dct(bloc):
    """8 x 8 forward DCT of a block (rows of samples already shifted by -128)."""
    lignes = [[sum(COS[u][x] * bloc[y][x] for x in range(8)) for u in range(8)] for y in range(8)]
    return [[sum(COS[v][y] * lignes[y][u] for y in range(8)) for u in range(8)] for v in range(8)]


def categorie(v):
    v = abs(v)
    n = 0
    while v:
        n += 1
        v >>= 1
    return n


def bits_valeur(v, n):
    return v if v >= 0 else v + (1 << n) - 1


def coder_bloc(bits, coefficients, quant, dc_precedent, codes_dc, codes_ac):
    q = [int(round(coefficients[i // 8][i % 8] / quant[i])) for i in range(64)]
    zz = [q[ZIGZAG[k]] for k in range(64)]
    diff = zz[0] - dc_precedent
    n = categorie(diff)
    bits.ecrire(*codes_dc[n])
    if n:
        bits.ecrire(bits_valeur(diff, n), n)
    zeros = 0
    for v in zz[1:]:
        if v == 0:
            zeros += 1
            continue
        while zeros > 15:
            bits.ecrire(*codes_ac[0xF0])
            zeros -= 16
        n = categorie(v)
        bits.ecrire(*codes_ac[(zeros << 4) | n])
        bits.ecrire(bits_valeur(v, n), n)
        zeros = 0
    if zeros:
        bits.ecrire(*codes_ac[0x00])
    return zz[0]


def segment_jpeg(marqueur, donnees):
    return struct.pack(">BBH", 0xFF, marqueur, len(donnees) + 2) + donnees


def ecrire_jpeg(chemin, rangees, qualite):
    hauteur, largeur = len(rangees), len(rangees[0])
    quants = [table_quantification(QUANT_LUMINANCE, qualite),
              table_quantification(QUANT_CHROMINANCE, qualite)]
    # Y, Cb, Cr of every pixel (JFIF's conversion), shifted by -128.
    plans = [[[0.0] * largeur for _ in range(hauteur)] for _ in range(3)]
    for y, rangee in enumerate(rangees):
        for x, (r, g, b) in enumerate(rangee):
            plans[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            plans[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            plans[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b
    tables = [(codes_huffman(DC_LUMINANCE), codes_huffman(AC_LUMINANCE)),
              (codes_huffman(DC_CHROMINANCE), codes_huffman(AC_CHROMINANCE))]
    bits = Bits()
    dc = [0, 0, 0]
    for by in range(0, hauteur, 8):
        for bx in range(0, largeur, 8):
            for c in range(3):
                # The last blocks repeat the edge pixels past the picture.
                bloc = [[plans[c][min(by + j, hauteur - 1)][min(bx + i, largeur - 1)]
                         for i in range(8)] for j in range(8)]
                t = 0 if c == 0 else 1
                dc[c] = coder_bloc(bits, dct(bloc), quants[t], dc[c], *tables[t])
    bits.terminer()

    sortie = bytearray(b"\xff\xd8")
    sortie += segment_jpeg(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    for n, quant in enumerate(quants):
        sortie += segment_jpeg(0xDB, bytes([n]) + bytes(quant[ZIGZAG[k]] for k in range(64)))
    sortie += segment_jpeg(0xC0, struct.pack(">BHHB", 8, hauteur, largeur, 3)
                           + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for classe_id, (longueurs, symboles) in ((0x00, DC_LUMINANCE), (0x10, AC_LUMINANCE),
                                             (0x01, DC_CHROMINANCE), (0x11, AC_CHROMINANCE)):
        sortie += segment_jpeg(0xC4, bytes([classe_id]) + bytes(longueurs) + bytes(symboles))
    sortie += segment_jpeg(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    sortie += bits.octets + b"\xff\xd9"
    os.makedirs(os.path.dirname(chemin), exist_ok=True)
    with open(chemin, "wb") as f:
        f.write(sortie)


def main():
    images = os.path.join(os.path.dirname(ICI), "resources", "images")
    rangees = composer(formes.dessiner(calques(), LARGEUR, HAUTEUR))
    ecrire_jpeg(os.path.join(images, "Qo_AproposHebergement.jpg"), rangees, QUALITE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
