// The cells a column describes, painted by the grid and read back from its off-screen bitmap:
// every kind's text or picture where it belongs, at 96 and 144 DPI; the background and text
// colours by state; the check marks; a phone, a mail, an HTML cell with its link and its
// highlighted part; the measuring canvas against the painted ink; the names of the cells.
#include <gtest/gtest.h>

#include <functional>

#include <QRegularExpression>

#include "controls/html/QvHTMLMemoDebug.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/OptionsDynamiques.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "html/QvDrawHTML.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/BoutonsListe.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace cellules_grille_test {

using outils_grille::TestGrille;

constexpr TColor Surlignage = 0xE6D8AD;

// A column that describes its cells by a function of the row.
class TColonneDecrite : public TInfoColonne {
 public:
  explicit TColonneDecrite(const QString &ANom) : TInfoColonne(ANom, 50, QString()) {}
  bool GetInfosCell(uint32_t, TListEdTDrawState &, TypeInfosCell &ACell) override {
    if (!decrire) return false;
    ACell = decrire();
    return true;
  }
  std::function<TypeInfosCell()> decrire;
};

class CellulesGrille : public TestGrille {
 protected:
  CellulesGrille() {
    ChargerPoliceGlyvon();
    services().Ajouter<IGestionCacheImages>(
        ComPtr<IGestionCacheImages>(Creer<TGestionCacheImages>(0, false)));
    TVelmoListe *g = Grille();
    g->SetColCount(2);
    g->SetRowCount(6);
    colonne_ = new TColonneDecrite(QStringLiteral("C1"));
    auto *seconde = new TColonneDecrite(QStringLiteral("C2"));
    for (TInfoColonne *c :
         {static_cast<TInfoColonne *>(colonne_), static_cast<TInfoColonne *>(seconde)}) {
      c->KaldaStringList = g;
      c->Numero = g->GetColonnesParCreation()->Count() + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
    }
    g->SetColWidth(0, 180);
    g->SetColWidth(1, 120);
    g->SetFixedCols(0);
  }
  ~CellulesGrille() override {
    Application->SetMainForm(nullptr);
    services().SupprimerExtension(IGestionCacheImages::IID);
  }
  static TDictionnaireExtensions &services() {
    return TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  }
  // The grid at 144 or 192 DPI: its form becomes the main form, whose resolution the scaling
  // reads (hidden, since a shown window takes its monitor's resolution back).
  void AuDPI(int ADpi) {
    Application->SetMainForm(fiche_.get());
    fiche_->Hide();
    fiche_->ChangeScale(ADpi, 96);
    ASSERT_EQ(fiche_->GetCurrentPPI(), ADpi);
    ASSERT_EQ(DPIEcran(), ADpi);
  }
  TCanvas *Canvas() { return Grille()->GetBitmapHorsEcran()->GetCanvas(); }
  TColor Pixel(int X, int Y) { return Canvas()->GetPixel(X, Y); }
  // The bounds of the pixels of R that are not AFond; empty when there is none.
  TRect Encre(const TRect &R, TColor AFond) {
    TRect e = Rect(R.Right, R.Bottom, R.Left, R.Top);
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(x, y) != AFond) {
          e.Left = std::min(e.Left, x);
          e.Top = std::min(e.Top, y);
          e.Right = std::max(e.Right, x + 1);
          e.Bottom = std::max(e.Bottom, y + 1);
        }
    return e.Left < e.Right ? e : TRect{};
  }
  bool Contient(const TRect &R, TColor C) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(x, y) == C) return true;
    return false;
  }
  // Some pixel of R within ATolerance of C on each channel (texts are anti-aliased).
  bool Proche(const TRect &R, TColor C, int ATolerance = 40) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const TColor p = Pixel(x, y);
        bool proche = true;
        for (int decalage : {0, 8, 16})
          proche = proche && std::abs(int((p >> decalage) & 0xFF) - int((C >> decalage) & 0xFF)) <=
                                 ATolerance;
        if (proche) return true;
      }
    return false;
  }
  // The cell of column 0, data row 1, painted through the whole paint.
  TRect PeindreCellule(std::function<TypeInfosCell()> ADecrire) {
    colonne_->decrire = std::move(ADecrire);
    Grille()->Repaint();
    return Grille()->CellRect(0, 1);
  }
  // A cell painted alone in a state, on a painted grid.
  TRect PeindreSeule(TypeInfosCell ACell, TListEdTDrawState AEtat) {
    Grille()->Repaint();
    TCrochetsTestsListe::DefinirCouleurSelection(*Grille(), selection_);
    const TRect r = Grille()->CellRect(0, 1);
    Grille()->Peintre().DessinerInfosCellule(r, ACell, false, AEtat);
    return r;
  }
  // The export canvas of a mode over the cell's painter.
  template <class F>
  void Exporter(TCanvasExportCSV &ACanvas, const TRect &ARect, F AFaire) {
    ACanvas.PrepareNextCellExportCSV(ARect);
    TCrochetsTestsListe::DefinirCanevasExport(*Grille(), &ACanvas);
    Grille()->SetCanevasPeinture(&ACanvas);
    AFaire();
    TCrochetsTestsListe::DefinirCanevasExport(*Grille(), nullptr);
    Grille()->SetCanevasPeinture(nullptr);
  }
  TColonneDecrite *colonne_ = nullptr;
  TColor selection_ = 0x00AA5500;
};

