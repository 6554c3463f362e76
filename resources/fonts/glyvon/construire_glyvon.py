#!/usr/bin/python3
"""Builds the icon font Glyvon from its sources.

    construire_glyvon.py --table glyphes.tsv --dessins dessins/ --sortie Glyvon.ttf
                         [--fa FA.ttf] [--mdi MDI.ttf] [--fk FK.ttf]

The table names, per code point, where each glyph comes from (see README.md). The U+F0xx
glyphs are copied unchanged from the Font Awesome 4.7 file; the own glyphs are taken from the
other packaged icon fonts or from the drawings of dessins/, placed on the Font Awesome em
(1792 units, ascent 1536, descent 256) in a square box of one em. The build refuses a table
that leaves a glyph empty, outside its box or identical to another glyph, so that the font
never carries a placeholder.
"""

import argparse
import hashlib
import logging
import math
import os
import re
import sys

from booleanOperations.booleanGlyph import BooleanGlyph
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.transform import Transform
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.basePen import BasePen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.svgLib.path import SVGPath
from fontTools.ttLib import TTFont

logging.getLogger("fontTools").setLevel(logging.ERROR)

EM = 1792
ASCENT = 1536
DESCENT = 256
CSS = {
    "fa": "/usr/share/fonts-font-awesome/css/font-awesome.css",
    "fk": "/usr/share/fonts-fork-awesome/css/fork-awesome.css",
    "mdi": "/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css",
}
FONTS = {
    "fa": "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
    "fk": "/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf",
    "mdi": "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf",
}
# Placements of a part inside the box: scale, then left and bottom offsets in fractions of the box.
PLACEMENTS = {
    "full": (1.0, 0.0, 0.0),
    "base": (0.75, 0.0, 0.0),
    "base-tl": (0.75, 0.0, 0.25),
    "base-tr": (0.75, 0.25, 0.25),
    "base-br": (0.75, 0.25, 0.0),
    "badge": (0.5, 0.5, 0.5),
    "badge-br": (0.5, 0.5, 0.0),
    "badge-bl": (0.5, 0.0, 0.0),
    "badge-tl": (0.5, 0.0, 0.5),
    "left": (0.5, 0.0, 0.25),
    "right": (0.5, 0.5, 0.25),
    "top": (0.5, 0.25, 0.5),
    "bottom": (0.5, 0.25, 0.0),
    "center": (0.6, 0.2, 0.2),
    "small": (0.4, 0.3, 0.3),
}


class ErreurTable(Exception):
    pass


class SourcePolice:
    """One packaged icon font: its glyphs by style-sheet name or by code point."""

    def __init__(self, cle, chemin_police, chemin_css):
        self.cle = cle
        self.police = TTFont(chemin_police)
        self.glyphes = self.police.getGlyphSet()
        self.cmap = self.police.getBestCmap()
        self.upem = self.police["head"].unitsPerEm
        hhea = self.police["hhea"]
        self.haut = hhea.ascent
        self.bas = hhea.descent
        self.noms = {}
        if chemin_css and os.path.exists(chemin_css):
            texte = open(chemin_css, encoding="utf-8").read()
            for nom, code in re.findall(
                r'\.(?:fa|mdi)-([a-z0-9-]+):before\s*\{\s*content:\s*"\\([0-9a-fA-F]+)"', texte
            ):
                self.noms.setdefault(nom, int(code, 16))

    def code(self, nom):
        if nom.startswith("#"):
            code = int(nom[1:], 16)
        elif nom in self.noms:
            code = self.noms[nom]
        else:
            raise ErreurTable(f"{self.cle}: no glyph named {nom}")
        if code not in self.cmap:
            raise ErreurTable(f"{self.cle}: U+{code:04X} is not in the font")
        return code

    def dessiner(self, nom, stylo):
        """Draws the glyph normalised into the box [0, EM] x [-DESCENT, ASCENT]: its em box
        scaled onto the box's height and centred across it (a wider glyph is fitted to the
        width)."""
        nom_glyphe = self.cmap[self.code(nom)]
        avance = self.police["hmtx"][nom_glyphe][0]
        hauteur = self.haut - self.bas
        echelle = EM / hauteur
        if avance * echelle > EM:
            echelle = EM / avance
        dx = (EM - avance * echelle) / 2
        dy = -DESCENT + (EM - hauteur * echelle) / 2 - self.bas * echelle
        self.glyphes[nom_glyphe].draw(TransformPen(stylo, Transform(echelle, 0, 0, echelle, dx, dy)))


