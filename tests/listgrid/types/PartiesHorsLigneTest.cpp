// The parts of a cell kept out of line (its single picture, its added pictures, its resource
// name, its own export text, its link action) behave as plain members: a copy has its own, an
// assignment replaces or removes them, a cell without them reads the empty value, and cells moved
// by a growing vector keep them.
#include <gtest/gtest.h>

#include <vector>

#include "listgrid/types/cellules/InfosCellule.h"

namespace parties_hors_ligne_test {
using namespace Qt::StringLiterals;

TypeInfosCell Image(const QString &ANom) {
  return TypeInfosCell::CreateImage(ANom, taLeftJustify, u"h"_s, taAlignTop, u"t"_s, taLeftJustify);
}

TypeInfosCell NombreAvecElementsEtTexteCsv() {
  TypeInfosCell c = TypeInfosCell::CreateNombre(2, 0);
  c.AddElementsToCell({TElementInfo::CreatePng(u"g"_s, {}, taAlignTop)}, taLeftJustify);
  c.CustomExportCSV = u"csv"_s;
  return c;
}

TEST(PartiesHorsLigne, UneCopieALaSienneEtUneAffectationRemplaceOuRetire) {
  struct Cas {
    const char *nom;
    TypeInfosCell source;
    TElementInfoKind genreCopie;  // the picture of a copy of the source
    QString imageCopie;
    size_t elementsGauche;
    QString csv;
  };
  const Cas cas[] = {
      {"image", Image(u"a"_s), pkPng, u"a"_s, 0, QString()},
      {"nombre, sans image", TypeInfosCell::CreateNombre(1, 0), pkEmpty, QString(), 0, QString()},
      {"nombre avec image à gauche et texte CSV", NombreAvecElementsEtTexteCsv(), pkEmpty,
       QString(), 1, u"csv"_s},
      {"cellule vide", TypeInfosCell(), pkEmpty, QString(), 0, QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Copied, then assigned over cells that have parts of their own.
    TypeInfosCell copie = c.source;
    TypeInfosCell cible = Image(u"ancienne"_s);
    cible = c.source;
    TypeInfosCell cible2 = NombreAvecElementsEtTexteCsv();
    cible2.AddElementsToCell({TElementInfo::CreatePng(u"h"_s, {}, taAlignTop)}, taLeftJustify);
    cible2 = c.source;
    for (const TypeInfosCell *x : {&copie, &cible, &cible2}) {
      EXPECT_EQ(x->FSingleElementInfo->FKind, c.genreCopie);
      EXPECT_EQ(x->FSingleElementInfo->FText, c.imageCopie);
      EXPECT_EQ(x->FLeftElementInfos->size(), c.elementsGauche);
      EXPECT_EQ(*x->CustomExportCSV, c.csv);
      EXPECT_EQ(*x->FNomRes, c.imageCopie);
    }
    // Writing the copy's picture leaves the source's alone.
    copie.FSingleElementInfo.Modifier().FText = u"changée"_s;
    EXPECT_EQ(c.source.FSingleElementInfo->FText, c.imageCopie);
    // A cell assigned to itself keeps its picture.
    TypeInfosCell &meme = copie;
    copie = meme;
    EXPECT_EQ(copie.FSingleElementInfo->FText, u"changée"_s);
  }
}

TEST(PartiesHorsLigne, LActionDUnLienSuitSesCopies) {
  QString recu;
  const TypeInfosCell lien = TypeInfosCell::CreateLink(
      u"l"_s,
      [&](uint32_t ANumero, const QString &ALien) { recu = ALien + QString::number(ANumero); });
  TypeInfosCell copie = lien;
  ASSERT_TRUE(*copie.FLinkProc);
  (*copie.FLinkProc)(7, u"x"_s);
  EXPECT_EQ(recu, u"x7"_s);
  copie = TypeInfosCell::CreateLink(u"l"_s, nullptr);
  EXPECT_FALSE(*copie.FLinkProc);
  EXPECT_TRUE(*lien.FLinkProc);
}

TEST(PartiesHorsLigne, UnVecteurQuiGranditGardeLesImages) {
  std::vector<TypeInfosCell> cellules;
  for (int i = 0; i < 100; ++i)
    cellules.push_back(i % 3 == 0 ? Image(QString::number(i)) : TypeInfosCell::CreateNombre(i, 0));
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cellules[size_t(i)].FSingleElementInfo->FText,
              i % 3 == 0 ? QString::number(i) : QString());
  }
}

}  // namespace parties_hors_ligne_test