// Where a kind puts its ink: a text from the left margin, a number up to the right margin, a
// picture or glyph somewhere in the cell.
enum TPlacement { plGauche, plDroite, plPresent };

struct TCasGenre {
  const char *nom;
  std::function<TypeInfosCell()> cellule;
  TPlacement placement;
  QString texte;  // the text whose width the ink has, when it is text
};

std::vector<TCasGenre> CasGenres() {
  TypeInfoChar glyphe;
  glyphe.CreateBasic(0xF067, clBlack, efsNormal, rGrand);
  TShapeInfos forme;
  forme.FShape = csCircle;
  forme.FText = QStringLiteral("AB");
  forme.FColors = TCtrlColors::CreateMulti(clWhite, clBlue, clBlue);
  return {
      {"texte", [] { return TypeInfosCell::CreateStd(QStringLiteral("Texte"), taLeftJustify, {}); },
       plGauche, QStringLiteral("Texte")},
      {"nombre",
       [] {
         auto c = TypeInfosCell::CreateNombre(12.5, 1);
         c.FTxtHAlign = taRightJustify;
         return c;
       },
       plDroite, QString()},
      {"date", [] { return TypeInfosCell::CreateDate(45000.0, {}); }, plGauche, QString()},
      {"heure", [] { return TypeInfosCell::CreateTime(0.5); }, plGauche, QString()},
      {"duree", [] { return TypeInfosCell::CreateDuree(TypeDuree{}, nullptr); }, plPresent,
       QString()},
      {"total", [] { return TypeInfosCell::CreateTotal(42, tsLightTotal); }, plPresent, QString()},
      {"valeur-texte",
       [] { return TypeInfosCell::CreateValTexte(3, QStringLiteral("kg"), QString(), 0); },
       plPresent, QString()},
      {"image",
       [] {
         return TypeInfosCell::CreateImage(QStringLiteral("CocheVerte"), taLeftJustify, {},
                                           taVerticalCenter, {}, taLeftJustify);
       },
       plPresent, QString()},
      {"forme et texte",
       [forme] {
         return TypeInfosCell::CreateShapeText(forme, taLeftJustify, taVerticalCenter,
                                               QStringLiteral("Ma"), taLeftJustify);
       },
       plPresent, QString()},
      {"glyphe",
       [glyphe] {
         return TypeInfosCell::CreateGlyvonInfos(glyphe, taLeftJustify, taVerticalCenter, {},
                                                 taLeftJustify);
       },
       plPresent, QString()},
      {"html", [] { return TypeInfosCell::CreateHtmlStd(QStringLiteral("<b>Gras</b> fin")); },
       plGauche, QString()},
      {"mail", [] { return TypeInfosCell::CreateMail(QStringLiteral("a@b.fr")); }, plGauche,
       QStringLiteral("a@b.fr")},
      {"lien", [] { return TypeInfosCell::CreateLink(QStringLiteral("Lien"), nullptr); }, plGauche,
       QStringLiteral("Lien")},
      {"telephone",
       [] { return TypeInfosCell::CreateTel(QString(), QStringLiteral("0102"), ft2par2); },
       plGauche, QString()},
  };
}

