// What a cell is, for the statistics, the export and the owner: its column's description or,
// when the column gives none, what its painting records; the width its picture elements take.
#include <algorithm>

#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/PasseExport.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/vcl/graphique/Graphique.h"

// The static local is shared by every grid, and returning it by reference lets a caller install
// the service by assigning to the result. Readers test it before use.
ComPtr<IFournisseurTexteRemplacementImage> &TVelmoListe::ServiceTexteImage() {
  static ComPtr<IFournisseurTexteRemplacementImage> service;
  return service;
}

// The column's own description comes first. Only when it leaves the cell uninitialised is the cell
// painted on a recording canvas and its text, then its image, turned into a description. Position,
// rectangle and level are filled in at the end in either case.
void TVelmoListe::InfosCelluleExport(const TInfosDessin &, TListCoord ACoord, TypeInfosCell &ACell,
                                     int AMode) {
  TypeInfoCumul cumul;
  const int niveau = InfosCumulLigne(ACoord.Y, cumul) ? cumul.FLevel : 0;
  // A row without cumul data counts as deepest, and the test on niveau comes first so cumul is not
  // consulted for it. With FLevel 1 of FLevelMax 3, a description the caller already put in ACell
  // is kept; with FLevel 3 it is asked for again.
  const bool plusProfond = niveau == 0 || cumul.FLevel == cumul.FLevelMax;
  const TRect rect = CellRect(ACoord.X, ACoord.Y, true);
  TInfosFusion fusion;
  const bool secondaire = InfosFusion(ACoord, fusion, true) && fusion.PremiereColonne != ACoord.X;
  if (!ACell.Initialized() || plusProfond) {
    d_->InfosCelluleStatistiques(ACoord.X, ACoord.Y, ACell, rect);
    if (secondaire) ACell = TypeInfosCell{};
  }
  // Only the main cell of a merged cell reports; the others stay undescribed.
  if (!ACell.Initialized() && !secondaire) {
    TAbstractInfoColonne *col = Colonnes().ColonneAffichee(ACoord.X);
    // The text and image getters below answer empty or null without an export canvas, so they have
    // to run while this pass object is alive.
    TPasseExportCellule passe(*this, meCSV);
    // A hidden row has height 0 and would give the painters an empty area, so the default height
    // stands in.
    const int h = HauteurLigne(ACoord.Y) > 0 ? HauteurLigne(ACoord.Y) : d_->FDefaultRowHeight;
    const TRect zone = Rect(0, 0, LargeurColonne(ACoord.X), h);
    PreparerCelluleExport(zone);
    DrawCell(ACoord.X, ACoord.Y, zone, TListEdTDrawState{});
    const QString enregistre = GetTexteExport();
    // Recorded text wins over a recorded image, which is looked at only when the painting wrote no
    // text.
    if (!enregistre.isEmpty()) {
      InfosCellDepuisTexte(enregistre, ACell);
    } else if (TGraphic *image = GetImageExport()) {
      QString texte;
      if (d_->FListe && d_->FListe->SurAccederHint && col) {
        int largeurSup = 0;
        // The owner receives one-based positions with the fixed rows taken off: with FFixedRows 2,
        // grid row 2 is passed as row 1 and grid column 0 as column 1.
        texte = d_->FListe->SurAccederHint(d_->FListe, ACoord.X + 1, ACoord.Y - d_->FFixedRows + 1,
                                           col->Nom, largeurSup);
      }
      if (texte.isEmpty() && ServiceTexteImage())
        texte = ServiceTexteImage()->GetTexteRemplacement(dynamic_cast<TQvPngImage *>(image));
      if (!texte.isEmpty()) ACell = TypeInfosCell::CreateStd(texte, taLeftJustify, QString());
    }
  }
  if (AMode == 2) NormaliserTexteRecherche(ACell);
  ACell.FCellPos = TPoint{ACoord.X, ACoord.Y};
  ACell.FCellRect = rect;
  ACell.Level = niveau;
}