class SourcesParesseuses(dict):
    """The packaged fonts, each opened when the table first names it: a font no glyph comes
    from need not be installed."""

    def __init__(self, args):
        super().__init__()
        self.args = args

    def __missing__(self, cle):
        chemin = getattr(self.args, cle)
        if not os.path.exists(chemin):
            raise ErreurTable(f"{chemin} is missing (scripts/install-deps.sh installs it)")
        self[cle] = SourcePolice(cle, chemin, CSS[cle])
        return self[cle]


def dessiner_svg(chemin, stylo):
    """A drawing of dessins/: a 24 x 24 view box, y downwards, filled with the non-zero rule."""
    svg = SVGPath(chemin, transform=Transform(EM / 24, 0, 0, -EM / 24, 0, ASCENT))
    svg.draw(Cu2QuPen(stylo, max_err=1.0, reverse_direction=True))


def placement(options):
    """The transform of one part: the source's box [0, EM] x [-DESCENT, ASCENT], optionally
    mirrored or turned a quarter, scaled and moved to its place in the glyph's box."""
    echelle, x, y = 1.0, 0.0, 0.0
    miroir = tourne = False
    for option in options:
        if option in PLACEMENTS:
            echelle, x, y = PLACEMENTS[option]
        elif option == "mirror":
            miroir = True
        elif option == "rot":
            tourne = True
        else:
            m = re.fullmatch(r"s=([0-9.]+)/x=(-?[0-9.]+)/y=(-?[0-9.]+)", option)
            if not m:
                raise ErreurTable(f"unknown placement {option}")
            echelle, x, y = (float(v) for v in m.groups())
    # fontTools composes right to left: the last call below is applied first.
    t = Transform().translate(x * EM, -DESCENT + y * EM).scale(echelle)
    if tourne:
        t = t.translate(EM / 2, EM / 2).rotate(math.pi / 2).translate(-EM / 2, -EM / 2)
    if miroir:
        t = t.translate(EM, 0).scale(-1, 1)
    return t.translate(0, DESCENT), miroir


# Letters for the glyphs that are initials (lesson kinds, products): strokes on a grid four
# units wide and six high, y downwards; "_" in a text starts a second line.
LETTRES = {
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "S": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "U": [[(0, 0), (0, 6), (4, 6), (4, 0)]],
    "D": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 1), (3, 0), (0, 0)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "R": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3)], [(2, 3), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "C": [[(4, 0), (0, 0), (0, 6), (4, 6)]],
    "A": [[(0, 6), (0, 0), (4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(2, 0), (2, 6)], [(1, 0), (3, 0)], [(1, 6), (3, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "Q": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(2, 4), (4, 6)]],
    "O": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "P": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3)]],
    "0": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(4, 0), (0, 6)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 0), (4, 0), (4, 3), (0, 3), (0, 6), (4, 6)]],
    "%": [[(4, 0), (0, 6)], [(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)], [(3, 5), (4, 5), (4, 6), (3, 6), (3, 5)]],
    "+": [[(2, 1), (2, 5)], [(0, 3), (4, 3)]],
}


def dessiner_texte(texte, stylo):
    """Draws initials as thick strokes with square ends, centred in the box."""
    trait, pas = 1.0, 5.5
    lignes = texte.split("_")
    largeur = max(len(l) for l in lignes) * pas - pas + 4 + trait
    hauteur = len(lignes) * 7.5 - 1.5 + trait
    echelle = min(20 / largeur, 16 / hauteur) * EM / 24
    x0 = (EM - largeur * echelle) / 2 + trait / 2 * echelle
    y0 = ASCENT - (EM - hauteur * echelle) / 2 - trait / 2 * echelle
    for i, ligne in enumerate(lignes):
        for j, lettre in enumerate(ligne):
            if lettre not in LETTRES:
                raise ErreurTable(f"no letter {lettre!r}")
            for trace in LETTRES[lettre]:
                for (ax, ay), (bx, by) in zip(trace, trace[1:]):
                    ax, bx = ax + j * pas, bx + j * pas
                    ay, by = ay + i * 7.5, by + i * 7.5
                    longueur = math.hypot(bx - ax, by - ay)
                    ux, uy = (bx - ax) / longueur * trait / 2, (by - ay) / longueur * trait / 2
                    coins = [(ax - ux - uy, ay - uy + ux), (bx + ux - uy, by + uy + ux),
                             (bx + ux + uy, by + uy - ux), (ax - ux + uy, ay - uy - ux)]
                    points = [(x0 + cx * echelle, y0 - cy * echelle) for cx, cy in coins]
                    aire = sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(points, points[1:] + points[:1]))
                    if aire > 0:  # TrueType outer contours turn clockwise
                        points.reverse()
                    stylo.moveTo(points[0])
                    for p in points[1:]:
                        stylo.lineTo(p)
                    stylo.closePath()