TEST_F(CellulesGrille, ChaqueGenrePeintSonEncreDansLaCelluleA96Et144DPI) {
  for (int dpi : {96, 144}) {
    if (dpi == 144) AuDPI(144);
    for (const TCasGenre &cas : CasGenres()) {
      SCOPED_TRACE(std::string(cas.nom) + " at " + std::to_string(dpi));
      TRect r;
      if (dpi == 96) {
        r = PeindreCellule(cas.cellule);
      } else {
        // The hidden form paints nothing: the cell is painted alone, in the scaled font.
        r = Grille()->CellRect(0, 1);
        Canvas()->GetFont()->Assign(*Grille()->GetFont());
        Grille()->PoliceNormale();
        TypeInfosCell cellule = cas.cellule();
        Grille()->Peintre().DessinerInfosCellule(r, cellule, false, {});
      }
      const TAlignment alignement = cas.cellule().FTxtHAlign;
      const TColor fond = Pixel(r.Left + 1, (r.Top + r.Bottom) / 2);
      // Inside the lines around the cell.
      const TRect sansBord = Rect(r.Left, r.Top + 1, r.Right - 1, r.Bottom - 1);
      const TRect encre = Encre(sansBord, fond);
      ASSERT_FALSE(encre.IsEmpty()) << "nothing painted";
      const int marge = MettreALEchelleDPI(4, dpi);
      EXPECT_EQ(Grille()->GetMargeTexte(), marge);
      if (cas.placement != plPresent && alignement == taLeftJustify) {
        EXPECT_GE(encre.Left, r.Left + marge - 1);
        EXPECT_LE(encre.Left, r.Left + marge + 2);
      } else if (cas.placement != plPresent && alignement == taRightJustify) {
        EXPECT_LE(encre.Right, sansBord.Right - marge + 1);
        EXPECT_GE(encre.Right, sansBord.Right - marge - 3);
      } else if (cas.placement != plPresent) {
        EXPECT_NEAR((encre.Left + encre.Right) / 2.0, (sansBord.Left + sansBord.Right) / 2.0, 2.0);
      }
      if (!cas.texte.isEmpty()) {
        Grille()->PoliceNormale();
        const int largeur = Canvas()->TextWidth(cas.texte);
        EXPECT_NEAR(encre.Width(), largeur, 2);
      }
    }
  }
}

// A word searched is highlighted on its own letters at 96 and 192 DPI, far along a line: the
// text is drawn whole, where letters measured one by one and added up drift from it by a letter.
TEST_F(CellulesGrille, UnMotChercheEstSurligneSurSesLettresA96Et192DPI) {
  // Three blanks around the word keep its ink apart from its neighbours'.
  const QString texte = QStringLiteral(
      "Tentative vers le serveur proxy.etablissement.fr:3128 : trop tard, voir votre rapport   "
      "mandataire   \u00AB proxy \u00BB");
  const int largeur = 1600;
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    AuDPI(dpi);
    Grille()->GetBitmapHorsEcran()->SetSize(largeur, 200);
    // The hidden form paints nothing: the cell is painted alone, in the scaled font, once
    // without the search (its ink) and once with it.
    Canvas()->GetFont()->Assign(*Grille()->GetFont());
    Grille()->PoliceNormale();
    const int hauteur = Canvas()->TextHeight(QStringLiteral("0")) + 2 * Grille()->GetMargeTexte();
    const TRect sans = Rect(0, 0, largeur, hauteur), avec = Rect(0, 100, largeur, 100 + hauteur);
    for (const TRect &r : {sans, avec}) {
      TCrochetsTestsListe::DefinirMotsRecherche(*Grille(), {});
      if (r == avec)
        TCrochetsTestsListe::DefinirMotsRecherche(*Grille(), {QStringLiteral("mandataire")});
      TypeInfosCell cellule = TypeInfosCell::CreateStd(texte, taLeftJustify, {});
      Grille()->Peintre().DessinerInfosCellule(r, cellule, false, {});
    }
    TCrochetsTestsListe::DefinirMotsRecherche(*Grille(), {});
    // The ink's runs of columns, apart where more than two blanks part them.
    const TColor fond = Pixel(1, sans.Top + 1);
    const int ecart = 6 * dpi / 96;
    std::vector<std::pair<int, int>> mots;
    for (int x = 0; x < largeur; ++x) {
      bool encre = false;
      for (int y = sans.Top; y < sans.Bottom && !encre; ++y) encre = Pixel(x, y) != fond;
      if (!encre) continue;
      if (mots.empty() || x - mots.back().second > ecart)
        mots.emplace_back(x, x + 1);
      else
        mots.back().second = x + 1;
    }
    ASSERT_EQ(mots.size(), 3u) << "the text before, the word, the text after";
    int gauche = largeur, droite = 0;
    for (int y = avec.Top; y < avec.Bottom; ++y)
      for (int x = 0; x < largeur; ++x)
        if (Pixel(x, y) == Surlignage) {
          gauche = std::min(gauche, x);
          droite = std::max(droite, x + 1);
        }
    ASSERT_LT(gauche, droite) << "nothing highlighted";
    EXPECT_LE(gauche, mots[1].first) << "the first letter highlighted";
    EXPECT_GE(droite, mots[1].second) << "the last letter highlighted";
    EXPECT_GE(gauche, mots[0].second) << "nothing before the word";
    EXPECT_LE(droite, mots[2].first) << "nothing after the word";
  }
}

