#!/usr/bin/env python3
"""Converts an X window dump (24 or 32 bits per pixel, ZPixmap) to PNG.

    xwd-png.py capture.xwd capture.png

The screenshots of the desktop checks are Xvfb's frame buffer (-fbdir writes it as such a dump)
or a window's "xwd -id"; this turns them into PNG with the standard library alone."""
import struct
import sys
import zlib


def lire_xwd(octets):
    if len(octets) < 100:
        raise ValueError("not an X window dump: too short")
    entete = struct.unpack(">25I", octets[:100])
    taille_entete, version, format_, profondeur, largeur, hauteur = entete[:6]
    ordre_octets = entete[7]
    bits_par_pixel, octets_par_ligne = entete[11], entete[12]
    masque_r, masque_v, masque_b = entete[14], entete[15], entete[16]
    nb_couleurs = entete[19]
    if version != 7 or format_ != 2 or bits_par_pixel not in (24, 32):
        raise ValueError("only 24- or 32-bit ZPixmap dumps are read")
    if not (0 < largeur <= 16384 and 0 < hauteur <= 16384):
        raise ValueError("unlikely image size")
    debut = taille_entete + nb_couleurs * 12
    fin = debut + octets_par_ligne * hauteur
    if fin > len(octets):
        raise ValueError("truncated dump")
    pas = bits_par_pixel // 8
    ordre = "<" if ordre_octets == 0 else ">"

    def decalage(masque):
        d = 0
        while masque and not masque & 1:
            masque >>= 1
            d += 1
        return d

    dr, dv, db = decalage(masque_r), decalage(masque_v), decalage(masque_b)
    lignes = []
    for y in range(hauteur):
        ligne = bytearray(b"\0")
        base = debut + y * octets_par_ligne
        for x in range(largeur):
            o = base + x * pas
            brut = octets[o:o + pas] + (b"\0" if pas == 3 else b"")
            p = struct.unpack(ordre + "I", brut)[0]
            ligne += bytes(((p & masque_r) >> dr, (p & masque_v) >> dv, (p & masque_b) >> db))
        lignes.append(bytes(ligne))
    return largeur, hauteur, b"".join(lignes)


def ecrire_png(chemin, largeur, hauteur, donnees):
    def bloc(genre, contenu):
        return (struct.pack(">I", len(contenu)) + genre + contenu +
                struct.pack(">I", zlib.crc32(genre + contenu) & 0xFFFFFFFF))

    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(bloc(b"IHDR", struct.pack(">IIBBBBB", largeur, hauteur, 8, 2, 0, 0, 0)))
        f.write(bloc(b"IDAT", zlib.compress(donnees, 6)))
        f.write(bloc(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: xwd-png.py capture.xwd capture.png")
    with open(sys.argv[1], "rb") as f:
        octets = f.read()
    try:
        largeur, hauteur, donnees = lire_xwd(octets)
    except ValueError as e:
        sys.exit(f"xwd-png: {e}")
    ecrire_png(sys.argv[2], largeur, hauteur, donnees)


if __name__ == "__main__":
    main()
