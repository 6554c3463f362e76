// The width a column may take and the width it needs: its limits from its sample text or digit
// counts and its title buttons, the fit to its content painted on the measuring canvas, and the
// kinds of its cells gathered for the type-ahead search.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "drawing/QvDrawControls.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/recherche/ClesRecherche.h"
#include "platform/vcl/graphique/Graphique.h"

namespace {
// The grid draws on the measuring canvas for the time of one operation, whatever happens.
class TExportEnCours {
 public:
  TExportEnCours(TCanvasExportCSV *&AEmplacement, TCanvasExportCSV *ACanvas)
      : emplacement_(AEmplacement), ancien_(AEmplacement) {
    emplacement_ = ACanvas;
  }
  ~TExportEnCours() { emplacement_ = ancien_; }
  TExportEnCours(const TExportEnCours &) = delete;
  TExportEnCours &operator=(const TExportEnCours &) = delete;

 private:
  TCanvasExportCSV *&emplacement_;
  TCanvasExportCSV *ancien_;
};

// The owner's data cursor walks the data rows while a column is read row by row, and is put
// back after.
class TParcoursLignes {
 public:
  explicit TParcoursLignes(TQvCustomSkinListe *AListe) : liste_(AListe) {}
  ~TParcoursLignes() {
    if (commence_ && liste_->SurRestaurerPointeurs) liste_->SurRestaurerPointeurs(liste_);
  }
  TParcoursLignes(const TParcoursLignes &) = delete;
  TParcoursLignes &operator=(const TParcoursLignes &) = delete;
  void Aller(TListCoord ACellule) {
    if (!liste_) return;
    if (!commence_) {
      commence_ = true;
      if (liste_->SurSauverPointeurs) liste_->SurSauverPointeurs(liste_);
      if (liste_->SurAccederAuPremier) liste_->SurAccederAuPremier(liste_, ACellule);
    } else if (liste_->SurAvancer) {
      liste_->SurAvancer(liste_, ACellule);
    }
  }

 private:
  TQvCustomSkinListe *liste_;
  bool commence_ = false;
};

// The canvas of its own a walk describing a column's cells draws on, unless the open pass
// already gathers cell descriptions (none then: the walk uses the open one).
std::unique_ptr<TCanvasExportCSV> CanvasDescriptions(TCanvasExportCSV *AOuvert, TCanvas *ADessin,
                                                     int AMarge, int AEcart) {
  if (AOuvert && AOuvert->ModeExport() == meCalcInfoCell) return nullptr;
  return std::make_unique<TCanvasExportCSV>(ADessin, AMarge, AEcart, meInfosCell);
}

// The canvas a walk down one column describes its cells on, put in the grid's place for the
// walk: the open pass's when it already gathers cell descriptions, else one of the walk's own.
class TCanvasParcours {
 public:
  TCanvasParcours(TCanvasExportCSV *&AEmplacement, TCanvas *ADessin, int AMarge, int AEcart)
      : propre_(CanvasDescriptions(AEmplacement, ADessin, AMarge, AEcart)),
        canvas_(propre_ ? propre_.get() : AEmplacement),
        export_(AEmplacement, canvas_) {}
  TCanvasExportCSV *Canvas() const { return canvas_; }
  // The canvas is the walk's own, not the open pass's.
  bool Propre() const { return propre_ != nullptr; }

 private:
  std::unique_ptr<TCanvasExportCSV> propre_;
  TCanvasExportCSV *canvas_;
  TExportEnCours export_;
};

// Nothing was drawn on the canvas since it was prepared.
bool CanvasVierge(const TCanvasExportCSV &ACanvas) {
  return !ACanvas.Graphic() && ACanvas.ZoneCouverte().IsEmpty() && ACanvas.GetTexte().isEmpty();
}

// The most frequent kind counted; the first in enumeration order on a tie, dwDefault when none
// counted.
TypeDrawCell GenreDominant(const std::array<int, 256> &AComptes) {
  size_t meilleur = 0;
  for (size_t k = 1; k < AComptes.size(); ++k)
    if (AComptes[k] > AComptes[meilleur]) meilleur = k;
  return AComptes[meilleur] > 0 ? static_cast<TypeDrawCell>(meilleur) : dwDefault;
}
}  // namespace

