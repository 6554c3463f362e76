// The selection list's cells drawn through its columns on a shown form, read back from the grid's
// off-screen bitmap and from its export: a picture whose text is kept for the export, an icon
// that hides the text when centred, a framed colour swatch at two resolutions, a vertical merge
// drawn once and measured once, centred cells, and the check boxes' looks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "controls/images/ImplGestionCacheImages.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvDPI.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace liste_selec_colonnes_test {

using Cellule = std::pair<int32_t, int32_t>;  // column identifier, rank

// Eight ranks of three columns; pictures, icons, texts and display options per cell.
class TContenuDessin : public TContenuSelec {
 public:
  // The content reports what it was asked as much as it answers: the maps of requests, alignments
  // and rectangles let a test tell a cell that was drawn from one that was skipped, while the
  // public hooks and cell pairs choose which cell gets a picture, an icon or special options.
  TContenuDessin() : TContenuSelec(false) {}
  bool ValiderChoix(TListeSelec *, const std::vector<int32_t> &,
                    const std::vector<int32_t> &) override {
    return true;
  }
  // Returning false lets the attachment go through with eight ranks, numbered 0 to 7. Both choice
  // vectors are left as they came, so no rank is chosen from here.
  bool Charger(TListeSelec *, std::vector<int32_t> &, std::vector<int32_t> &, int32_t &ANbLignes,
               bool) override {
    ANbLignes = 8;
    return false;
  }
  // Each request is counted, then answered from textes or with a default such as "L1C0" for rank 1
  // of column 0. An entry holding an empty string counts as found, so a test can blank a cell
  // instead of getting the default back.
  QString GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) override {
    ++textesDemandes[{ACol, ARang}];
    auto it = textes.find({ACol, ARang});
    return it != textes.end() ? it->second : QStringLiteral("L%1C%2").arg(ARang).arg(ACol);
  }
  // The alignment is recorded before the hook runs, so alignementsVus holds what the list had put
  // in the options, not what the content answers.
  bool GetOptionsAffichage(TListeSelec *, int32_t ACol, int32_t ARang,
                           TypeOptionsAffichageCellule &AOptions) override {
    alignementsVus[{ACol, ARang}] = AOptions.HAlign;
    if (options) options(ACol, ARang, AOptions);
    return true;
  }
  // The content keeps ownership of the bitmap and hands out a plain pointer, so image must stay
  // alive while the grid can paint. Other cells get null, which leaves them without a picture.
  TBitmap *GetImageCellule(TListeSelec *, int32_t ACol, int32_t ARang,
                           TypeOptionsAffichageImageCellule &AOptionsImage) override {
    if (!image || Cellule{ACol, ARang} != celluleImage) return nullptr;
    AOptionsImage.TextePourExportCSVUniquement = texteExportSeulement;
    AOptionsImage.Hint = hintImage;
    return image.get();
  }
  // The reset comes before the test on the cell, so that every other cell leaves with an empty
  // character description. The alignment is written for the chosen cell alone.
  void GetCaractereCellule(TListeSelec *, int32_t ACol, int32_t ARang,
                           TypeOptionsAffichageImageCellule &AOptionsImage,
                           TypeInfoChar &AInfoChar) override {
    AInfoChar.Reset();
    if (Cellule{ACol, ARang} != celluleCaractere) return;
    AInfoChar = caractere;
    AOptionsImage.HAlign = alignementCaractere;
  }
  // A key present in dessins means that the cell was drawn, and its value is the rectangle it was
  // drawn in. The merge test reads both.
  void ApresDessinCellule(TListeSelec *, int32_t ACol, int32_t ARang,
                          const TypeOptionsAffichageCellule &, TCanvas *,
                          const TRect &ARect) override {
    dessins[{ACol, ARang}] = ARect;
  }
  // Ranks 0 and 1 are checked and 2 to 7 are not. As rank 1 is also locked, ranks 0, 1 and 2 give
  // the three looks compared by the check box test.
  TypeEtatCoche GetEtatCoche(TListeSelec *, int32_t ARang) override {
    return ARang <= 1 ? cEtatCoche : cEtatDecoche;
  }
  bool CocheVerrouillee(int32_t ARang) override { return ARang == 1; }
  QString GetTexteTotal(TListeSelec *, int32_t ACol, int32_t,
                        TypeOptionsAffichageCellule &AOptions) override {
    alignementsTotaux[ACol] = AOptions.HAlign;
    return QStringLiteral("T%1").arg(ACol);
  }
  // Group row n is rank n.
  bool GetRangCumul(uint32_t ANumero, int32_t &ARang) override {
    ARang = int32_t(ANumero);
    return true;
  }

  std::map<Cellule, QString> textes;
  std::map<Cellule, int> textesDemandes;
  std::map<Cellule, TAlignment> alignementsVus;
  std::map<int32_t, TAlignment> alignementsTotaux;
  std::map<Cellule, TRect> dessins;
  // May stay empty: GetOptionsAffichage tests it before calling. Hooks that capture a loop's case
  // by reference are replaced at each turn.
  std::function<void(int32_t, int32_t, TypeOptionsAffichageCellule &)> options;
  std::unique_ptr<TBitmap> image;
  // Neither -9 is a column or a rank of the list, where the check column is -1 and ranks start at
  // 0, so by default no cell has a picture.
  Cellule celluleImage{-9, -9};
  bool texteExportSeulement = false;
  QString hintImage;
  TypeInfoChar caractere;
  Cellule celluleCaractere{-9, -9};
  TAlignment alignementCaractere = taCenter;
};

