// The grid's hosted drawn controls: their registration with the hooks the grid answers, their
// placement in a cell, finding and removing them, the mouse they take, and the notice shown
// after a copy to the clipboard.
#include <algorithm>

#include "controls/listes/QvListBox.h"
#include "controls/outils/OutilsControles.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

// Hosted controls sit in one list of held references, in registration order, and each gets at
// registration the hooks through which it reads the grid's state. A painted cell places its
// control, then draws it on the paint's canvas. A left press stores the captured control, moves
// keep the grid's hovered control up to date, and the release ends the capture with a click or a
// plain mouse-up. Hover and capture are raw pointers beside the list, so removing one control
// clears them before its reference is dropped.
RESOURCESTRING(QvSkinListe_RS_ParametresHint, u"Ouvrir les paramètres");
RESOURCESTRING(QvSkinListe_RS_PopupHint, u"Afficher les options");
// The copy picks among these three in EnvoyerAuPressePapiers: the selection's message first, then
// the whole list's when the level is -1, otherwise the group level's.
RESOURCESTRING(QvSkinListe_RS_ClipboardList, u"La liste a été copiée dans le presse-papiers");
RESOURCESTRING(QvSkinListe_RS_ClipboardCumul, u"Les lignes ont été copiées dans le presse-papiers");
RESOURCESTRING(QvSkinListe_RS_ClipboardCountOk,
               u"La sélection a été copiée dans le presse-papiers");

void TCellButton::OuvrirPopup(const TPoint &APoint) {
  if (TPopupMenu *menu = GetPopupMenu()) menu->Popup(APoint.X, APoint.Y);
}

// Each class is registered after the parent it names. EstDeClasse relies on these links: a search
// for TDrawPictoClass also finds a TCellButton, through TDrawButton.
void EnregistrerClassesControlesCellule() {
  EnregistrerClasse<TDrawControl>("TDrawControl");
  EnregistrerClasse<TDrawPictoClass, TDrawControl>("TDrawPictoClass");
  EnregistrerClasse<TDrawImage, TDrawPictoClass>("TDrawImage");
  EnregistrerClasse<TDrawButton, TDrawPictoClass>("TDrawButton");
  EnregistrerClasse<TCellButton, TDrawButton>("TCellButton");
  EnregistrerClasse<TTransparentZoneClick, TDrawControl>("TTransparentZoneClick");
  EnregistrerClasse<TCellZoneClick, TTransparentZoneClick>("TCellZoneClick");
  EnregistrerClasse<TDrawCBRB, TDrawControl>("TDrawCBRB");
  EnregistrerClasse<TDrawCheckbox, TDrawCBRB>("TDrawCheckbox");
  EnregistrerClasse<TDrawRadioButton, TDrawCBRB>("TDrawRadioButton");
  EnregistrerClasse<TDrawCombobox, TDrawControl>("TDrawCombobox");
  EnregistrerClasse<TCellComboBox, TDrawCombobox>("TCellComboBox");
  EnregistrerClasse<TDrawToggleSwitch, TDrawControl>("TDrawToggleSwitch");
  EnregistrerClasse<TDrawGroupButtons, TDrawControl>("TDrawGroupButtons");
  EnregistrerClasse<TCellGroupedButton, TDrawGroupButtons>("TCellGroupedButton");
  EnregistrerClasse<TDrawZoneRects, TDrawControl>("TDrawZoneRects");
}

namespace {

// Rests on the order of TypeDrawCtrlKind: a value placed at or before dckInnerCellsOverlay counts
// as the grid's own, a later one as the owner's.
bool DeLaGrille(TDrawControl *AControle) {
  return AControle->GetPlacement() <= dckInnerCellsOverlay;
}

// Whether the control's dynamic class is AClasse or descends from it; a class never registered
// matches nothing.
bool EstDeClasse(TDrawControl *AControle, TClass AClasse) {
  if (!AClasse) return false;
  TClass c = ClasseObjet(*AControle);
  return c && c->InheritsFrom(AClasse);
}

}  // namespace

TControlesGrille::TControlesGrille(TVelmoListe &AGrille) : FGrille(AGrille) {}

TControlesGrille::~TControlesGrille() = default;