int TColonnesGrille::BornerLargeurColonne(int ARang, int ALargeur) {
  const int c0 = std::max(1, FGrille.d_->FTailleChiffre.cx);
  TAbstractInfoColonne *col = ColonneAffichee(ARang);
  if (!col) return std::clamp(ALargeur, 3 * c0, 100 * c0);
  const int m = FGrille.GetMargeTexte(), b = FGrille.GetEcartBouton();
  int mini, maxi, echantillon = 0;
  if (col->LargeurTexteType(echantillon)) {
    mini = echantillon + 2 * m;
    maxi = 2 * echantillon;
  } else {
    mini = col->NombreMinChar * c0 + 2 * m;
    maxi = col->NombreMaxChar * c0 + 2 * m;
  }
  int extra = 0;
  for (TDrawButton *bouton :
       {col->FBtnTitlePopupMenu, col->FBtnTitleParametre, col->FBtnTitleAction}) {
    if (!bouton) continue;
    // A button not laid out yet is the square a title line gives it.
    const int largeur = bouton->GetRect().Width();
    extra += (largeur > 0 ? largeur : FGrille.d_->FTailleChiffre.cy) + b;
  }
  if (const TGraphic *image = col->GetImage())
    extra += image->GetWidth() + b;
  else if (col->GetGlyvon().Initialized())
    extra += c0 + b;
  if (extra > 0) {
    mini += extra + b;
    maxi += extra + b;
  }
  // Limits that cross (a tiny sample) keep the text readable: the minimum wins.
  return std::max(mini, std::min(ALargeur, maxi));
}

void TColonnesGrille::LargeurLignesBasFixes(int, int &, int &APlace) {
  // This owner has no fixed bottom rows: only the room is known.
  APlace = FGrille.d_->FListe ? FGrille.d_->FListe->LargeurUtile() : FGrille.GetClientWidth();
}

int TColonnesGrille::AjusterLargeurColonne(int ARang, bool AAppliquer) {
  TAbstractInfoColonne *col = ColonneAffichee(ARang);
  int largeur = 0;
  if (FGrille.d_->FListe && !FGrille.d_->FListe->RelaiCalcColWidth(ARang, largeur))
    return FGrille.LargeurColonne(ARang);
  int place = FGrille.GetClientWidth();
  // Without a width from the owner: the sample cell's text, else every cell painted.
  if (largeur <= 0 && col && !col->LargeurTexteType(largeur)) {
    TCanvasExportCSV mesure(FGrille.GetCanvasDessin(), FGrille.GetMargeTexte(),
                            FGrille.GetEcartImage(), meCalcSize);
    TExportEnCours export_(FGrille.d_->FCanevasExport, &mesure);
    TParcoursLignes parcours(FGrille.d_->FListe);
    for (int r = 0; r < FGrille.d_->FRowCount; ++r) {
      const bool donnees = r >= FGrille.d_->FFixedRows;
      if (donnees) parcours.Aller(TListCoord{ARang, r});
      TInfosFusion fusion;
      if (FGrille.InfosFusion(TListCoord{ARang, r}, fusion, true) &&
          fusion.PremiereColonne != ARang)
        continue;
      // A row the search hides still has content to fit.
      const int h =
          FGrille.HauteurLigne(r) > 0 ? FGrille.HauteurLigne(r) : FGrille.d_->FDefaultRowHeight;
      const TRect cellule = Rect(0, 0, FGrille.LargeurColonne(ARang), h);
      mesure.PrepareNextCellExportCSV(cellule);
      FGrille.DrawCell(ARang, r, cellule,
                       donnees ? TListEdTDrawState{} : TListEdTDrawState{gdFixed});
      largeur = std::max(largeur, mesure.GetWidth());
    }
    LargeurLignesBasFixes(ARang, largeur, place);
  }
  if (largeur > 0) largeur = BornerLargeurColonne(ARang, largeur + 2 * FGrille.GetMargeTexte());
  const int d = FGrille.d_->FDefaultRowHeight;
  if (!AAppliquer) return std::max(largeur, d);
  largeur = std::max(d, std::min(largeur, place - d));
  if (ARang >= 0 && ARang < FGrille.d_->FColCount && largeur != FGrille.LargeurColonne(ARang))
    FGrille.SetColWidth(ARang, largeur);
  else
    FGrille.Invalidate();
  return largeur;
}

TypeDrawCell TColonnesGrille::ParcourirCellulesColonne(
    int ARang, const std::function<void(TypeInfosCell &)> &AVisiter) {
  return ParcourirLignesColonne(ARang, 0, FGrille.d_->FRowCount - 1, AVisiter);
}