TEST_F(CellulesGrille, LeFondEtLeTexteSuiventLEtat) {
  Grille()->SetJeuxCouleurs(JeuCouleursNeutre);
  const TCouleursListe &c = Grille()->GetCouleurs();
  TCrochetsTestsListe::DefinirCouleurSelection(*Grille(), 0x00AA5500);
  struct Cas {
    TListEdTDrawState etat;
    TColor fond;
  };
  const Cas cas[] = {
      {{}, c.Etats[7]},
      {{gdSelected}, 0x00AA5500},
      {{gdFixed}, c.Etats[6]},
      {{gdAlternate1}, c.Etats[4]},
      {{gdNotEditable}, c.Etats[3]},
      {{gdDeactivate}, c.Etats[8]},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(&k - cas);
    TypeInfosCell cellule = TypeInfosCell::CreateStd(QStringLiteral("Etat"), taLeftJustify, {});
    const TRect r = PeindreSeule(cellule, k.etat);
    EXPECT_EQ(Pixel(r.Left + 1, r.Top + 1), k.fond);
    const TRect encre = Encre(r, k.fond);
    if (k.etat.Contains(gdDeactivate)) {
      // The dash in the middle, not the text.
      EXPECT_EQ(encre.Height(), 1);
      EXPECT_EQ(encre.Width(), r.Width() % 2 == 0 ? 8 : 9);
    } else {
      ASSERT_FALSE(encre.IsEmpty());
      if (k.etat.Contains(gdSelected)) {
        EXPECT_TRUE(Proche(encre, CouleurTexteSelection()));
      }
    }
  }
}

TEST_F(CellulesGrille, LesCochesSontCentreesEnHautEtLeBitHautNeComptePas) {
  Grille()->Repaint();
  const TRect r = Grille()->CellRect(0, 1);
  const TColor fond = Grille()->CouleurFondCellule({});
  const int picto = Grille()->Peintre().GetTaillePicto();
  for (int valeur = csPasDeCoche; valeur <= csCocheVideInactiveAvecCadre; ++valeur) {
    for (bool petit : {false, true}) {
      for (int hautBit : {0, 0x80}) {
        SCOPED_TRACE(valeur * 10 + petit + hautBit);
        TypeInfosCell cellule =
            TypeInfosCell::CreateCoche(static_cast<TypeCocheSelec>(valeur | hautBit), petit);
        Grille()->Peintre().DessinerInfosCellule(r, cellule, false, {});
        const TRect encre = Encre(r, fond);
        if (valeur == csPasDeCoche) {
          EXPECT_TRUE(encre.IsEmpty()) << "only the background";
          continue;
        }
        const QString nom =
            TPeintreCellules::NomImageCoche(static_cast<TypeCocheSelec>(valeur | hautBit), petit);
        EXPECT_EQ(nom, TPeintreCellules::NomImageCoche(static_cast<TypeCocheSelec>(valeur), petit));
        TGraphic *image = ChercherImageCache(nom);
        ASSERT_TRUE(image && !image->GetEmpty()) << nom.toStdString();
        // The picture square less a pixel above and below, the picture shrunk to it.
        EXPECT_EQ(encre.Width(), std::min(image->GetWidth(), picto - 2));
        EXPECT_NEAR((encre.Left + encre.Right) / 2.0, (r.Left + r.Right) / 2.0, 1.0);
        EXPECT_NEAR((encre.Top + encre.Bottom) / 2.0, r.Top + picto / 2.0, 1.5);
      }
    }
  }
}

