// Where a group row's expand arrow and its buttons lie, how a point is matched against them and
// how they are drawn. The arrow moves right by two digits per level (or sits after the columns
// that precede the group's own column), and the buttons follow it one gap apart.
#include <algorithm>

#include "drawing/QvDrawFunctions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Polices.h"

// Works out where a group row's arrow and buttons lie along the row, tests an X against those
// places and draws them. The positions form a chain: GaucheFleche gives the arrow's left edge,
// DroiteFleche adds its width and a margin, GaucheBouton steps on from there through BoutonsCumul,
// and FinBoutons gives the X where the chain stops. Hit tests and drawing go through the same
// functions, so a change to one of them moves the picture and its sensitive zone together. The
// column widths counted depend on the layout held in infosPeinture_, which must match what is on
// screen.
TypeCodeChar TPeintreCellules::CodeBoutonCumul(TypeBoutonCumul AKind) {
  switch (AKind) {
    case bcPlus:
      return 0xF067;
  }
  return 0;
}

// A fixed column is never scrolled away, so only those from FFixedCols up to FHautGauche.X are
// ruled out. With one fixed column and FHautGauche.X at 4, columns 1 to 3 are not drawn, while
// column 0 and those from 4 to DerniereColVisible are.
bool TPeintreCellules::ColonneDessinee(const TInfosDessin &AInfos, int ACol) const {
  if (ACol >= FGrille.d_->FFixedCols && ACol < FGrille.d_->FHautGauche.X) return false;
  return ACol <= AInfos.DerniereColVisible;
}

// Two thirds of a digit's height in whole pixels, one less when open: a height of 15 gives 10
// closed and 9 open.
int TPeintreCellules::TailleFleche(bool ADeploye) const {
  const int taille = FGrille.d_->FTailleChiffre.cy * 2 / 3;
  return ADeploye ? taille - 1 : taille;
}

// Three cases, tried in order: a group with its own column, a group drawn in cells, then the plain
// indent by level. AAvecMarge false leaves out the text margin and the indent, and keeps only the
// column widths.
int TPeintreCellules::GaucheFleche(const TypeInfoCumul &AInfos, bool AAvecMarge) {
  const TInfosDessin &infos = FGrille.d_->infosPeinture_;
  int x = AAvecMarge ? FGrille.GetMargeTexte() : 0;
  const int pasNiveau = FGrille.d_->FTailleChiffre.cx * 2;
  if (AInfos.CustomColIndex >= 0) {
    // The indent starts at the second level and CustomIndentNegatif takes steps off it; the floor
    // of 0 keeps the arrow from going left of its column. Level 3 with a negative indent of 1
    // moves one step, that is two digit widths.
    if (AAvecMarge) x += pasNiveau * std::max(AInfos.FLevel - AInfos.CustomIndentNegatif - 1, 0);
    for (int c = 0; c < AInfos.CustomColIndex && c < FGrille.d_->FColCount; ++c)
      if (ColonneDessinee(infos, c)) x += FGrille.LargeurColonne(c) + infos.LargeurTraitH;
  } else if (AInfos.DessinCumul == dcCellule || AInfos.DessinCumul == dcCustom) {
    // The arrow of level n goes into column n - 1, so the widths of the columns before it are
    // summed: level 3 adds columns 0 and 1, level 1 adds none. A column scrolled out of view takes
    // no room.
    for (int c = 0; c + 1 < AInfos.FLevel && c < FGrille.d_->FColCount; ++c)
      if (ColonneDessinee(infos, c)) x += FGrille.LargeurColonne(c) + infos.LargeurTraitH;
  } else if (AAvecMarge) {
    x += pasNiveau * std::max(AInfos.FLevel - 1, 0);
  }
  return x;
}

// The closed size is used even for an open group, so the buttons and the text do not shift by a
// pixel when the group opens. A title has no arrow and takes no width at all.
int TPeintreCellules::DroiteFleche(const TypeInfoCumul &AInfos) {
  if (AInfos.DessinCumul == dcTitre) return GaucheFleche(AInfos, true);
  return GaucheFleche(AInfos, true) + TailleFleche(false) + FGrille.GetMargeTexte();
}

