// A cell record used again for the next cell: whatever field the previous cell set, the record
// is then what a fresh one is, its shared parts released, and it describes the next cell as a
// fresh record would.
#include <gtest/gtest.h>

#include <functional>

#include "core/objets/ObjetInterfacable.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/types/cellules/ReinitialisationCellule.h"
#include "tests/listgrid/types/ReglagesFrancais.h"

namespace reinitialisation_cellule_test {
using namespace Qt::StringLiterals;

// A duration formatter that says when it is freed.
class TOutilDureeTemoin : public TInterfacedObject, public IOutilDureeCP {
  INTERFACES_OBJET(TOutilDureeTemoin, TInterfacedObject, IOutilDureeCP);

 public:
  explicit TOutilDureeTemoin(bool &ALibere) : libere_(ALibere) {}
  ~TOutilDureeTemoin() override { libere_ = true; }
  QString DureeEnChaine(TypeDuree) override { return u"outil"_s; }
  QString DureeEnChaineFormat(TypeDuree, TypeFormatDureeEnChaine) override { return u"outil"_s; }

 private:
  bool &libere_;
};

// The pictures of a side as their kinds and texts.
QString Elements(const TElementInfos &AElements) {
  QString r;
  for (const TElementInfo &e : AElements)
    r += QString::number(e.FKind) + u':' + e.FText + u':' + e.FInfoChar.HintCommentaire + u';';
  return r;
}

// Every field of ACell against a fresh record's, each named when it differs.
void AttendreNeuve(const TypeInfosCell &ACell) {
  const TypeInfosCell n;
  EXPECT_EQ(ACell.FDrawCell, n.FDrawCell);
  EXPECT_EQ(ACell.FTotalStyle, n.FTotalStyle);
  EXPECT_EQ(ACell.FHtmlDoc, n.FHtmlDoc);
  EXPECT_TRUE(ACell.FToString.isNull());
  EXPECT_TRUE(ACell.FTexte.isNull());
  EXPECT_TRUE(ACell.FSuffix.isNull());
  EXPECT_TRUE(ACell.FPrefix.isNull());
  EXPECT_TRUE(ACell.FHint.isNull());
  EXPECT_TRUE(ACell.FNomRes->isNull());
  EXPECT_EQ(ACell.FValue, n.FValue);
  EXPECT_EQ(ACell.FDateFormat, n.FDateFormat);
  EXPECT_EQ(ACell.FPrecision, n.FPrecision);
  EXPECT_EQ(ACell.FTxtHAlign, n.FTxtHAlign);
  EXPECT_EQ(ACell.FVAlign, n.FVAlign);
  EXPECT_EQ(ACell.FAvecFormatDuree, n.FAvecFormatDuree);
  EXPECT_EQ(ACell.FFormatDuree, n.FFormatDuree);
  EXPECT_FALSE(ACell.FIOutilDuree);
  EXPECT_TRUE(ACell.FLeftElementInfos->empty());
  EXPECT_TRUE(ACell.FRightElementInfos->empty());
  EXPECT_TRUE(ACell.FCenterElementInfos->empty());
  EXPECT_EQ(ACell.FCocheFille, n.FCocheFille);
  EXPECT_EQ(ACell.FTypeCoche, n.FTypeCoche);
  EXPECT_EQ(ACell.FCellRect, n.FCellRect);
  EXPECT_EQ(ACell.FCellPos, n.FCellPos);
  EXPECT_EQ(ACell.FFontStyle, n.FFontStyle);
  EXPECT_EQ(ACell.FFontColor, n.FFontColor);
  EXPECT_EQ(ACell.FCustomBkgColor, n.FCustomBkgColor);
  EXPECT_FALSE(*ACell.FLinkProc);
  EXPECT_EQ(ACell.FSingleElementInfo->FKind, pkEmpty);
  EXPECT_TRUE(ACell.FSingleElementInfo->FText.isNull());
  EXPECT_EQ(ACell.FFormatTel, n.FFormatTel);
  EXPECT_EQ(ACell.FSinglePicHAlign, n.FSinglePicHAlign);
  EXPECT_EQ(ACell.Alterne, n.Alterne);
  EXPECT_EQ(ACell.NonEditable, n.NonEditable);
  EXPECT_EQ(ACell.FontName, n.FontName);
  EXPECT_EQ(ACell.Level, n.Level);
  EXPECT_EQ(ACell.ColSpan, n.ColSpan);
  EXPECT_TRUE(ACell.CustomExportCSV->isNull());
}

using ReinitialisationCellule = ReglagesFrancais;

TEST_F(ReinitialisationCellule, LaCelluleSuivanteNeTientRienDeLaPrecedente) {
  bool outilLibere = false;
  TypeInfoChar note;
  note.HintCommentaire = u"note"_s;
  // The cells a column may describe: each kind from its constructor, then one with every field
  // it has written by hand.
  const std::function<void(TypeInfosCell &)> cellules[] = {
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateStd(u"t"_s, taRightJustify, u"h"_s); },
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateNombre(1.5, 3); },
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateDate(45000.5, {dfAnnee4Digits}); },
      [&](TypeInfosCell &X) {
        X = TypeInfosCell::CreateDureeAvecFormat(
            0.5, CreerInterface<IOutilDureeCP, TOutilDureeTemoin>(outilLibere), fdcHeuresMinutes);
      },
      [](TypeInfosCell &X) {
        X = TypeInfosCell::CreateImage(u"res"_s, taRightJustify, u"h"_s, taAlignBottom, u"t"_s,
                                       taCenter);
      },
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateValTexte(2, u"kg"_s, u"o"_s, 2); },
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateTel(u"33"_s, u"1"_s, ftNone); },
      [](TypeInfosCell &X) {
        X = TypeInfosCell::CreateLink(u"l"_s, [](uint32_t, const QString &) {});
      },
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, true); },
      [](TypeInfosCell &X) { X = TypeInfosCell::CreateTotal(3, tsLightTotal); },
      [&](TypeInfosCell &X) {
        X.FDrawCell = dwValTexte;
        X.FTotalStyle = tsLightTotal;
        X.FHtmlDoc = reinterpret_cast<THtmlDocument *>(&X);
        X.FTexte = u"t"_s;
        X.FSuffix = u"s"_s;
        X.FPrefix = u"p"_s;
        X.FHint = u"h"_s;
        X.FNomRes = u"n"_s;
        X.FValue = 7;
        X.FDateFormat = TypeDateTimeFormat{dfAvecHeures};
        X.FPrecision = 4;
        X.FTxtHAlign = taCenter;
        X.FVAlign = taAlignBottom;
        X.FAvecFormatDuree = true;
        X.FFormatDuree = static_cast<TypeFormatDureeEnChaine>(1);
        X.FLeftElementInfos = TElementInfos{TElementInfo::CreateGlyvon(note, taAlignTop)};
        X.FRightElementInfos = TElementInfos{TElementInfo::CreatePng(u"d"_s, {}, taAlignTop)};
        X.FCenterElementInfos = TElementInfos{TElementInfo::CreatePng(u"c"_s, {}, taAlignTop)};
        X.FCocheFille = true;
        X.FTypeCoche = csCocheGriseAvecCadre;
        X.FCellRect = TRect(1, 2, 3, 4);
        X.FCellPos = TPoint(5, 6);
        X.FFontStyle.Include(fsBold);
        X.FFontColor = clRed;
        X.FCustomBkgColor = clYellow;
        X.FSingleElementInfo = TElementInfo::CreatePng(u"u"_s, {}, taAlignTop);
        X.FFormatTel = static_cast<TypeFormatTel>(1);
        X.FSinglePicHAlign = taRightJustify;
        X.Alterne = true;
        X.NonEditable = true;
        X.FontName = fontChasseFixe;
        X.Level = 2;
        X.ColSpan = 3;
        X.CustomExportCSV = u"csv"_s;
        X.ToString(iceCsv);  // the text kept in the record
      },
  };
  // The next cell written with the fewest fields: the text a fresh record gives it.
  const auto suivante = [](TypeInfosCell &X) {
    X.FDrawCell = dwNombre;
    X.FValue = 2.25;
  };
  TypeInfosCell neuve;
  suivante(neuve);
  const QString attendu = neuve.ToString(iceCsv);
  ASSERT_EQ(attendu, u"2"_s);
  TypeInfosCell cellule;
  for (size_t i = 0; i < std::size(cellules); ++i) {
    SCOPED_TRACE(i);
    cellules[i](cellule);
    ReinitialiserCellule(cellule);
    AttendreNeuve(cellule);
    suivante(cellule);
    EXPECT_EQ(cellule.ToString(iceCsv), attendu);
    ReinitialiserCellule(cellule);
  }
  EXPECT_TRUE(outilLibere) << "the duration tool is released with its cell";
}

