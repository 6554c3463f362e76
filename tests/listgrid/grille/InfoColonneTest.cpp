// The column descriptor base: titles, the flags whose setters change other flags, the default
// width in digits against a width read from the saved layout, the bounds of the statistics
// levels, and the neutral answers of the operations a column descriptor overrides.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "listgrid/grille/colonnes/TypeInfoColonne.h"

namespace {

// A descriptor that knows its default width, as the grid's own does.
class TColonneLargeur : public TAbstractInfoColonneBase {
 public:
  using TAbstractInfoColonneBase::TAbstractInfoColonneBase;
  // Differs from the 40 the tests build with, so the resulting Largeur tells whether it was
  // recomputed or left alone.
  int GetLargeurDefaultAuDPI() override { return 77; }
};

TEST(InfoColonneBase, UnTitreVideReprendLAutreDeuxTitresVidesLeRestent) {
  struct TCas {
    QString Court, Long, CourtAttendu, LongAttendu;
  };
  const std::vector<TCas> cas = {
      {"", "Long", "Long", "Long"},
      {"Court", "", "Court", "Court"},
      {"", "", "", ""},
      {"C", "L", "C", "L"},
  };
  for (const TCas &c : cas) {
    // The titles are compared straight after construction, so filling in a missing one is the
    // constructor's work and needs no later call.
    TAbstractInfoColonneBase d(QStringLiteral("col"), c.Court, c.Long, 40, QString(), false,
                               nullptr);
    EXPECT_EQ(d.TitreCourt, c.CourtAttendu) << c.Court.toStdString() << "/" << c.Long.toStdString();
    EXPECT_EQ(d.TitreLong, c.LongAttendu) << c.Court.toStdString() << "/" << c.Long.toStdString();
  }
}

TEST(InfoColonneBase, ChaqueConstructeurPartDesValeursParDefaut) {
  // The type of the fourth argument picks the constructor: an int is a width, TNombreCaracteres a
  // number of digits, a QString a sample text. The short form below takes only name, width and
  // help.
  const TAbstractInfoColonneBase largeur(QStringLiteral("a"), "T", "", 40, "aide", true, nullptr);
  const TAbstractInfoColonneBase chiffres(QStringLiteral("b"), "T", "", TNombreCaracteres{8},
                                          "aide", false, nullptr);
  const TAbstractInfoColonneBase echantillon(QStringLiteral("c"), "T", "", QStringLiteral("XXXX"),
                                             "aide", false, nullptr);
  const TAbstractInfoColonneBase nom(QStringLiteral("d"), 25, "aide");
  // What follows must hold whichever constructor was used; the values that depend on the
  // constructor are checked after the loop.
  for (const TAbstractInfoColonneBase *d : {&largeur, &chiffres, &echantillon, &nom}) {
    const QString n = d->Nom;
    EXPECT_TRUE(d->Autorisee) << n.toStdString();
    EXPECT_EQ(d->NombreMinChar, 3) << n.toStdString();
    EXPECT_EQ(d->NombreMaxChar, 100) << n.toStdString();
    EXPECT_TRUE(d->Borders.Contains(cbLeft) && d->Borders.Contains(cbRight)) << n.toStdString();
    EXPECT_TRUE(d->DrawLines && d->DrawTitleLine) << n.toStdString();
    EXPECT_EQ(d->GetTitrePicTxtPosition(), ptpRightPicCenterTxt) << n.toStdString();
    EXPECT_FALSE(d->GetGlyvon().Initialized()) << n.toStdString();
    EXPECT_FALSE(d->GetFixed() || d->GetIsListBreaker() || d->Selected) << n.toStdString();
  }
  EXPECT_EQ(largeur.Largeur, 40);
  EXPECT_EQ(largeur.GetLargeurDefautDPI96(), 40);
  // Comes from the true passed at construction, which the other two long forms give as false.
  EXPECT_TRUE(largeur.ToujoursVisible);
  EXPECT_EQ(chiffres.GetNombreDefaultChar(), 8);
  EXPECT_EQ(chiffres.Largeur, 0) << "the grid sizes it later, at its own DPI";
  EXPECT_EQ(echantillon.ChaineLargeurInitialeUC, QStringLiteral("XXXX"));
  EXPECT_EQ(echantillon.Largeur, 0);
  EXPECT_EQ(nom.Largeur, 25);
  // The short form receives no title, so there is none to copy from one to the other.
  EXPECT_TRUE(nom.TitreCourt.isEmpty() && nom.TitreLong.isEmpty());
}

TEST(InfoColonneBase, FixedEtListBreakerRetirentUnDrapeauSansLeRendre) {
  TAbstractInfoColonneBase d(QStringLiteral("col"), "T", "T", 40, QString(), true, nullptr);
  // The flag was set at construction. Unfixing first shows that only SetFixed(true) touches it,
  // and the second unfixing shows that its former value is not remembered.
  d.SetFixed(false);
  EXPECT_TRUE(d.ToujoursVisible) << "unfixing leaves it";
  d.SetFixed(true);
  EXPECT_TRUE(d.GetFixed());
  EXPECT_FALSE(d.ToujoursVisible);
  d.SetFixed(false);
  EXPECT_FALSE(d.ToujoursVisible) << "not given back";

  // Same one-way effect on another flag: turning the list breaker on clears DrawTitleLine, and a
  // caller who wants the line back has to set it again.
  d.SetIsListBreaker(true);
  EXPECT_FALSE(d.DrawTitleLine);
  d.SetIsListBreaker(false);
  EXPECT_FALSE(d.GetIsListBreaker());
  EXPECT_FALSE(d.DrawTitleLine) << "not given back";
}

TEST(InfoColonneBase, NombreDefaultCharRemplaceLesAutresLargeursSaufUneLargeurLue) {
  struct TCas {
    const char *Nom;
    int Valeur;
    bool LueDansLaDisposition;
    int LargeurAttendue, LargeurDpi96Attendue;
    bool EchantillonGarde;
  };
  // A positive count takes over: with 8 the width becomes 77, the 96 DPI width 0, and the sample
  // is emptied. If the width was read from the layout, it stays 40 but the other two are still
  // reset. Zero or a negative count changes none of the three.
  const std::vector<TCas> cas = {
      {"zero", 0, false, 40, 40, true},
      {"negatif", -3, false, 40, 40, true},
      {"positif", 8, false, 77, 0, false},
      {"positif, largeur lue", 8, true, 40, 0, false},
  };
  for (const TCas &c : cas) {
    TColonneLargeur d(QStringLiteral("col"), "T", "", 40, QString(), false, nullptr);
    d.ChaineLargeurInitialeUC = QStringLiteral("XXXX");
    // Must come before SetNombreDefaultChar, which decides at the moment of the call whether to
    // replace the width.
    if (c.LueDansLaDisposition) d.SetLargeurLuePersistance();
    d.SetNombreDefaultChar(c.Valeur);
    // The count is stored as given, even at -3; only its effect on the widths depends on the sign.
    EXPECT_EQ(d.GetNombreDefaultChar(), c.Valeur) << c.Nom;
    EXPECT_EQ(d.Largeur, c.LargeurAttendue) << c.Nom;
    EXPECT_EQ(d.GetLargeurDefautDPI96(), c.LargeurDpi96Attendue) << c.Nom;
    EXPECT_EQ(!d.ChaineLargeurInitialeUC.isEmpty(), c.EchantillonGarde) << c.Nom;
  }
}

TEST(InfoColonneBase, BornesNiveauxStat) {
  TAbstractInfoColonneBase d(QStringLiteral("col"), 10, QString());
  // Seeded with 5, a value no call here should return, so that -1 proves the bounds were written
  // even though the answer is false.
  int mini = 5, maxi = 5;
  EXPECT_FALSE(d.BornesNiveauxStat(0, mini, maxi)) << "no statistics list";
  EXPECT_EQ(mini, -1);
  EXPECT_EQ(maxi, -1);

  std::vector<TypeInfosCell> cellules;
  // The descriptor holds only the address of the list, so the cells added further down are seen
  // without setting it again.
  d.FStatInfosCell = &cellules;
  mini = maxi = 5;
  EXPECT_FALSE(d.BornesNiveauxStat(0, mini, maxi)) << "empty";
  EXPECT_EQ(mini, -1);
  EXPECT_EQ(maxi, -1);

  // Deliberately out of order, so the bounds must come from a scan and not from the ends. From
  // index 0 the levels give 0 and 3; from index 2 only 3 and 1 remain, giving 1 and 3.
  for (int niveau : {2, 0, 3, 1}) {
    TypeInfosCell c;
    c.Level = niveau;
    cellules.push_back(c);
  }
  EXPECT_TRUE(d.BornesNiveauxStat(0, mini, maxi));
  EXPECT_EQ(mini, 0);
  EXPECT_EQ(maxi, 3);
  EXPECT_TRUE(d.BornesNiveauxStat(2, mini, maxi)) << "from the third cell on";
  EXPECT_EQ(mini, 1);
  EXPECT_EQ(maxi, 3);
  EXPECT_FALSE(d.BornesNiveauxStat(4, mini, maxi)) << "past the end";
  EXPECT_EQ(mini, -1);
  // From index 3 this cell is the only one read, so both bounds are -2. The answer is false, yet
  // the bounds carry the level found and not the -1 of an empty range; a caller has to look at the
  // result before using them.
  cellules[3].Level = -2;
  EXPECT_FALSE(d.BornesNiveauxStat(3, mini, maxi)) << "a negative least level";
  EXPECT_EQ(mini, -2);
  EXPECT_EQ(maxi, -2);
}

TEST(InfoColonneBase, LesOperationsDeLaBaseRepondentNeutre) {
  TAbstractInfoColonneBase d(QStringLiteral("col"), "T", "", 40, QStringLiteral("aide"), false,
                             nullptr);
  TListEdTDrawState etat;
  TypeInfosCell cellule;
  TypeInfoCumul cumul{};
  EXPECT_FALSE(d.GetInfosCell(1, etat, cellule));
  EXPECT_FALSE(cellule.Initialized());
  bool specialiser = false;
  EXPECT_TRUE(d.CompleterInfosCumul(1, cumul, specialiser));
  // Starts at true so that the base visibly turns it off: having drawn nothing, it asks for no
  // refresh.
  bool rafraichir = true;
  d.DessinerCelluleOverlay(0, 0, TRect(), nullptr, false, rafraichir);
  EXPECT_FALSE(rafraichir);
  EXPECT_EQ(d.HintCelluleTitre(), QStringLiteral("aide"));
  EXPECT_EQ(d.GetActionEdition(1, 1), aeDblClick);
  EXPECT_FALSE(d.EstColonneRetraitCumul(1, 0, cumul) || d.EstColonneFlecheCumul(1, 0, cumul));
  EXPECT_TRUE(d.HintFixedBottomRow(0).isEmpty() && d.HintFixedRightCol(0).isEmpty());
  EXPECT_EQ(d.GetFixedBottomCursor(0, 0, 0, 0), 0);
  EXPECT_EQ(d.GetFixedRightCursor(0, 0, 0, 0), 0);
  EXPECT_EQ(d.GetCanvas(), nullptr);
  EXPECT_EQ(d.LargeurDefaultAuDPI(), 0);
  d.SetEditable(false);
  EXPECT_FALSE(d.EditableAvecProcedureEdition()) << "follows GetEditable";

  TypeInfoChar glyvon;
  glyvon.FCodeChar = 0xE001;
  // One call sets both the glyph and its place beside the title, replacing the uninitialized glyph
  // and the position a new descriptor starts with.
  d.ParametrerGlyvonTitre(glyvon, ptpCenterPicLeftTxt);
  EXPECT_EQ(d.GetGlyvon().FCodeChar, 0xE001);
  EXPECT_EQ(d.GetTitrePicTxtPosition(), ptpCenterPicLeftTxt);
}

}  // namespace