int TPeintreCellules::LargeurBouton() {
  const int picto = GetTaillePicto();
  return GetRectCaractere(Rect(0, 0, picto, picto), rGrand).Width();
}

// Adds one step per button until AKind is met. With the arrow ending at 30, buttons 16 wide and a
// gap of 4, the first starts at 30 and the second at 50. A kind that is not in the list gives the
// place after the last button.
int TPeintreCellules::GaucheBouton(const TypeInfoCumul &AInfos, TypeBoutonCumul AKind) {
  int x = DroiteFleche(AInfos);
  const int pas = LargeurBouton() + FGrille.GetEcartBouton();
  for (TypeBoutonCumul bouton : AInfos.BoutonsCumul) {
    if (bouton == AKind) break;
    x += pas;
  }
  return x;
}

int TPeintreCellules::DroiteBouton(const TypeInfoCumul &AInfos, TypeBoutonCumul AKind) {
  return GaucheBouton(AInfos, AKind) + LargeurBouton();
}

// The empty list is handled first because back() needs at least one element.
int TPeintreCellules::FinBoutons(const TypeInfoCumul &AInfos) {
  if (AInfos.BoutonsCumul.empty()) return DroiteFleche(AInfos);
  return DroiteBouton(AInfos, AInfos.BoutonsCumul.back());
}