class VersCubique(BasePen):
    """Passes an outline on with its quadratic curves raised to cubic ones, the only kind the
    boolean operations take."""

    def __init__(self, autre):
        super().__init__(None)
        self.autre = autre

    def _moveTo(self, p):
        self.autre.moveTo(p)

    def _lineTo(self, p):
        self.autre.lineTo(p)

    def _curveToOne(self, p1, p2, p3):
        self.autre.curveTo(p1, p2, p3)

    def _closePath(self):
        self.autre.closePath()

    def _endPath(self):
        self.autre.endPath()


def dessiner_partie(partie, sources, dossier_dessins, stylo):
    """Draws one part of a source into the pen; answers its placement options."""
    m = re.fullmatch(r"(mdi|fa|fk|svg|txt):([A-Za-z0-9#_.%+-]+)(?:@([a-z0-9=./,-]+))?", partie.strip())
    if not m:
        raise ErreurTable(f"unreadable source {partie!r}")
    cle, nom, opts = m.group(1), m.group(2), m.group(3)
    options = opts.split(",") if opts else []
    t, miroir = placement(options)
    cible = TransformPen(stylo, t)
    if miroir:
        cible = ReverseContourPen(cible)
    if cle == "txt":
        dessiner_texte(nom, cible)
    elif cle == "svg":
        chemin = os.path.join(dossier_dessins, nom + ".svg")
        if not os.path.exists(chemin):
            raise ErreurTable(f"no drawing {chemin}")
        dessiner_svg(chemin, cible)
    else:
        sources[cle].dessiner(nom, cible)
    return options


def construire_glyphe(source, sources, dossier_dessins):
    parties = source.split(" + ")
    stylo = TTGlyphPen(None)
    if len(parties) == 1 and not source.startswith("txt:"):
        # One source glyph keeps its own outline, point for point.
        dessiner_partie(parties[0], sources, dossier_dessins, stylo)
        return stylo.glyph()
    # A composition is merged into one outline without overlaps; a sign in a corner first
    # clears its place, with a margin, so that it stays readable over the main icon.
    resultat = None
    for partie in parties:
        morceau = BooleanGlyph()
        options = dessiner_partie(partie, sources, dossier_dessins, VersCubique(morceau.getPen()))
        if resultat is None:
            resultat = morceau.removeOverlap()
            continue
        if any(o.startswith("badge") for o in options):
            bornes = BoundsPen(None)
            morceau.draw(bornes)
            x0, y0, x1, y1 = bornes.bounds
            marge = EM * 0.045
            place = BooleanGlyph()
            p = place.getPen()
            p.moveTo((x0 - marge, y0 - marge))
            p.lineTo((x0 - marge, y1 + marge))
            p.lineTo((x1 + marge, y1 + marge))
            p.lineTo((x1 + marge, y0 - marge))
            p.closePath()
            resultat = resultat.difference(place)
        resultat = resultat.union(morceau)
    resultat.draw(Cu2QuPen(stylo, max_err=1.0))
    return stylo.glyph()


def empreinte(glyphe, table_glyf):
    coords, fin, drapeaux = glyphe.getCoordinates(table_glyf)
    donnees = repr((list(coords), list(fin), [f & 1 for f in drapeaux])).encode()
    return hashlib.sha256(donnees).hexdigest()