// AControle must not be null. The hooks capture this object and read the grid's state at each
// call, so a later zoom or colour change needs no new registration, but they must not run once
// this object is gone.
int TControlesGrille::InscrireControle(TDrawControl *AControle) {
  AControle->OnPeutDessiner = [this](TDrawControl *c) {
    if (FGrille.d_->FCanevasExport) return false;
    if (c->GetListe() != &FGrille) return false;
    // The grid's own controls may not paint by themselves during an owner callback or a grid
    // paint; the owner's depend only on its suspension flag.
    if (DeLaGrille(c)) return !FGrille.d_->FDansRappelListe && !FGrille.d_->FEnPeinture;
    return FGrille.d_->FListe && !FGrille.d_->FListe->ControlesSuspendus;
  };
  AControle->OnActif = [this](TDrawControl *c) {
    // The copy raises this flag while it reads the columns' texts and descriptions, so a control
    // consulted then answers that it is not active.
    return c->GetListe() == &FGrille && !FGrille.d_->FLectureInfosCellule;
  };
  AControle->OnInvalider = [this](TDrawControl *c) {
    if (DeLaGrille(c)) {
      if (FGrille.HandleAllocated()) FGrille.RestaurerEcran();
    } else if (FGrille.d_->FListe) {
      FGrille.d_->FListe->Invalidate();
    }
  };
  AControle->OnRatioTaille = [this](TDrawControl *) { return FGrille.d_->FRatioZoomY; };
  AControle->OnPolice = [this](TDrawControl *c, TFont *APolice) {
    // Only the canvas the grid paints with carries its fonts; the control's own canvas gets a
    // copy.
    TCanvas *grille = FGrille.GetCanvasDessin();
    // The lower edge of the last title row, or 0 without title rows. With two title rows it is the
    // bottom of row 1, and a control whose top lies above that edge takes the title font.
    const int basTitres = FGrille.d_->FFixedRows > 0
                              ? FGrille.CellRect(0, FGrille.d_->FFixedRows - 1, false).Bottom
                              : 0;
    const bool titre =
        DeLaGrille(c) && c->GetRect().Top < basTitres && !Supports<IControleSansPoliceTitre>(c);
    if (titre) {
      FGrille.PoliceGrasse();
      if (APolice != grille->GetFont()) APolice->Assign(*grille->GetFont());
      // The colour is set after the copy, since assigning the font would replace it.
      APolice->SetColor(FGrille.d_->FCouleurs.TexteTitre);
    } else {
      FGrille.PoliceNormale();
      if (APolice != grille->GetFont()) APolice->Assign(*grille->GetFont());
      APolice->SetColor(CouleurTexte(true));
    }
  };
  FControles.push_back(ComPtr<TDrawControl>(AControle));
  // The position holds only until a removal: taking out entry 2 of five moves entries 3 and 4 down
  // to 2 and 3.
  return static_cast<int>(FControles.size()) - 1;
}

void TControlesGrille::PositionControle(TDrawControl *AControle, TPoint &APoint) {
  if (!FGrille.d_->FListe) return;
  if (AControle->GetPlacement() == dckFixedBottomCells) {
    APoint.X += FGrille.d_->FListe->OrigineLignesBas.X;
    APoint.Y += FGrille.d_->FListe->OrigineLignesBas.Y;
  } else if (AControle->GetPlacement() == dckFixedRightCells) {
    APoint.X += FGrille.d_->FListe->OrigineColonnesDroite.X;
    APoint.Y += FGrille.d_->FListe->OrigineColonnesDroite.Y;
  }
}

// For example, unscaled with a default row height of 20, the reference is min(22, 20) - 2 = 18, so
// kind 0 gives 16, kind 1 gives 12 and kind 3 gives 8. A kind outside 0 to 3 is brought to the
// nearest end.
int TControlesGrille::TailleControleDefaut(int AMarge) const {
  static constexpr int Marges[] = {1, 3, 4, 5};
  const int marge = Marges[std::clamp(AMarge, 0, 3)];
  const int reference =
      std::min(FGrille.MisALEchelle(22), FGrille.Zoome(FGrille.d_->FDefaultRowHeight)) -
      FGrille.MisALEchelle(2);
  return reference - 2 * FGrille.MisALEchelle(marge);
}

// The grid's own controls are told apart by their overlay setting, the owner's by the bitmap
// canvas they draw on. Those bitmaps may not exist, hence the tests before each comparison. A null
// or unmatched control answers dckInnerCells.
TypeDrawCtrlKind TControlesGrille::SurfaceDeControle(TDrawControl *AControle) {
  if (!AControle) return dckInnerCells;
  if (DeLaGrille(AControle))
    return AControle->GetToujoursAlterne() ? dckInnerCellsOverlay : dckInnerCells;
  if (FGrille.d_->FListe && FGrille.d_->FListe->FBitmapLignesBas &&
      AControle->UtiliseCanvas(FGrille.d_->FListe->FBitmapLignesBas->GetCanvas()))
    return dckFixedBottomCells;
  if (FGrille.d_->FListe && FGrille.d_->FListe->FBitmapColonnesDroite &&
      AControle->UtiliseCanvas(FGrille.d_->FListe->FBitmapColonnesDroite->GetCanvas()))
    return dckFixedRightCells;
  return dckInnerCells;
}