// Returns the button's index in BoutonsCumul, or -1 in a gap or outside; AKind is written only on
// a match. Both edges count as inside, so if two buttons touch, the first one wins.
int TPeintreCellules::BoutonEnX(const TypeInfoCumul &AInfos, int X, TypeBoutonCumul &AKind) {
  const int largeur = LargeurBouton();
  for (size_t i = 0; i < AInfos.BoutonsCumul.size(); ++i) {
    const int gauche = GaucheBouton(AInfos, AInfos.BoutonsCumul[i]);
    if (X >= gauche && X <= gauche + largeur) {
      AKind = AInfos.BoutonsCumul[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool TPeintreCellules::SurFleche(const TypeInfoCumul &AInfos, int X) {
  return X >= GaucheFleche(AInfos, true) && X <= DroiteFleche(AInfos);
}

// ARect returns the zone from the cell's left to the arrow's right edge, which the caller uses to
// place what follows.
void TPeintreCellules::DessinerFleche(TCanvas &ACanvas, uint32_t ARecord, TRect &ARect, bool AChaud,
                                      TListEdTDrawState AEtat, const TypeInfoCumul &AInfos,
                                      const TRect &ACellRect) {
  ARect = ACellRect;
  const int gauche = GaucheFleche(AInfos, true);
  if (AInfos.DessinCumul == dcTitre) {
    ARect = Rect(gauche, ACellRect.Top, gauche, ACellRect.Bottom);
    return;
  }
  bool visible = true, deploye = false, deployable = true;
  // A row with children takes its state from the group itself. Without children,
  // GestionFlecheSansFils decides, and a level that is already the deepest shows no arrow in the
  // greyed and computed modes.
  if (FGrille.AEnfants(ARecord)) {
    deploye = AInfos.FEstDeploye;
    deployable = AInfos.EstDeployable();
  } else {
    const bool niveauOuvrable = AInfos.FLevel < AInfos.FLevelMax;
    switch (AInfos.GestionFlecheSansFils) {
      case gfssInvisible:
        visible = false;
        break;
      case gfssGrisee:
        visible = niveauOuvrable;
        deployable = false;
        break;
      case gfssACalculer:
        visible = niveauOuvrable;
        break;
    }
  }
  // Set before the visibility test, so that the text of a row without an arrow lines up with that
  // of its neighbours.
  ARect.Right = DroiteFleche(AInfos);
  if (!visible) return;
  const auto &a = FGrille.d_->FCouleurs.Fleches;  // A1 is a[0]
  const bool choisie = AEtat.Contains(gdSelected);
  TColor fond, cadre;
  // The order sets the priority: the hot colours win over the open state, which wins over the
  // closed one, and the last pair is left for an arrow that cannot open.
  if (AChaud) {
    fond = a[7];
    cadre = a[6];
  } else if (deploye) {
    fond = choisie ? a[5] : a[3];
    cadre = a[2];
  } else if (deployable) {
    fond = choisie ? a[5] : a[1];
    cadre = choisie ? a[4] : a[0];
  } else {
    fond = a[9];
    cadre = a[8];
  }
  const uint8_t direction = deploye ? 4 : 1;
  const int d = TailleFleche(deploye);
  const int hauteurCellule = ACellRect.Height();
  // In a cell tall enough for a line and its two margins, the arrow is centred on the picture
  // height at the top, beside the first line of text; in a lower cell it is centred on the whole
  // height. With a picture height of 20 and an arrow of 10, it sits 5 pixels below the top.
  const int haut =
      ACellRect.Top + (hauteurCellule >= FGrille.d_->FTailleChiffre.cy + 2 * FGrille.GetMargeTexte()
                           ? (GetTaillePicto() - d) / 2
                           : (hauteurCellule - d) / 2);
  ACanvas.GetPen()->SetWidth(1);
  TRect triangle;
  DessinerTriangle(ACanvas, gauche, haut, triangle, fond, cadre, direction, d);
}

void TPeintreCellules::DessinerBoutons(const TRect &ARect, const TypeInfoCumul &AInfos,
                                       TRect &ARectBoutons, TListEdTDrawState AEtat) {
  // Starts with no width at the left edge, so that a caller taking the larger of the two right
  // edges falls back on the arrow when there is no button.
  ARectBoutons = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
  if (AInfos.BoutonsCumul.empty()) return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  const int largeur = LargeurBouton();
  int gauche = GaucheBouton(AInfos, AInfos.BoutonsCumul.front());
  for (TypeBoutonCumul bouton : AInfos.BoutonsCumul) {
    const TRect carre = Rect(gauche, ARect.Top, gauche + largeur, ARect.Bottom);
    DessinerGlyphe(*canvas, carre, false, CodeBoutonCumul(bouton), AEtat);
    ARectBoutons.Right = carre.Right;
    gauche += largeur + FGrille.GetEcartBouton();
  }
}

void TPeintreCellules::DessinerGlyphe(TCanvas &ACanvas, const TRect &ARect, bool AActif,
                                      TypeCodeChar ANum, TListEdTDrawState AEtat) {
  if (FGrille.EnExport()) return;
  // Opened and closed at once: the glyph is entered in the trace without nesting what follows
  // under it.
  FGrille.DebutProcedurePeinture(QStringLiteral("DessinerGlyphe %1").arg(ANum, 0, 16));
  FGrille.FinProcedurePeinture();
  TFont *police = ACanvas.GetFont();
  // The canvas is shared with the cell's text, so its colour, size and style are kept here and put
  // back after the glyph.
  const TColor couleur = police->GetColor();
  const int taille = police->GetSize();
  const TFontStyles style = police->GetStyle();
  police->SetColor(AActif ? FGrille.d_->FCouleurs.Fleches[6] : FGrille.d_->FCouleurs.Fleches[2]);
  police->SetName(QStringLiteral("Glyvon"));
  police->SetHeight(ARect.Width());
  police->SetStyle({});
  const TBrushStyle brosse = ACanvas.GetBrush()->GetStyle();
  ACanvas.GetBrush()->SetStyle(bsClear);
  const bool centre = AActif || AEtat.Contains(gdSelected);
  DessinerTexteCentreV(ACanvas, ARect, QString(QChar(static_cast<char16_t>(ANum))), clNone,
                       OptionTexteUneLigne | OptionTexteSansEllipse,
                       centre ? taCenter : taLeftJustify);
  ACanvas.GetBrush()->SetStyle(brosse);
  // The face goes back to Arial whatever it was before, so a caller that writes in another face
  // has to set it again.
  police->SetName(QStringLiteral("Arial"));
  police->SetColor(couleur);
  police->SetSize(taille);
  police->SetStyle(style);
}
