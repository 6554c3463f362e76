// The built-in buttons of the skinned list's side bar: what each kind is (its component name, its
// glyphs in the icon font, its hints, whether it toggles) and how such a button is made; the
// level buttons' names, glyph texts and hints.
#pragma once
#include <QString>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "drawing/CodesGlyvon.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(QvSkinListe_RS_HintRechercher);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintBoutonClef);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintBoutonDeploiement);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintBoutonFamillesUp);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintBoutonFamillesDown);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintCollerListe);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintFlecheHaut);
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintFlecheBas);
DECLARE_RESOURCESTRING(QvSkinListe_RS_ExportCSV);
DECLARE_RESOURCESTRING(QvSkinListe_RS_ExportSelCSV);

struct TypeDescriptionBoutonInterne {
  // The enumerator's name; the component is named "_" followed by it.
  const char *Nom;
  TypeCodeChar Glyphe;
  // Shown while the button is down; 0: the same as Glyphe.
  TypeCodeChar GlypheEnfonce;
  // A toggle: its group is its ordinal and all may be up.
  bool Bascule;
};
const TypeDescriptionBoutonInterne &DescriptionBoutonInterne(TypeBoutonInterne AGenre);
// The hint shown while the button is up (or down, for the families button); empty when none.
QString HintBoutonInterne(TypeBoutonInterne AGenre, bool AEnfonce = false);

// Level L = 1..10: "Réduire / Déployer le 1er niveau", "… le 2ème niveau" …; empty otherwise.
QString HintCumulNiveau(int ANiveau);
// "3Cumul" for level 3.
QString NomBoutonNiveau(int ANiveau);
// The collapse glyph followed by the level's number.
QString GlypheTexteNiveau(int ANiveau);

// A flat button that knows its list and, when asked at creation, gives the focus back to the
// list's grid after each click.
class TQvSkinListeBoutonImage : public TQvFlatBoutonImage {
 public:
  TQvSkinListeBoutonImage(TQvSkinListe *AListe, bool ARendreFocus);
  TQvSkinListe *GetListe() const { return FListe; }
  bool GetRendreFocus() const { return FRendreFocus; }
  void Click() override;

 private:
  TQvSkinListe *FListe;
  bool FRendreFocus;
};

// A button owned by AListe on AParent, hidden, not a tab stop, hints shown, no face, named "_" +
// AName. With AGlypheTexte, its glyph is that text in the icon font and its down glyph
// AGlypheEnfonce; otherwise the two codes.
TQvSkinListeBoutonImage *CreerBouton(TQvSkinListe *AListe, TWinControl *AParent,
                                     const QString &AName, TypeCodeChar AGlyphe,
                                     TypeCodeChar AGlypheEnfonce, bool ARendreFocus,
                                     const QString &AGlypheTexte = QString());
// The built-in button of that kind: its glyphs, group, hints, colour and ratio, the arrows'
// tags -1 and +1. Every kind but the search gives the focus back to the grid.
TQvSkinListeBoutonImage *CreerBoutonInterne(TQvSkinListe *AListe, TWinControl *AParent,
                                            TypeBoutonInterne AGenre);