TypeDrawCell TColonnesGrille::ParcourirLignesColonne(
    int ARang, int ADebut, int AFin, const std::function<void(TypeInfosCell &)> &AVisiter) {
  TAbstractInfoColonne *col = ColonneAffichee(ARang);
  if (!col) return dwDefault;
  const TCanvasParcours parcoursCanvas(FGrille.d_->FCanevasExport, FGrille.GetCanvasDessin(),
                                       FGrille.GetMargeTexte(), FGrille.GetEcartImage());
  TCanvasExportCSV *canvas = parcoursCanvas.Canvas();
  TParcoursLignes parcours(FGrille.d_->FListe);
  std::array<int, 256> comptes{};
  for (int r = std::max(0, ADebut); r <= AFin && r < FGrille.d_->FRowCount; ++r) {
    const bool donnees = r >= FGrille.d_->FFixedRows;
    if (donnees) parcours.Aller(TListCoord{ARang, r});
    canvas->PrepareNextCellExportCSV(
        Rect(0, 0, FGrille.LargeurColonne(ARang), FGrille.HauteurLigne(r)));
    TypeInfosCell cellule;
    if (donnees) {
      uint32_t numero = 0;
      if (!FGrille.RecordLigne(r, numero, false))
        numero = static_cast<uint32_t>(r - FGrille.d_->FFixedRows + 1);
      TListEdTDrawState etat;
      if (!col->GetInfosCell(numero, etat, cellule)) cellule = TypeInfosCell();
    }
    const bool compte = cellule.FDrawCell != dwDefault &&
                        !(cellule.FDrawCell == dwTexte && cellule.FTexte.isEmpty());
    if (compte) ++comptes[cellule.FDrawCell];
    AVisiter(cellule);
  }
  return GenreDominant(comptes);
}

TypeDrawCell TColonnesGrille::ParcourirClesColonne(int ARang, int ADebut, int AFin,
                                                   TClesRecherche &ACles) {
  TAbstractInfoColonne *col = ColonneAffichee(ARang);
  if (!col) return dwDefault;
  // A column describing its cells may still draw on the recording canvas, as in the cells' walk.
  const TCanvasParcours parcoursCanvas(FGrille.d_->FCanevasExport, FGrille.GetCanvasDessin(),
                                       FGrille.GetMargeTexte(), FGrille.GetEcartImage());
  TCanvasExportCSV *canvas = parcoursCanvas.Canvas();
  const bool propre = parcoursCanvas.Propre();
  TParcoursLignes parcours(FGrille.d_->FListe);
  TypeInfosCell vide;
  const TypeCleRecherche cleVide = TypeCleRecherche::DeCellule(vide);
  std::array<int, 256> comptes{};
  TypeCleRecherche cle;
  // Our own canvas is prepared again only when the previous row drew on it or the rectangle
  // changes: a column answering its keys never draws, and the reset costs more than its key.
  bool preparee = false;
  TRect rectPreparee;
  for (int r = std::max(0, ADebut); r <= AFin && r < FGrille.d_->FRowCount; ++r) {
    const bool donnees = r >= FGrille.d_->FFixedRows;
    bool lue = false;
    if (donnees) {
      parcours.Aller(TListCoord{ARang, r});
      const TRect rect = Rect(0, 0, FGrille.LargeurColonne(ARang), FGrille.HauteurLigne(r));
      if (!propre || !preparee || rect != rectPreparee || !CanvasVierge(*canvas)) {
        canvas->PrepareNextCellExportCSV(rect);
        preparee = true;
        rectPreparee = rect;
      }
      uint32_t numero = 0;
      if (!FGrille.RecordLigne(r, numero, false))
        numero = static_cast<uint32_t>(r - FGrille.d_->FFixedRows + 1);
      cle = TypeCleRecherche();
      lue = col->GetCleRecherche(numero, cle);
    }
    const TypeCleRecherche &retenue = lue ? cle : cleVide;
    if (retenue.Compte) ++comptes[retenue.Genre];
    ACles.Ajouter(retenue);
  }
  return GenreDominant(comptes);
}

void TColonnesGrille::AnalyserTypesColonne(int ARang, int) {
  FGrille.d_->FCellulesRecherche.clear();
  FGrille.d_->FTypeCelluleRecherche =
      ParcourirCellulesColonne(ARang, [this](TypeInfosCell &ACellule) {
        FGrille.d_->FCellulesRecherche.push_back(std::move(ACellule));
      });
}

void TColonnesGrille::RassemblerClesRecherche(int ARang) {
  // Only the keys are kept: a million full cell descriptions would cost far more to write than
  // the search costs to read.
  auto cles = std::make_unique<TClesRecherche>();
  cles->Reserver(size_t(std::max(0, FGrille.d_->FRowCount)));
  FGrille.d_->FTypeCelluleRecherche =
      ParcourirClesColonne(ARang, 0, FGrille.d_->FRowCount - 1, *cles);
  FGrille.d_->FRechercheClavier.PrendreCles(std::move(cles), false);
}