// Holds a form with one frame of three columns, but attaches no content: each test calls Attacher
// once its pictures, texts and options are set. Painting goes to the grid's bitmap, from which
// Pixel, Pixels and Compter read.
class ListeSelecColonnes : public outils::TestFiches {
 protected:
  ListeSelecColonnes() {
    EnregistrerUnitesListes();
    ChargerPoliceGlyvon();
    // The service dictionary is shared by the whole process, so the cache added here is taken out
    // again in the destructor. It is added before the form and the frame exist, and so is there
    // for their first paint.
    services().Ajouter<IGestionCacheImages>(
        ComPtr<IGestionCacheImages>(Creer<TGestionCacheImages>(0, false)));
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    cadre_ = new TListeSelec(fiche_.get());
    cadre_->TerminerCreation();
    cadre_->SetParent(fiche_.get());
    cadre_->SetBounds(0, 0, 480, 380);
    cadre_->DefinirColonnes({0, 1, 2}, {120, 80, 60});
    fiche_->Show();
  }
  // A144DPI may have made this form the main form, so the application lets go of it before it is
  // destroyed. The image cache goes last, once no grid is left to use it.
  ~ListeSelecColonnes() override {
    Application->SetMainForm(nullptr);
    fiche_.reset();
    services().SupprimerExtension(IGestionCacheImages::IID);
  }
  static TDictionnaireExtensions &services() {
    return TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  }
  // A failed assertion in this helper ends the helper, not the test that called it. Attaching
  // again with other options is allowed, and several tests do so to change the set of columns.
  void Attacher(TypeOptionsListeSelec AOptions = {olsAvecCoches}) {
    ASSERT_TRUE(cadre_->SetContenu(&contenu_, AOptions));
  }
  TVelmoListe *Grille() const { return cadre_->ListeChoix->GetGrille(); }
  // The counts and rectangles are emptied first, so that what a test reads next comes from this
  // paint. alignementsVus is not emptied here; the test that needs it fresh clears it itself.
  void Peindre() {
    contenu_.textesDemandes.clear();
    contenu_.dessins.clear();
    Grille()->Repaint();
  }
  TColor Pixel(int X, int Y) { return Grille()->GetBitmapHorsEcran()->GetCanvas()->GetPixel(X, Y); }
  // The cell of a content column (check column first) and rank.
  TRect RectCellule(int32_t AIdentifiant, int32_t ARang) {
    // Identifiers and ranks are turned into grid indexes, because the check column shifts the
    // others: with check boxes, content column 0 is grid column 1. Identifier -1 gives the check
    // column itself.
    return Grille()->CellRect(cadre_->GetColonneGrille(AIdentifiant),
                              cadre_->GetLigneGrille(ARang));
  }
  // Right and Bottom are excluded, and pixels are listed row by row. Two readings of the same
  // rectangle can therefore be compared pixel for pixel with a plain vector comparison.
  std::vector<TColor> Pixels(const TRect &R) {
    std::vector<TColor> p;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) p.push_back(Pixel(x, y));
    return p;
  }
  int Compter(const TRect &R, const std::function<bool(TColor)> &APredicat) {
    int n = 0;
    for (TColor c : Pixels(R)) n += APredicat(c) ? 1 : 0;
    return n;
  }
  // TColor keeps red in its low byte and blue in its third. Green must exceed both others by more
  // than 50, so a grey such as 128, 128, 128 fails and smoothed edges that are nearly grey are not
  // counted.
  static bool Vert(TColor C) {
    const int r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
    return g > r + 50 && g > b + 50;
  }
  // The form becomes the main form, whose resolution the scaling reads (hidden, since a shown
  // window takes its monitor's resolution back).
  void A144DPI() {
    Application->SetMainForm(fiche_.get());
    fiche_->Hide();
    fiche_->ChangeScale(144, 96);
    ASSERT_EQ(DPIEcran(), 144);
  }

  // Declared before the form and therefore destroyed after it: the frame is given the address of
  // this object and must not outlive it.
  TContenuDessin contenu_;
  std::unique_ptr<TForm> fiche_;
  TListeSelec *cadre_ = nullptr;
};