TEST_F(CellulesGrille, LesTextesEtLeHtmlQueMontrentTelephoneEtMail) {
  Grille()->Repaint();
  const TRect r = Grille()->CellRect(0, 1);
  struct Cas {
    TypeInfosCell cellule;
    QString attendu;
  };
  const Cas cas[] = {
      {TypeInfosCell::CreateTel(QStringLiteral("33"), QStringLiteral("0102030405"), ft2par2),
       QStringLiteral("<i>(33)</i>&nbsp;01 02 03 04 05")},
      {TypeInfosCell::CreateTel(QString(), QStringLiteral("0102"), ftNone), QStringLiteral("0102")},
      // The user's text never becomes markup.
      {TypeInfosCell::CreateTel(QStringLiteral("<b>"), QStringLiteral("1"), ftNone),
       QStringLiteral("<i>(&lt;b&gt;)</i>&nbsp;1")},
  };
  for (const Cas &k : cas) {
    TCanvasExportCSV export_(Canvas(), 0, 0, meCalcInfoCell);
    TypeInfosCell cellule = k.cellule;
    Exporter(export_, r, [&] { Grille()->Peintre().DessinerInfosCellule(r, cellule, false, {}); });
    EXPECT_TRUE(export_.GetTexte().contains(k.attendu)) << export_.GetTexte().toStdString();
  }
  // A malformed address is written in red, a sound one in the cell's colour.
  for (const auto &[adresse, rouge] : {std::pair{"pas une adresse", true}, {"a@b.fr", false}}) {
    TCanvasExportCSV export_(Canvas(), 0, 0, meCSV);
    TypeInfosCell cellule = TypeInfosCell::CreateMail(QString::fromLatin1(adresse));
    Exporter(export_, r, [&] { Grille()->Peintre().DessinerInfosCellule(r, cellule, false, {}); });
    EXPECT_EQ(export_.GetFont()->GetColor() == CouleurRouge(false), rouge) << adresse;
    EXPECT_EQ(export_.GetTexte(), QString::fromLatin1(adresse));
  }
}

TEST_F(CellulesGrille, LeCanevasDeMesureDonneLaLargeurDeLEncre) {
  for (const TCasGenre &cas : CasGenres()) {
    if (cas.texte.isEmpty()) continue;
    SCOPED_TRACE(cas.nom);
    const TRect r = PeindreCellule(cas.cellule);
    const TRect encre = Encre(Rect(r.Left, r.Top + 1, r.Right - 1, r.Bottom - 1),
                              Pixel(r.Left + 1, (r.Top + r.Bottom) / 2));
    TCanvasExportCSV mesure(Canvas(), 0, 0, meCalcSize);
    TypeInfosCell cellule = cas.cellule();
    Exporter(mesure, r, [&] { Grille()->Peintre().DessinerInfosCellule(r, cellule, false, {}); });
    EXPECT_NEAR(mesure.GetWidth(), encre.Right - r.Left, 1);
  }
}

TEST_F(CellulesGrille, UnLienHtmlSeTrouveParLeTestDuPoint) {
  Grille()->Repaint();
  const TRect r = Grille()->CellRect(0, 1);
  TRect sortie;
  Grille()->Peintre().DrawStdHTML(r, QStringLiteral("voir <a href=\"https://exemple.fr\">le lien</a>"),
                        sortie, false, {});
  THtmlDocument *d = Grille()->Peintre().GetDocumentHtml();
  THtmlContent *lien = nullptr;
  for (THtmlContent *c : d->FlatChildNodes())
    if (THtmlDocument::GetNodeText(c) == QStringLiteral("le lien")) lien = c;
  ASSERT_NE(lien, nullptr);
  const TRect zone = lien->ZoneRect();
  ASSERT_FALSE(zone.IsEmpty());
  EXPECT_TRUE(Encre(zone, Grille()->CouleurFondCellule({})).Width() > 0) << "the link is drawn";
  THtmlContent *touche = nullptr;
  ASSERT_TRUE(d->HitTest(zone.Left + zone.Width() / 2, zone.Top + zone.Height() / 2, touche));
  THtmlContent *a = THtmlDocument::GetAHrefParent(touche);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->URL(), QStringLiteral("https://exemple.fr"));
  // Left of the link, the plain text.
  ASSERT_TRUE(d->HitTest(sortie.Left + 1, zone.Top + zone.Height() / 2, touche));
  EXPECT_EQ(THtmlDocument::GetAHrefParent(touche), nullptr);
}