void TControlesGrille::PlacerControleDessine(TDrawControl *AControle, const TRect &ARectCellule,
                                             TRect &ARect, int AAlignVertical, bool AAvecMarge,
                                             int AAlignHorizontal) {
  const int m4 = FGrille.MisALEchelle(4);
  // The caller's margin wins over the control's own, which is half as wide. Unscaled, a 30 pixel
  // control in a 100 pixel cell starting at 0, with the caller's margin of 4, starts at 66 aligned
  // right, 35 centred and 4 aligned left.
  const int mh = AAvecMarge ? m4 : AControle->GetAvecMarge() ? m4 / 2 : 0;
  const int minimum = TailleControleDefaut(3);
  if (AControle->GetLargeur() < minimum) AControle->SetLargeur(minimum);
  if (AControle->GetHauteur() < minimum) AControle->SetHauteur(minimum);
  const int largeurCellule = ARectCellule.Width();
  const int disponible = largeurCellule - 2 * mh;
  int largeur;
  int alignement = AAlignHorizontal;
  if (AControle->GetRemplirCellule()) {
    // Filling forces centring, which leaves the same margin on both sides: 92 pixels in a 100
    // pixel cell start at 4.
    largeur = disponible;
    alignement = 2;
  } else {
    largeur = std::min(disponible, AControle->GetLargeur());
  }
  AControle->SetLargeur(largeur);
  int gauche;
  if (alignement == 1)
    gauche = ARectCellule.Right - largeur - mh;
  else if (alignement == 2)
    gauche = ARectCellule.Left + (largeurCellule - largeur) / 2;
  else
    gauche = ARectCellule.Left + mh;
  const int mv = AControle->GetAvecMarge() ? m4 / 2 : 0;
  // The height is capped by the default row height, not by the cell's, so a control does not grow
  // with a taller row.
  const int hauteur = std::min(TailleControleDefaut(0), AControle->GetHauteur());
  AControle->SetHauteur(hauteur);
  int haut;
  if (AAlignVertical == 1)
    haut = ARectCellule.Bottom - hauteur - mv;
  else if (AAlignVertical == 2)
    haut = ARectCellule.Top + (ARectCellule.Height() - hauteur) / 2;
  else
    haut = ARectCellule.Top + mv;
  ARect = Rect(gauche, haut, gauche + largeur, haut + hauteur);
  AControle->SetVisible(true);
  AControle->SetPosition(ARect.TopLeft());
}

void TControlesGrille::DessinerControleCellule(TDrawControl *AControle, const TRect &ARect,
                                               int AAlignVertical, int AAlignHorizontal) {
  if (!AControle) return;
  TRect place;
  // No margin is asked for here, so only the control's own setting counts. During an export the
  // control is still placed and made visible, but not drawn.
  PlacerControleDessine(AControle, ARect, place, AAlignVertical, false, AAlignHorizontal);
  // While the grid paints, the control's own repaint is held back: it draws here, on the
  // canvas the paint fills, pressed when it is.
  if (FGrille.d_->FCanevasExport) return;
  AControle->AppliquerCouleurFond();
  AControle->Dessiner(AControle->GetAppuye(), AControle->GetTailleRef());
}

// The name must match exactly, case included.
TDrawControl *TControlesGrille::ChercherControleDessine(const QString &AName, TClass AClasse) {
  for (const ComPtr<TDrawControl> &c : FControles)
    if (c->GetNom() == AName && EstDeClasse(c.get(), AClasse)) return c.get();
  return nullptr;
}

// Tests the C++ type rather than the registered class, so it finds a button whether or not its
// class was registered.
TDrawButton *TControlesGrille::ChercherBoutonDessine(const QString &AName) {
  for (const ComPtr<TDrawControl> &c : FControles)
    if (auto *b = dynamic_cast<TDrawButton *>(c.get()); b && b->GetNom() == AName) return b;
  return nullptr;
}

// The pointer is only compared, so an unknown control removes nothing. Erasing may free the
// control: a caller that still needs it must hold its own reference.
void TControlesGrille::SupprimerControleDessine(TDrawControl *AControle) {
  if (FGrille.d_->FControleSurvole == AControle) FGrille.d_->FControleSurvole = nullptr;
  if (FControleCapture == AControle) FControleCapture = nullptr;
  std::erase_if(FControles,
                [AControle](const ComPtr<TDrawControl> &c) { return c.get() == AControle; });
}

