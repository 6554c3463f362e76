/*
 * Builds the buttons that stand beside the list and supplies their texts. A constant table gives
 * the name, glyph codes and toggle flag of each built-in kind; CreerBoutonInterne reads it, leaves
 * the common construction to CreerBouton, then adds what is particular to the kind. The click is
 * wired to the list's CliquerBoutonInterne with the kind captured, so the button itself holds no
 * action. The level helpers are separate and work from the level number alone.
 */
#include "listgrid/skinliste/QvSkinListeBoutons.h"

#include <array>

#include "listgrid/grille/liste/VelmoListe.h"
#include "platform/base/Format.h"

RESOURCESTRING(QvSkinListe_RS_HintRechercher, u"Rechercher dans les lignes affichées");
RESOURCESTRING(QvSkinListe_RS_HintBoutonClef, u"Personnaliser les colonnes de la liste");
RESOURCESTRING(QvSkinListe_RS_HintBoutonDeploiement, u"Tout réduire / Tout déployer");
RESOURCESTRING(QvSkinListe_RS_HintBoutonFamillesUp, u"Ordonner par rubrique de famille");
RESOURCESTRING(QvSkinListe_RS_HintBoutonFamillesDown, u"Présenter en liste simple");
RESOURCESTRING(QvSkinListe_RS_HintCollerListe, u"Importer la liste (format CSV)");
RESOURCESTRING(QvSkinListe_RS_HintFlecheHaut, u"Intervertir cet élément avec le précédent");
RESOURCESTRING(QvSkinListe_RS_HintFlecheBas, u"Intervertir cet élément avec le suivant");
RESOURCESTRING(QvSkinListe_RS_ExportCSV, u"Copier dans le presse-papier (format CSV)");
RESOURCESTRING(QvSkinListe_RS_ExportSelCSV,
               u"Copier la sélection dans le presse-papier (format CSV)");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau0, u"Réduire / Déployer le 1er niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau1, u"Réduire / Déployer le 2ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau2, u"Réduire / Déployer le 3ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau3, u"Réduire / Déployer le 4ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau4, u"Réduire / Déployer le 5ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau5, u"Réduire / Déployer le 6ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau6, u"Réduire / Déployer le 7ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau7, u"Réduire / Déployer le 8ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau8, u"Réduire / Déployer le 9ème niveau");
RESOURCESTRING(QvSkinListe_RS_HintCumulNiveau9, u"Réduire / Déployer le 10ème niveau");

namespace boutons_skinliste {
constexpr TypeCodeChar GlypheCumul = 0xE95D;
// An entry's place is the value of its enumerator, because DescriptionBoutonInterne indexes with
// it: the rows must keep the order of TypeBoutonInterne. A missing last row would still compile
// and leave a null Nom.
constexpr std::array<TypeDescriptionBoutonInterne, NombreBoutonsInternes> Descriptions{{
    {"bRecherche", 0xF002, 0, false},
    {"bCle", 0xF0AD, 0, false},
    {"bCrayon", 0xF040, 0, false},
    {"bPlus", 0xF067, 0, false},
    {"bPoubelle", 0xF014, 0, false},
    {"bDeploiement", GlypheCumul, 0xE96C, true},
    {"bVisuTableAff", 0xF188, 0, false},
    {"bStat", 0xEA0F, 0, true},
    {"bCumulEnListe", 0xE961, 0xF03A, true},
    {"bExport", 0xE946, 0, false},
    {"bImport", 0xE908, 0, false},
    {"bFlecheHaut", 0xF077, 0, false},
    {"bFlecheBas", 0xF078, 0, false},
}};
}  // namespace boutons_skinliste

const TypeDescriptionBoutonInterne &DescriptionBoutonInterne(TypeBoutonInterne AGenre) {
  // at() throws std::out_of_range for a value outside the table instead of reading past it. The
  // reference stays valid for the whole program, as the table is constant and static.
  return boutons_skinliste::Descriptions.at(AGenre);
}

// Only bCumulEnListe looks at AEnfonce. The pencil, plus, bin and statistics kinds have no case
// here and so get an empty hint.
QString HintBoutonInterne(TypeBoutonInterne AGenre, bool AEnfonce) {
  switch (AGenre) {
    case bRecherche:
      return LoadResString(QvSkinListe_RS_HintRechercher);
    case bCle:
      return LoadResString(QvSkinListe_RS_HintBoutonClef);
    case bDeploiement:
      return LoadResString(QvSkinListe_RS_HintBoutonDeploiement);
    case bVisuTableAff:
      return QStringLiteral("[DEBUG] Visualiser le contenu de la table d'affichage");
    case bCumulEnListe:
      // The text announces what the next click will do, not the current state: a button that is
      // down offers the return to the simple list.
      return LoadResString(AEnfonce ? QvSkinListe_RS_HintBoutonFamillesDown
                                    : QvSkinListe_RS_HintBoutonFamillesUp);
    case bExport:
      return QStringLiteral("Export, tableur et statistiques");
    case bImport:
      return LoadResString(QvSkinListe_RS_HintCollerListe);
    case bFlecheHaut:
      return LoadResString(QvSkinListe_RS_HintFlecheHaut);
    case bFlecheBas:
      return LoadResString(QvSkinListe_RS_HintFlecheBas);
    default:
      return {};
  }
}