// Whether the cell was painted unselected before or not: the highlight is an input of the paint,
// which the text inside the highlighted part takes as it would on a fresh document.
TEST_F(CellulesGrille, UnePartieSurligneeSeuleReçoitLeFondDeSelection) {
  for (const bool peinteAvant : {false, true}) {
    SCOPED_TRACE(peinteAvant ? "painted unselected before" : "first paint");
    Grille()->Repaint();
    TCrochetsTestsListe::DefinirCouleurSelection(*Grille(), 0x00AA5500);
    const TRect r = Grille()->CellRect(0, 1);
    auto *d = new THtmlDocument;
    d->SetHTMLString(QStringLiteral("<span>premier</span> <span>second</span>"));
    d->PrepareDocument();
    THtmlContent *second = nullptr;
    for (THtmlContent *c : d->FlatChildNodes())
      if (THtmlDocument::GetNodeText(c) == QStringLiteral("second") && !c->ChildNodes().empty())
        second = c;
    ASSERT_NE(second, nullptr);
    TRect sortie;
    if (peinteAvant) Grille()->Peintre().DrawStdHTMLCache(r, d, sortie, false, second, {});
    Grille()->Peintre().DrawStdHTMLCache(r, d, sortie, false, second, {gdSelected});
    const TRect zone = second->ZoneRect();
    ASSERT_FALSE(zone.IsEmpty());
    EXPECT_TRUE(Contient(zone, 0x00AA5500)) << "the highlighted part";
    EXPECT_FALSE(Contient(Rect(sortie.Left, zone.Top, zone.Left - 4, zone.Bottom), 0x00AA5500))
        << "the rest of the cell";
    // Painted and listed; freed, it leaves the list at once.
    ASSERT_EQ(Grille()->Peintre().GetDocumentsHtmlPeints().size(), 1u);
    EXPECT_EQ(Grille()->Peintre().GetDocumentsHtmlPeints().front(), d);
    delete d;
    EXPECT_TRUE(Grille()->Peintre().GetDocumentsHtmlPeints().empty());
  }
}

