// The parts of a cell kept out of line (its single picture, its link action) behave as plain
// members: a copy has its own, an assignment replaces or removes them, a cell without them reads
// the empty value, and cells moved by a growing vector keep them.
#include <gtest/gtest.h>

#include <vector>

#include "listgrid/types/cellules/InfosCellule.h"

namespace parties_hors_ligne_test {
using namespace Qt::StringLiterals;

TypeInfosCell Image(const QString &ANom) {
  return TypeInfosCell::CreateImage(ANom, taLeftJustify, u"h"_s, taAlignTop, u"t"_s, taLeftJustify);
}

TEST(PartiesHorsLigne, UneCopieALaSienneEtUneAffectationRemplaceOuRetire) {
  struct Cas {
    const char *nom;
    TypeInfosCell source;
    TElementInfoKind genreCopie;  // the picture of a copy of the source
    QString imageCopie;
  };
  const Cas cas[] = {
      {"image", Image(u"a"_s), pkPng, u"a"_s},
      {"nombre, sans image", TypeInfosCell::CreateNombre(1, 0), pkEmpty, QString()},
      {"cellule vide", TypeInfosCell(), pkEmpty, QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Copied, then assigned over a cell that has a picture of its own.
    TypeInfosCell copie = c.source;
    TypeInfosCell cible = Image(u"ancienne"_s);
    cible = c.source;
    for (const TypeInfosCell *x : {&copie, &cible}) {
      EXPECT_EQ(x->FSingleElementInfo->FKind, c.genreCopie);
      EXPECT_EQ(x->FSingleElementInfo->FText, c.imageCopie);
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