QString HintCumulNiveau(int ANiveau) {
  // Holds pointers rather than loaded texts, so LoadResString runs at each call and not just once
  // when the static is initialised.
  static const TResourceString *const hints[] = {
      &QvSkinListe_RS_HintCumulNiveau0, &QvSkinListe_RS_HintCumulNiveau1,
      &QvSkinListe_RS_HintCumulNiveau2, &QvSkinListe_RS_HintCumulNiveau3,
      &QvSkinListe_RS_HintCumulNiveau4, &QvSkinListe_RS_HintCumulNiveau5,
      &QvSkinListe_RS_HintCumulNiveau6, &QvSkinListe_RS_HintCumulNiveau7,
      &QvSkinListe_RS_HintCumulNiveau8, &QvSkinListe_RS_HintCumulNiveau9};
  // Must come before the array access. Levels start at 1 and the array at 0: level 3 reads
  // hints[2], the text for the 3rd level, while 0 and 11 return an empty string.
  if (ANiveau < 1 || ANiveau > 10) return {};
  return LoadResString(*hints[ANiveau - 1]);
}

QString NomBoutonNiveau(int ANiveau) {
  return Format(QStringLiteral("%dCumul"), ANiveau);
}

QString GlypheTexteNiveau(int ANiveau) {
  // The code is below 0x10000, so a single QChar holds it. Level 2 gives that character followed
  // by "2".
  return Format(QStringLiteral("%s%d"), QString(QChar(boutons_skinliste::GlypheCumul)), ANiveau);
}

TQvSkinListeBoutonImage::TQvSkinListeBoutonImage(TQvSkinListe *AListe, bool ARendreFocus)
    : TQvFlatBoutonImage(AListe), FListe(AListe), FRendreFocus(ARendreFocus) {
  SetDrawButtonFace(false);
  SetAutoSize(false);
}

void TQvSkinListeBoutonImage::Click() {
  // The inherited click comes first, so the focus moves only once it has finished. The fields are
  // read after it, so the button must not be destroyed during its own click.
  TQvFlatBoutonImage::Click();
  if (!FRendreFocus || !FListe) return;
  TVelmoListe *grille = FListe->GetGrille();
  if (grille && grille->CanFocus()) grille->SetFocus();
}

TQvSkinListeBoutonImage *CreerBouton(TQvSkinListe *AListe, TWinControl *AParent,
                                     const QString &AName, TypeCodeChar AGlyphe,
                                     TypeCodeChar AGlypheEnfonce, bool ARendreFocus,
                                     const QString &AGlypheTexte) {
  auto *b = new TQvSkinListeBoutonImage(AListe, ARendreFocus);
  TypeInfoChar normal, enfonce;
  // With a text, AGlyphe is not read and AGlypheEnfonce is used as given, without the fallback of
  // the other branch: the caller must pass a real down code.
  if (!AGlypheTexte.isEmpty()) {
    normal.CreateBaseString(AGlypheTexte, clDefault, efsNormal);
    enfonce.CreateBasic(AGlypheEnfonce, clDefault, efsNormal, rGrand);
  } else {
    normal.CreateBasic(AGlyphe, clDefault, efsNormal, rGrand);
    // A down code of 0 falls back to the normal one: bRecherche shows 0xF002 in both states, while
    // bDeploiement goes from 0xE95D to 0xE96C.
    enfonce.CreateBasic(AGlypheEnfonce ? AGlypheEnfonce : AGlyphe, clDefault, efsNormal, rGrand);
  }
  b->SetCaracteresGlyvon(normal, enfonce);
  b->SetName(QStringLiteral("_") + AName);
  b->SetVisible(false);
  b->SetParent(AParent);
  b->SetShowHint(true);
  b->SetTabStop(false);
  b->SetDrawButtonFace(false);
  return b;
}

TQvSkinListeBoutonImage *CreerBoutonInterne(TQvSkinListe *AListe, TWinControl *AParent,
                                            TypeBoutonInterne AGenre) {
  const TypeDescriptionBoutonInterne &d = DescriptionBoutonInterne(AGenre);
  // The search is the exception because Click would otherwise send the focus to the grid after
  // LancerRecherche, undoing any focus it had set.
  TQvSkinListeBoutonImage *b = CreerBouton(AListe, AParent, QString::fromLatin1(d.Nom), d.Glyphe,
                                           d.GlypheEnfonce, AGenre != bRecherche);
  // The ordinal gives each toggle a group of its own, so pressing one does not release another;
  // allowing all up lets the single member of a group be released again.
  if (d.Bascule) {
    b->SetGroupIndex(int(AGenre));
    b->SetAllowAllUp(true);
  }
  if (AGenre == bDeploiement) b->SetGlyvonRatio(rMoyen);
  // Replaces both glyphs already set by CreerBouton, so the red stays when the button is down.
  if (AGenre == bVisuTableAff) {
    TypeInfoChar rouge;
    rouge.CreateBasic(d.Glyphe, clRed, efsNormal, rGrand);
    b->SetCaracteresGlyvon(rouge, rouge);
  }
  b->HintNormal = HintBoutonInterne(AGenre, false);
  b->HintEnfonce = HintBoutonInterne(AGenre, true);
  b->SetHint(b->HintNormal);
  // The same -1 and 1 that CliquerBoutonInterne passes to OnBoutonFlecheClick; keep the two in
  // step.
  if (AGenre == bFlecheHaut) b->SetTag(-1);
  if (AGenre == bFlecheBas) b->SetTag(1);
  // The list is captured as a plain pointer, so it must outlive every click on the button.
  b->OnClick = [AListe, AGenre](TComponent *) { AListe->CliquerBoutonInterne(AGenre); };
  return b;
}