// The same picture is painted twice, with its text kept for the export and then with its text also
// wanted on screen. Requests for the text tell the two paints apart, while the exported text must
// be the same in both.
TEST_F(ListeSelecColonnes, UneImageAuTexteReservePourLExportNeMontreQueLImage) {
  contenu_.image = std::make_unique<TBitmap>();
  contenu_.image->SetSize(12, 12);
  contenu_.image->GetCanvas()->GetBrush()->SetColor(clRed);
  contenu_.image->GetCanvas()->FillRect(Rect(0, 0, 12, 12));
  contenu_.celluleImage = {0, 1};
  Attacher();
  struct Cas {
    bool ExportSeulement;
    bool TexteDemande;
  };
  for (const Cas &k : {Cas{true, false}, Cas{false, true}}) {
    SCOPED_TRACE(k.ExportSeulement);
    contenu_.texteExportSeulement = k.ExportSeulement;
    Peindre();
    // Read before the export below, so that a request made by the export cannot be taken for one
    // made by the paint. The extra parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ((contenu_.textesDemandes[{0, 1}] > 0), k.TexteDemande);
    EXPECT_GT(Compter(RectCellule(0, 1), [](TColor c) { return c == clRed; }), 0)
        << "the picture shows";
    const QString exporte = Grille()->ExporterCellule(
        cadre_->GetColonneGrille(0), cadre_->GetLigneGrille(1), nullptr, nullptr, nullptr);
    EXPECT_EQ(exporte, QStringLiteral("L1C0")) << "the export keeps the text";
  }
  auto *colonne = dynamic_cast<TInfoColonneListeSelec *>(
      (*Grille()->GetColonnesAffichees())[cadre_->GetColonneGrille(0)]);
  ASSERT_NE(colonne, nullptr);
  EXPECT_EQ(colonne->GetMargeLargeurMaxCol(), 12 + 8) << "the picture's width and a margin";
}