// Going backwards, a removal shifts only entries already examined. The bound is tested again
// because one removal may take out more than one entry.
void TControlesGrille::SupprimerControlesDeClasse(TClass AClasse) {
  for (size_t i = FControles.size(); i-- > 0;)
    if (i < FControles.size() && EstDeClasse(FControles[i].get(), AClasse))
      SupprimerControleDessine(FControles[i].get());
}

// Goes through SupprimerControleDessine so that hover and capture are cleared too, which Vider
// does not do.
void TControlesGrille::SupprimerControlesDessines() {
  while (!FControles.empty()) SupprimerControleDessine(FControles.back().get());
}

// Reads the member directly, so that asking does not create the list.
bool TControlesGrille::ListeDeroulanteOuverte() {
  return FListeDeroulante && FListeDeroulante->GetListBox() &&
         FListeDeroulante->GetListBox()->GetVisible();
}

TDrawControl *TControlesGrille::ControleDessineEn(int X, int Y) {
  // The last registered is drawn last, over the others: it answers first.
  for (size_t i = FControles.size(); i-- > 0;) {
    TDrawControl *c = FControles[i].get();
    // The owner's bottom rows and right columns place theirs in their own bitmaps' space.
    if (c->GetListe() == &FGrille && DeLaGrille(c) && c->PointDans(X, Y)) return c;
  }
  return nullptr;
}

bool TControlesGrille::SourisEnfonceeControle(TMouseButton AButton, TShiftState AShift, int X,
                                              int Y) {
  TDrawControl *c = ControleDessineEn(X, Y);
  // A disabled control answers false, which leaves the press to the cells.
  if (!c || !c->GetEnabled()) return false;
  // Only the left button presses a control; another button on it is lost to the cells too.
  if (AButton != mbLeft) return true;
  // A held reference: the press may remove the control.
  ComPtr<TDrawControl> garde(c);
  // Set before the call: if the press removes the control, SupprimerControleDessine finds the
  // capture and clears it.
  FControleCapture = c;
  c->MouseDown(AButton, AShift, X, Y);
  return true;
}

// Example: with A pressed, moving onto B makes A leave and B is not entered; coming back over A
// enters it again.
void TControlesGrille::SourisDeplaceeControle(TShiftState AShift, int X, int Y) {
  TDrawControl *c = ControleDessineEn(X, Y);
  // While a press is held only the pressed control is hot, and only over it.
  if (FControleCapture && c != FControleCapture) c = nullptr;
  if (c != FGrille.d_->FControleSurvole) {
    if (FGrille.d_->FControleSurvole) {
      // The hover is emptied before the control is told, and the reference keeps it alive through
      // both calls even if its handler removes it.
      ComPtr<TDrawControl> ancien(FGrille.d_->FControleSurvole);
      FGrille.d_->FControleSurvole = nullptr;
      ancien->MouseLeave();
      // Drawn again in its normal look.
      ancien->Redessiner();
    }
    FGrille.d_->FControleSurvole = c;
    if (c) c->MouseEnter();
  }
  if (c) {
    ComPtr<TDrawControl> garde(c);
    c->MouseMove(AShift, X, Y);
  }
}

bool TControlesGrille::SourisRelacheeControle(TMouseButton AButton, TShiftState AShift, int X,
                                              int Y) {
  TDrawControl *c = FControleCapture;
  // Cleared before the click, so that its handler already sees no press held and may remove the
  // control, which the reference below keeps alive.
  FControleCapture = nullptr;
  if (!c) return false;
  ComPtr<TDrawControl> garde(c);
  // Released elsewhere, or no longer pressed, the control gets only its mouse-up and no click; the
  // answer is true in both cases because a press was held.
  if (c->GetAppuye() && c->PointDans(X, Y))
    FGrille.d_->ClicControleDessine(c, AShift, X, Y);
  else
    c->MouseUp(AButton, AShift, X, Y);
  return true;
}

// An empty text leaves the clipboard as it was and shows no notice.
void TVelmoListe::CopierDansPressePapiers(const QString &ATexte, const QString &AMessage) {
  if (ATexte.isEmpty()) return;
  Clipboard()->SetAsText(ATexte);
  AfficherNotice(AMessage);
}

void TVelmoListe::AfficherNotice(const QString &AMessage) {
  AfficherToastGrille(0, AMessage);
}

bool TVelmoListe::NoticeAffichee() {
  return d_->ToastGrilleVisible();
}

void TVelmoListe::MasquerNotice() {
  d_->MasquerToastGrille();
}