// Paints the cell once in a meCalcInfoCell pass and reads back what the canvas recorded.
// Out-of-range coordinates leave an empty text and dwDefault, and return before any pass is opened
// or cursor saved.
void TVelmoListePrive::TexteEtTypeCellule(TListCoord ACoord, TypeDrawCell &AType, QString &ATexte) {
  AType = dwDefault;
  ATexte.clear();
  if (!FGrille.Colonnes().ColonneAffichee(ACoord.X) || ACoord.Y < 0 || ACoord.Y >= FRowCount)
    return;
  FGrille.OuvrirExport(meCalcInfoCell);
  // The data cursor goes back where it was and the pass closes, whatever the painting does.
  struct TFin {
    TVelmoListe &g;
    bool curseur;
    // Runs on every exit, after ATexte and AType have been read; FermerExport destroys the canvas
    // they come from.
    ~TFin() {
      if (curseur && g.d_->FListe->SurRestaurerPointeurs)
        g.d_->FListe->SurRestaurerPointeurs(g.d_->FListe);
      g.FermerExport();
    }
  } fin{FGrille, FListe != nullptr};
  if (FListe) {
    if (FListe->SurSauverPointeurs) FListe->SurSauverPointeurs(FListe);
    if (FListe->SurAccederAuPremier) FListe->SurAccederAuPremier(FListe, ACoord);
  }
  const TListCoord maitre = FGrille.CelluleMaitre(ACoord);
  TInfosFusion fusion;
  const int largeur = FGrille.InfosFusion(ACoord, fusion, true) ? fusion.Rect.Width()
                                                                : FGrille.LargeurColonne(maitre.X);
  const int h =
      FGrille.HauteurLigne(ACoord.Y) > 0 ? FGrille.HauteurLigne(ACoord.Y) : FDefaultRowHeight;
  const TRect zone = Rect(0, 0, largeur, h);
  FGrille.PreparerCelluleExport(zone);
  // A merged cell is painted through its master column and over the full merged width, so any of
  // its cells gives the same text.
  FGrille.DrawCell(maitre.X, ACoord.Y, zone, TListEdTDrawState{});
  ATexte = FGrille.GetTexteExport();
  AType = FCanevasExport ? FCanevasExport->InfoCell().FDrawCell : dwDefault;
}

int TVelmoListe::LargeurElements(const TypeInfosCell &ACell) {
  int s = 0, n = 0;
  const int g = Peintre().GetTaillePicto();
  auto ajouter = [&](const TElementInfo &AElement) {
    switch (AElement.FKind) {
      case pkEmpty:
        // Returning instead of breaking skips the count below, so an empty element adds no gap.
        return;
      case pkGlyvon:
        s += Peintre().GetRectCaractere(ACell.FCellRect, AElement.FInfoChar.FRatio).Width();
        break;
      case pkShapeEF:
        s += g;
        break;
      case pkShapeTxt:
        s += Peintre().LargeurBadge(AElement.FInfoShape.FShape, AElement.FInfoShape.FText);
        break;
      case pkPng:
        // An image not found in the cache adds no width but is still counted, and so still brings
        // a gap.
        if (TQvPngImage *png = ChercherImageCache(AElement.FText)) s += png->GetWidth();
        break;
      case pkDrawCtrl:
        if (AElement.FDrawCtrl) s += AElement.FDrawCtrl->GetLargeur();
        break;
      default:
        s += g;
        break;
    }
    ++n;
  };
  ajouter(*ACell.FSingleElementInfo);
  for (const TElementInfos *elements :
       {&*ACell.FLeftElementInfos, &*ACell.FCenterElementInfos, &*ACell.FRightElementInfos})
    for (const TElementInfo &e : *elements) ajouter(e);
  // Each counted element brings one gap, and the text margin is added once. Two pictures of 16
  // with a gap of 4 and a margin of 3 give 4 * 2 + 32 + 3 = 43. Without any width the result is 0,
  // with no gap or margin.
  return s > 0 ? GetEcartImage() * n + s + GetMargeTexte() : s;
}