TEST_F(ListeSelecColonnes, LIndiceDUneImagePasseParUneZoneDeClicSurElle) {
  contenu_.image = std::make_unique<TBitmap>();
  contenu_.image->SetSize(12, 12);
  contenu_.image->GetCanvas()->GetBrush()->SetColor(clRed);
  contenu_.image->GetCanvas()->FillRect(Rect(0, 0, 12, 12));
  contenu_.celluleImage = {1, 4};
  Attacher();
  // The filled hint has to come first: the turn with the empty hint then checks that any zone
  // still found carries the earlier text.
  for (const QString &hint : {QStringLiteral("Voir la fiche"), QString()}) {
    SCOPED_TRACE(hint.toStdString());
    contenu_.hintImage = hint;
    Peindre();
    // The centre of the red picture.
    const TRect r = RectCellule(1, 4);
    // The mean of the red pixels' coordinates gives the centre wherever the picture was placed.
    // For a picture covering columns 10 to 21 the mean is 15.5, cut to 15, which is still inside
    // it.
    int sx = 0, sy = 0, n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Pixel(x, y) == clRed) sx += x, sy += y, ++n;
    ASSERT_GT(n, 0);
    TDrawControl *zone = Grille()->Controles().ControleDessineEn(sx / n, sy / n);
    if (hint.isEmpty()) {
      // A zone made for an earlier hint may stay, but none is made for an empty one.
      if (zone) {
        EXPECT_EQ(zone->GetHint(), QStringLiteral("Voir la fiche"));
      }
    } else {
      ASSERT_NE(zone, nullptr);
      EXPECT_EQ(zone->GetHint(), hint);
      // The zone is named after grid indexes, not content identifiers: with the check column in
      // front, column 1 appears as 2 in the name.
      EXPECT_EQ(
          zone->GetNom(),
          QStringLiteral("%1 %2").arg(cadre_->GetColonneGrille(1)).arg(cadre_->GetLigneGrille(4)));
    }
  }
}

// The column is asked directly to complete a group's description, without painting. A group merged
// over the whole line keeps its drawing and takes the content's text; otherwise the drawing
// becomes a custom one, the text stays empty, and with check boxes the group's own column is the
// one just after them.
TEST_F(ListeSelecColonnes, UneLigneDeGroupePasseApresLaColonneDesCoches) {
  struct Cas {
    bool Coches;
    int32_t Identifiant;
    TypeDessinCumul Dessin;
    bool LigneEntiere;
    TypeDessinCumul Attendu;
    int32_t ColonnePropre;
    bool Editable;
    QString Texte;
  };
  const Cas cas[] = {
      // Without check boxes the group keeps naming no column of its own.
      {false, 0, dcLigne, true, dcLigne, -1, false, QStringLiteral("L2C0")},
      {false, 0, dcLigne, false, dcLigneCustom, -1, false, QString()},
      {true, 0, dcLigne, false, dcLigneCustom, 1, false, QString()},
      {true, 0, dcCellule, false, dcCustom, 1, false, QString()},
      {true, -1, dcLigne, false, dcLigneCustom, 1, true, QString()},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Coches << " " << k.Identifiant << " " << int(k.Dessin));
    contenu_.options = [&k](int32_t, int32_t, TypeOptionsAffichageCellule &AOptions) {
      AOptions.FusionLigneEntiere = k.LigneEntiere;
    };
    // The content is attached again for each case because the check column depends on the options.
    // The column object is looked up afterwards, so that it belongs to the current set of columns.
    Attacher(k.Coches ? TypeOptionsListeSelec{olsAvecCoches} : TypeOptionsListeSelec{});
    auto *colonne = dynamic_cast<TInfoColonneListeSelec *>(
        (*Grille()->GetColonnesAffichees())[cadre_->GetColonneGrille(k.Identifiant)]);
    ASSERT_NE(colonne, nullptr);
    TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(true, 1, 2, k.Dessin);
    bool specialiser = false;
    // The content maps group 2 to rank 2, which is why the merged case expects "L2C0" as its text.
    EXPECT_TRUE(colonne->CompleterInfosCumul(2, cumul, specialiser));
    EXPECT_EQ(cumul.DessinCumul, k.Attendu);
    EXPECT_EQ(cumul.CustomColIndex, k.ColonnePropre);
    EXPECT_EQ(cumul.OptionsCumul.Contains(ocEditable), k.Editable);
    EXPECT_EQ(cumul.Texte, k.Texte);
  }
}