// Under the library's debug option every HTML cell painted gets a button at its document's top
// right that shows the cell's source; each paint puts its own buttons, none piles up, and
// without the option there is none.
TEST_F(CellulesGrille, LeModeDebugMetUnBoutonSourceSurChaqueCelluleHtml) {
  TVelmoListe *g = Grille();
  colonne_->decrire = [] { return TypeInfosCell::CreateHtmlStd(QStringLiteral("<b>gras</b> x")); };
  const auto boutons = [&] {
    std::vector<THtmlDebugButton *> r;
    for (const ComPtr<TDrawControl> &c : g->GetControlesDessines())
      if (auto *b = dynamic_cast<THtmlDebugButton *>(c.get())) r.push_back(b);
    return r;
  };
  const bool debug = OptionsLibrairies().debug;
  struct TCas {
    const char *Nom;
    bool Debug;
    size_t Boutons;
  };
  const size_t lignes = size_t(g->GetRowCount() - g->GetFixedRows());
  const TCas cas[] = {{"sans l'option", false, 0},
                      {"avec l'option", true, lignes},
                      {"repeint", true, lignes},
                      {"l'option retirée", false, 0}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    OptionsLibrairies().debug = c.Debug;
    g->Repaint();
    const std::vector<THtmlDebugButton *> b = boutons();
    ASSERT_EQ(b.size(), c.Boutons);
    for (size_t i = 0; i < b.size(); ++i) {
      EXPECT_EQ(b[i]->GetNom(), QStringLiteral("DebugHtml"));
      EXPECT_EQ(b[i]->GetHint(), QStringLiteral("Voir le source HTML de la cellule"));
      EXPECT_TRUE(b[i]->GetVisible());
      EXPECT_EQ(b[i]->GetSource(), QStringLiteral("<b>gras</b> x"));
      // Its row's cell holds it, at the right of the document's text.
      const TRect cellule = g->CellRect(0, g->GetFixedRows() + int(i), false);
      const TRect r = b[i]->GetRect();
      EXPECT_GE(r.Top, cellule.Top);
      EXPECT_LE(r.Bottom, cellule.Bottom + 1);
      EXPECT_GT(r.Left, cellule.Left);
      EXPECT_LE(r.Right, cellule.Right);
    }
  }
  // A click on a button opens the source editor with the cell's source.
  OptionsLibrairies().debug = true;
  g->Repaint();
  ASSERT_FALSE(boutons().empty());
  const TRect r = boutons().front()->GetRect();
  QString vu;
  outils::PendantBoucle([&] {
    auto *f = dynamic_cast<TShowSourceForm *>(Screen().GetActiveForm());
    ASSERT_NE(f, nullptr);
    vu = f->Memo->GetText();
    f->SetModalResult(mrCancel);
  });
  g->Controles().SourisEnfonceeControle(mbLeft, {}, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  g->Controles().SourisRelacheeControle(mbLeft, {}, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  // The editor lays the source out on lines of its own.
  vu.remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_EQ(vu, QStringLiteral("<b>gras</b>x"));
  OptionsLibrairies().debug = debug;
}

TEST_F(CellulesGrille, UnHtmlVidePeintSonFondEtRendToutLaCellule) {
  Grille()->Repaint();
  const TRect r = Grille()->CellRect(0, 1);
  TCrochetsTestsListe::DefinirCouleurSelection(*Grille(), 0x00AA5500);
  TRect sortie;
  Grille()->Peintre().DrawStdHTML(r, QString(), sortie, false, {gdSelected});
  EXPECT_EQ(sortie, r);
  EXPECT_TRUE(Encre(r, 0x00AA5500).IsEmpty());
}

TEST_F(CellulesGrille, UneImageEtroiteNePrendQueLesDeuxTiers) {
  Grille()->Repaint();
  const TRect r = Rect(10, Grille()->CellRect(0, 1).Top, 40, Grille()->CellRect(0, 1).Bottom);
  TPeintreCellules::TRectsImageTexte sortie;
  Grille()->Peintre().DrawPicCell(r, ChercherImageCache(QStringLiteral("CocheVerte")), sortie, bsSolid,
                        clNone, {}, taLeftJustify, QStringLiteral("un texte bien trop long"),
                        taVerticalCenter, taLeftJustify, {});
  EXPECT_TRUE(sortie.Etroite);
  EXPECT_LE(sortie.Image.Width(), 20);
}

TEST_F(CellulesGrille, LesNomsDesCellulesSuiventLesLettresDUnTableur) {
  Grille()->SetFixedRows(1);
  struct Cas {
    int colonne, ligne;
    const char *nom;
  };
  for (const Cas &k : {Cas{0, 1, "A1"}, Cas{1, 1, "B1"}, Cas{25, 3, "Z3"}, Cas{26, 1, "AA1"},
                       Cas{27, 2, "AB2"}, Cas{52, 1, "BA1"}})
    EXPECT_EQ(Grille()->Peintre().NomCellule(TListCoord{k.colonne, k.ligne}), QString::fromLatin1(k.nom));
}

TEST_F(CellulesGrille, LEvenementDuProprietaireSuitChaqueCellule) {
  std::vector<std::pair<int, int>> vues;
  liste_->OnDrawCell = [&](TComponent *, int ACol, TListEdTDrawState, const TRect &, int ARow) {
    vues.emplace_back(ACol, ARow);
  };
  colonne_->decrire = [] {
    return TypeInfosCell::CreateStd(QStringLiteral("x"), taLeftJustify, {});
  };
  Grille()->Repaint();
  EXPECT_NE(std::find(vues.begin(), vues.end(), std::pair{0, 1}), vues.end());
  EXPECT_NE(std::find(vues.begin(), vues.end(), std::pair{1, 5}), vues.end());
}

}  // namespace cellules_grille_test