// A record whose only held part is one owning member (a text, a picture list, the link action,
// the duration tool...) is cleared of it as well: a record that holds nothing to release is reset
// by a quicker way, which must not take such a record for one.
TEST_F(ReinitialisationCellule, UnSeulMembrePossedantEstLibereAussi) {
  bool outilLibere = false;
  const std::function<void(TypeInfosCell &)> seuls[] = {
      [](TypeInfosCell &X) { X.FToString = u"k"_s; },
      [](TypeInfosCell &X) { X.FTexte = u"t"_s; },
      [](TypeInfosCell &X) { X.FSuffix = u"s"_s; },
      [](TypeInfosCell &X) { X.FPrefix = u"p"_s; },
      [](TypeInfosCell &X) { X.FHint = u"h"_s; },
      // An empty but not null text is a text held too.
      [](TypeInfosCell &X) { X.FTexte = QString(u""_s); },
      [](TypeInfosCell &X) { X.FNomRes = u"n"_s; },
      [&](TypeInfosCell &X) {
        X.FIOutilDuree = CreerInterface<IOutilDureeCP, TOutilDureeTemoin>(outilLibere);
      },
      [](TypeInfosCell &X) {
        X.FLeftElementInfos = TElementInfos{TElementInfo::CreatePng(u"g"_s, {}, taAlignTop)};
      },
      [](TypeInfosCell &X) {
        X.FRightElementInfos = TElementInfos{TElementInfo::CreatePng(u"d"_s, {}, taAlignTop)};
      },
      [](TypeInfosCell &X) {
        X.FCenterElementInfos = TElementInfos{TElementInfo::CreatePng(u"c"_s, {}, taAlignTop)};
      },
      [](TypeInfosCell &X) { X.FLinkProc = TLinkProc([](uint32_t, const QString &) {}); },
      // A part written once and emptied since is still held.
      [](TypeInfosCell &X) { X.FLeftElementInfos.Modifier(); },
      [](TypeInfosCell &X) {
        X.FSingleElementInfo = TElementInfo::CreatePng(u"u"_s, {}, taAlignTop);
      },
      [](TypeInfosCell &X) { X.CustomExportCSV = u"csv"_s; },
  };
  for (size_t i = 0; i < std::size(seuls); ++i) {
    SCOPED_TRACE(i);
    TypeInfosCell cellule;
    seuls[i](cellule);
    ReinitialiserCellule(cellule);
    AttendreNeuve(cellule);
    EXPECT_FALSE(cellule.FNomRes.Presente());
    EXPECT_FALSE(cellule.FLeftElementInfos.Presente());
    EXPECT_FALSE(cellule.FRightElementInfos.Presente());
    EXPECT_FALSE(cellule.FCenterElementInfos.Presente());
    EXPECT_FALSE(cellule.FLinkProc.Presente());
    EXPECT_FALSE(cellule.FSingleElementInfo.Presente());
    EXPECT_FALSE(cellule.CustomExportCSV.Presente());
  }
  EXPECT_TRUE(outilLibere) << "the duration tool alone is released too";
}

}  // namespace reinitialisation_cellule_test