TEST_F(ListeSelecColonnes, SansCochesLaColonneDesCochesDUnAutreAttachementDisparait) {
  // Going from true to false and back to true shows that the column leaves with its fixed place,
  // and that a later attachment can bring it back.
  for (bool coches : {true, false, true}) {
    SCOPED_TRACE(coches);
    Attacher(coches ? TypeOptionsListeSelec{olsAvecCoches} : TypeOptionsListeSelec{});
    auto *premiere = dynamic_cast<TInfoColonneListeSelec *>((*Grille()->GetColonnesAffichees())[0]);
    ASSERT_NE(premiere, nullptr);
    EXPECT_EQ(premiere->GetIdentifiant(), coches ? -1 : 0);
    EXPECT_EQ(cadre_->GetIdentifiantColonne(0), coches ? -1 : 0);
    EXPECT_EQ(cadre_->ListeChoix->GetFixedCols(), coches ? 1 : 0);
    Peindre();
    EXPECT_TRUE(contenu_.dessins.contains({2, 0})) << "the last column is still drawn";
  }
}

// The cell is painted twice with the same icon, once without text and once with a wide one. Any
// difference between the two readings can then come from the text alone.
TEST_F(ListeSelecColonnes, UneIconeCentreeMasqueLeTexte) {
  contenu_.caractere.CreateBasic(0xF013, clNone, efsNormal, rNormal);
  contenu_.celluleCaractere = {1, 2};
  Attacher();
  struct Cas {
    TAlignment Alignement;
    bool TexteVisible;
  };
  for (const Cas &k : {Cas{taCenter, false}, Cas{taLeftJustify, true}}) {
    SCOPED_TRACE(int(k.Alignement));
    contenu_.alignementCaractere = k.Alignement;
    // The empty entry is needed: without it the cell would draw its default text "L2C1" and the
    // first reading would not be free of text.
    contenu_.textes[{1, 2}] = QString();
    Peindre();
    const std::vector<TColor> sansTexte = Pixels(RectCellule(1, 2));
    contenu_.textes[{1, 2}] = QStringLiteral("MMMMMMMM");
    Peindre();
    const std::vector<TColor> avecTexte = Pixels(RectCellule(1, 2));
    EXPECT_EQ(sansTexte != avecTexte, k.TexteVisible);
  }
}

TEST_F(ListeSelecColonnes, UneCelluleCouleurMontreUnePastilleEncadreeEnRetraitDeDeuxPixels) {
  // Red is in the low byte of a TColor, so this value is pure blue.
  const TColor bleu = 0xFF0000;
  contenu_.options = [bleu](int32_t ACol, int32_t ARang, TypeOptionsAffichageCellule &AOptions) {
    if (ACol == 0 && ARang == 3) AOptions.InitCouleur(bleu);
  };
  Attacher();
  // The order matters: A144DPI hides the form for good and nothing restores 96, so the normal
  // paint has to be done first.
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    const TRect r = RectCellule(0, 3);
    if (dpi == 96) {
      Peindre();
    } else {
      // The hidden form paints nothing: the cell is painted alone, at the new resolution.
      A144DPI();
      const int col = cadre_->GetColonneGrille(0);
      // DessinerCellule gets a copy, so r keeps the bounds against which the pixels are checked
      // below.
      TRect cellule = r;
      (*Grille()->GetColonnesAffichees())[col]->DessinerCellule(col, cadre_->GetLigneGrille(3),
                                                                cellule, {});
    }
    // Two pixels at 96 become 2 * 144 / 96 = 3 at 144.
    const int retrait = dpi == 144 ? 3 : 2;
    const int y = (r.Top + r.Bottom) / 2;
    // On a middle row at 96, Left + 1 is background, Left + 2 frame and Left + 3 swatch. Right is
    // excluded from the cell, so on the other side Right - 4 is swatch, Right - 3 frame and Right
    // - 2 background again.
    const TColor fond = Pixel(r.Left + retrait - 1, y);
    EXPECT_NE(fond, clBlack);
    EXPECT_NE(fond, bleu);
    EXPECT_EQ(Pixel(r.Left + retrait, y), clBlack) << "the frame";
    EXPECT_EQ(Pixel(r.Left + retrait + 1, y), bleu) << "the swatch";
    EXPECT_EQ(Pixel(r.Right - retrait - 2, y), bleu);
    EXPECT_EQ(Pixel(r.Right - retrait - 1, y), clBlack);
    EXPECT_EQ(Pixel(r.Right - retrait, y), fond);
    const int x = (r.Left + r.Right) / 2;
    EXPECT_EQ(Pixel(x, r.Top + retrait - 1), fond);
    EXPECT_EQ(Pixel(x, r.Top + retrait), clBlack);
    EXPECT_EQ(Pixel(x, r.Bottom - retrait - 1), clBlack);
  }
}