def lire_table(chemin):
    lignes = []
    for numero, ligne in enumerate(open(chemin, encoding="utf-8"), 1):
        ligne = ligne.rstrip("\n")
        if not ligne.strip() or ligne.startswith("#"):
            continue
        champs = ligne.split("\t")
        if len(champs) != 3:
            raise ErreurTable(f"{chemin}:{numero}: three fields separated by tabs expected")
        code, constante, source = champs
        lignes.append((numero, int(code, 16), constante, source))
    return lignes


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--table", required=True)
    p.add_argument("--dessins", required=True)
    p.add_argument("--sortie", required=True)
    for cle in FONTS:
        p.add_argument("--" + cle, default=FONTS[cle])
    args = p.parse_args()

    sources = SourcesParesseuses(args)
    fa = sources["fa"]
    lignes = lire_table(args.table)

    vus_codes, vus_noms = set(), set()
    glyphes = {".notdef": fa.police["glyf"][fa.police.getGlyphOrder()[0]]}
    metriques = {".notdef": fa.police["hmtx"][fa.police.getGlyphOrder()[0]]}
    cmap = {}
    for numero, code, constante, source in lignes:
        if code in vus_codes or constante in vus_noms:
            raise ErreurTable(f"line {numero}: U+{code:04X} or {constante} given twice")
        vus_codes.add(code)
        vus_noms.add(constante)
        nom = f"uni{code:04X}"
        if code >= 0xF000:
            # The Font Awesome range keeps the original glyph, point for point.
            if source != f"fa:#{code:04X}":
                raise ErreurTable(f"line {numero}: U+{code:04X} must come from fa:#{code:04X}")
            original = fa.cmap[code]
            glyphe = fa.police["glyf"][original]
            if glyphe.isComposite():
                raise ErreurTable(f"line {numero}: composite glyph in Font Awesome")
            glyphes[nom] = glyphe
            metriques[nom] = fa.police["hmtx"][original]
        else:
            try:
                glyphe = construire_glyphe(source, sources, args.dessins)
            except ErreurTable as e:
                raise ErreurTable(f"line {numero} ({constante}): {e}")
            glyphes[nom] = glyphe
            metriques[nom] = (EM, 0)
        cmap[code] = nom

    ordre = [".notdef"] + sorted((n for n in glyphes if n != ".notdef"), key=lambda n: int(n[3:], 16))
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(ordre)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphes)
    table_glyf = fb.font["glyf"]
    metriques = {n: (metriques[n][0], table_glyf[n].xMin if table_glyf[n].numberOfContours else 0) for n in ordre}
    fb.setupHorizontalMetrics(metriques)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    fb.setupNameTable(
        {
            "familyName": "Glyvon",
            "styleName": "Regular",
            "uniqueFontIdentifier": "Glyvon Regular 1.0",
            "fullName": "Glyvon",
            "psName": "Glyvon-Regular",
            "version": "Version 1.000",
            "copyright": "Font Awesome 4.7 glyphs: Copyright Dave Gandy 2016. Material Design Icons "
            "glyphs: Copyright 2014 Austin Andrews, Google (CC BY 4.0). Own drawings and "
            "compositions: Copyright the Velmo developers.",
            "licenseDescription": "This Font Software is licensed under the SIL Open Font License, "
            "Version 1.1 (see OFL.txt).",
            "licenseInfoURL": "http://scripts.sil.org/OFL",
        },
        mac=False,
    )
    fb.setupOS2(
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        achVendID="VELM",
        fsType=0,
    )
    fb.setupPost(keepGlyphNames=False)
    fb.font["head"].created = fb.font["head"].modified = 3786912000  # fixed: reproducible bytes

    # Checks: every own glyph drawn, inside its box, and no glyph the same as another.
    erreurs = []
    empreintes = {}
    for numero, code, constante, source in lignes:
        nom = cmap[code]
        g = table_glyf[nom]
        if code < 0xF000:
            aire = AreaPen(table_glyf)
            bornes = BoundsPen(table_glyf)
            g.draw(aire, table_glyf)
            g.draw(bornes, table_glyf)
            if not g.numberOfContours or abs(aire.value) < 1000 or bornes.bounds is None:
                erreurs.append(f"{constante}: empty glyph")
                continue
            x0, y0, x1, y1 = bornes.bounds
            if x0 < -1 or y0 < -DESCENT - 1 or x1 > EM + 1 or y1 > ASCENT + 1:
                erreurs.append(f"{constante}: outside its box {bornes.bounds}")
        e = empreinte(g, table_glyf)
        if e in empreintes:
            erreurs.append(f"{constante}: same outline as {empreintes[e]}")
        empreintes[e] = constante
    if erreurs:
        raise ErreurTable("\n".join(erreurs))

    fb.save(args.sortie)


if __name__ == "__main__":
    try:
        main()
    except ErreurTable as e:
        print(f"construire_glyvon: {e}", file=sys.stderr)
        sys.exit(1)