TEST_F(ListeSelecColonnes, UneFusionVerticaleSeDessineSurSonPremierRangSeulement) {
  contenu_.options = [](int32_t ACol, int32_t ARang, TypeOptionsAffichageCellule &AOptions) {
    // Both ranks give the same pair, the first and last rank of the merge. Rank 2 is drawn for
    // both and rank 3 is covered.
    if (ACol == 0 && (ARang == 2 || ARang == 3)) AOptions.RowsViewAFusionner = {2, 3};
  };
  Attacher();
  Peindre();
  // contains is asked before any access by brackets, since these would insert an empty rectangle
  // and make an undrawn cell look drawn.
  ASSERT_TRUE(contenu_.dessins.contains({0, 2}));
  EXPECT_FALSE(contenu_.dessins.contains({0, 3})) << "the covered rank draws nothing";
  EXPECT_EQ((contenu_.textesDemandes[{0, 3}]), 0);
  const TRect r = contenu_.dessins[{0, 2}];
  EXPECT_EQ(r.Top, RectCellule(0, 2).Top);
  EXPECT_EQ(r.Bottom, RectCellule(0, 3).Bottom);
  EXPECT_EQ(r.Left, RectCellule(0, 2).Left);
  EXPECT_EQ(r.Right, RectCellule(0, 2).Right);
  EXPECT_TRUE(contenu_.dessins.contains({1, 3})) << "the other columns are not merged";
}

// Both ranks hold the same long text. Merged, rank 3 must keep the default height and rank 2 take
// the rest; unmerged, each rank is measured for itself.
TEST_F(ListeSelecColonnes, LesRangsCouvertsParUneFusionNePrennentPasDeHauteurAuto) {
  const QString longTexte = QString(QStringLiteral("mot ")).repeated(60);
  contenu_.textes[{0, 2}] = longTexte;
  contenu_.textes[{0, 3}] = longTexte;
  struct Cas {
    bool Fusion;
    bool TroisGrandit;
  };
  for (const Cas &k : {Cas{true, false}, Cas{false, true}}) {
    SCOPED_TRACE(k.Fusion);
    contenu_.options = [&k](int32_t ACol, int32_t ARang, TypeOptionsAffichageCellule &AOptions) {
      if (k.Fusion && ACol == 0 && (ARang == 2 || ARang == 3)) AOptions.RowsViewAFusionner = {2, 3};
    };
    Attacher();
    const int defaut = cadre_->ListeChoix->GetDefaultRowHeight();
    // Heights are put back to the default, because those adjusted for the previous case would
    // otherwise be taken for results of this one.
    for (int32_t r = 0; r < 8; ++r)
      cadre_->ListeChoix->SetRowHeight(cadre_->GetLigneGrille(r), defaut);
    cadre_->AjusterHauteurLigne(2);
    cadre_->AjusterHauteurLigne(3);
    const int h2 = Grille()->HauteurLigne(cadre_->GetLigneGrille(2));
    const int h3 = Grille()->HauteurLigne(cadre_->GetLigneGrille(3));
    // The expected height is measured for the column's current width. With a default of 20 and a
    // text of 100, the merge would give 80 to rank 2 and leave 20 to rank 3, while without it rank
    // 2 takes 100.
    const int texte =
        Grille()->Peintre().HauteurTexte(Grille()->LargeurColonne(cadre_->GetColonneGrille(0)), longTexte);
    ASSERT_GT(texte, 2 * defaut) << "the text needs more than the two rows";
    EXPECT_EQ(h3 > defaut, k.TroisGrandit);
    if (k.Fusion)
      EXPECT_EQ(h2 + h3, texte) << "the first rank takes what the merge lacks";
    else
      EXPECT_EQ(h2, texte);
  }
}

TEST_F(ListeSelecColonnes, LesCellulesCentreesLeSontAvantQueLeContenuNeReponde) {
  for (bool centrer : {true, false}) {
    SCOPED_TRACE(centrer);
    TypeOptionsListeSelec options{olsAvecCoches};
    if (centrer) options.Include(olsCentrerCellules);
    Attacher(options);
    // Attaching may already have asked for display options, and Peindre does not empty this map,
    // so it is cleared to keep the alignments of this paint alone.
    contenu_.alignementsVus.clear();
    Peindre();
    ASSERT_TRUE(contenu_.alignementsVus.contains({2, 4}));
    EXPECT_EQ((contenu_.alignementsVus[{2, 4}]), centrer ? taCenter : taLeftJustify);
    // The title of a total row: right-aligned unless the cells are centred.
    auto *colonne = (*Grille()->GetColonnesAffichees())[2];
    contenu_.alignementsTotaux.clear();
    // The title is drawn by a direct call, as the frame has no total row here. The content records
    // the alignment it receives, and a single entry shows that one column asked.
    colonne->DessinerFixedBottomRowTitre(2, 0, Rect(0, 0, 60, 18), {});
    ASSERT_EQ(contenu_.alignementsTotaux.size(), 1u);
    EXPECT_EQ(contenu_.alignementsTotaux.begin()->second, centrer ? taCenter : taRightJustify);
  }
}

// The state is computed from the options alone, without painting. Being selected and being not
// editable add up, while an editable fixed cell gives gdFixed and nothing else.
TEST_F(ListeSelecColonnes, LEtatDeDessinSuitLesOptionsDeLaCellule) {
  struct Cas {
    bool Editable, Selectionnee, Fixe;
    TListEdTDrawState Attendu;
  };
  const Cas cas[] = {
      {true, false, false, {}},
      {true, true, false, {gdSelected}},
      {false, false, false, {gdNotEditable}},
      {false, true, false, {gdNotEditable, gdSelected}},
      {true, false, true, {gdFixed}},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Editable << k.Selectionnee << k.Fixe);
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(Grille(), 2, k.Fixe);
    o.EstEditable = k.Editable;
    o.FEstSelectionne = k.Selectionnee;
    EXPECT_EQ(o.GetState(), k.Attendu);
    EXPECT_EQ(o.FontColor, k.Fixe ? clNone : clBlack) << "a fixed cell takes the fixed colour";
  }
  // Alternate colours: two neighbouring ranks differ, and only then.
  for (bool alterner : {true, false}) {
    SCOPED_TRACE(alterner);
    TypeOptionsAffichageCellule a = TypeOptionsAffichageCellule::Create(Grille(), 2, false);
    TypeOptionsAffichageCellule b = TypeOptionsAffichageCellule::Create(Grille(), 3, false);
    // Both are made editable so that the two states can differ by the alternation alone.
    a.EstEditable = b.EstEditable = true;
    a.AlternerCouleurs = b.AlternerCouleurs = alterner;
    EXPECT_EQ(a.GetState() != b.GetState(), alterner);
  }
}

TEST_F(ListeSelecColonnes, UneCaseCocheeEstVerteEtUneCaseVerrouilleeGrise) {
  Attacher();
  Peindre();
  struct Cas {
    int32_t Rang;
    bool Verte;
  };
  // 0 checked, 1 checked but locked, 2 unchecked.
  for (const Cas &k : {Cas{0, true}, Cas{1, false}, Cas{2, false}}) {
    SCOPED_TRACE(k.Rang);
    const TRect r = RectCellule(-1, k.Rang);
    // The last pixel inside the cell, in its bottom right corner, stands for the background; the
    // box is whatever differs from it.
    const TColor fond = Pixel(r.Right - 1, r.Bottom - 1);
    EXPECT_GT(Compter(r, [fond](TColor c) { return c != fond; }), 0) << "a box is drawn";
    EXPECT_EQ(Compter(r, Vert) > 0, k.Verte);
  }
  // The same checked box with the frame read-only loses its green.
  TypeOptionsListeSelec lecture{olsAvecCoches, olsLectureSeule};
  Attacher(lecture);
  Peindre();
  EXPECT_EQ(Compter(RectCellule(-1, 0), Vert), 0);
}

}  // namespace liste_selec_colonnes_test
