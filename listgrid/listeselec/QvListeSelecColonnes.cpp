// The selection list's column: every call of the grid (data, title, creation, group, total and
// overlay cells) becomes the content's questions, and the answer is painted with the grid's own
// cell painters; the check column draws the boxes of the check states. Also what the frame gives
// the drawing: editable cells, title indices, click zones and automatic row heights.
#include <algorithm>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

// The check column's content identifier.
constexpr int32_t ColContenuCoche = -1;

// Unchecked and the two mixed states have their own boxes; every other state, pseudo-checked
// included, gets the green check.
TypeCocheSelec GenreCoche(TypeEtatCoche AEtat, bool AInactif) {
  switch (AEtat) {
    case cEtatDecoche:
      return AInactif ? csCocheVideInactiveAvecCadre : csCocheVideAvecCadre;
    case cEtatMixte:
    case cEtatPseudoMixte:
      return AInactif ? csCocheGriseInactiveAvecCadre : csCocheGriseAvecCadre;
    default:
      return AInactif ? csCocheVerteInactiveAvecCadre : csCocheVerteAvecCadre;
  }
}

// Adapts a content handler to a drawn button's click. The handler is captured by value because the
// button outlives the options it came from, and it is called with a null sender. An empty handler
// gives an empty event rather than a wrapper that would call nothing.
TDrawClickEvent ClicDe(const TNotifyEvent &AOnClick) {
  if (!AOnClick) return nullptr;
  return [AOnClick](TDrawControl *, TShiftState) { AOnClick(nullptr); };
}

// Same adaptation as ClicDe, for the click type of the buttons declared on a title.
TAbstractInfoColonne::TClicBouton ClicTitreDe(const TNotifyEvent &AOnClick) {
  if (!AOnClick) return nullptr;
  return [AOnClick](TDrawControl *, TShiftState) { AOnClick(nullptr); };
}

}  // namespace

// --- What the frame gives the drawing ---------------------------------------------------------

bool TListeSelec::EstCelluleModifiable(int32_t ACol, int32_t ARang) {
  // The frame's own conditions come first: list enabled and not read-only, editing allowed by
  // olsModification or olsBoutonCrayon, column among the editable ones. The content is asked last
  // and can only refuse.
  if (!FContenu || !GetEnabled() || FOptions.Contains(olsLectureSeule)) return false;
  if (!FOptions.Contains(olsModification) && !FOptions.Contains(olsBoutonCrayon)) return false;
  if (std::find(FColonnesEditables.begin(), FColonnesEditables.end(), ACol) ==
      FColonnesEditables.end())
    return false;
  return !FContenu->EstLectureSeule(this, ACol, ARang);
}

// Title rows get negative indices that end at -1, whatever their number. With two title rows, grid
// row 0 gives -2 and row 1 gives -1. A creation row is also a fixed row but not a title, so it is
// taken off the count and gets index 0.
int32_t TListeSelec::GetLigneTitre(int32_t ARow) const {
  const int32_t titres = ListeChoix->GetFixedRows() - (FOptions.Contains(olsAvecCreation) ? 1 : 0);
  return ARow - titres;
}

void TListeSelec::ApresDessinTitre(int32_t ALigneTitre, int32_t ACol, TCanvas *ACanvas,
                                   const TRect &ARect) {
  if (FContenu) FContenu->ApresDessinTitre(this, ALigneTitre, ACol, ACanvas, ARect);
}

// Returns the zone of that name, creating it at need. A remembered zone is reused only if the
// grid's controls still hold the same object under the name; without a class to search by, that
// test is skipped. If creation fails the entry is erased and the result is null, which callers
// must expect.
TTransparentZoneClick *TListeSelec::ZoneClic(const QString &ANom, const QString &AHint) {
  auto it = FZonesClic.find(ANom);
  const TClass classe = ClasseDe<TTransparentZoneClick>();
  if (it != FZonesClic.end() &&
      (!classe || FGrille->Controles().ChercherControleDessine(ANom, classe) == it->second.get())) {
    it->second->SetHint(AHint);
    return it->second.get();
  }
  TTransparentZoneClick *zone =
      FGrille->Controles().CreerZoneClic(ANom, AHint, dckInnerCells, nullptr);
  if (zone)
    FZonesClic[ANom] = ComPtr<TTransparentZoneClick>(zone);
  else
    FZonesClic.erase(ANom);
  return zone;
}

// Finds the height a rank needs by taking the largest demand among its columns, starting from the
// height the content gives. The check column has no part in it. The options are built as they are
// for painting, so that text is measured at the width it will be drawn in.
void TListeSelec::AjusterHauteurLigne(int32_t ARang, bool AMasquer) {
  if (!FContenu || ARang < 0 || ARang >= FNbLignes) return;
  const bool lot = ListeChoix->BeginUpdate();
  int32_t h = FContenu->GetHauteurLigne(this, ARang);
  int32_t extra = 0;
  for (TAbstractInfoColonne *x : FGrille->GetColonnesParCreation()->Items()) {
    auto *colonne = dynamic_cast<TInfoColonneListeSelec *>(x);
    if (!colonne || colonne->GetIdentifiant() == ColContenuCoche) continue;
    const int32_t id = colonne->GetIdentifiant();
    TypeOptionsAffichageCellule options =
        TypeOptionsAffichageCellule::Create(FGrille, ARang, false);
    uint32_t numero = 0;
    TypeInfoCumul cumul;
    bool specialiser = false;
    // For a rank that heads a group, the column's own group settings tell whether its drawing
    // spans the whole line, which changes the width available to the text. GetNumeroCumul comes
    // first because it supplies the number the next call needs.
    if (FGrille->GetInterfaceurListe() && FContenu->GetNumeroCumul(ARang, numero) &&
        colonne->CompleterInfosCumul(numero, cumul, specialiser) &&
        (cumul.DessinCumul == dcLigne || cumul.DessinCumul == dcLigneCustom))
      options.FusionLigneEntiere = true;
    FContenu->GetOptionsAffichage(this, id, ARang, options);
    const int32_t largeur = colonne->LargeurFusionnee(options);
    int32_t fusionnee = 0;
    int32_t fusionneeExtra = 0;
    if (options.AvecFusionVerticale()) {
      const auto [premier, dernier] = options.RowsViewAFusionner;
      // The ranks a merge covers take their height from its first rank.
      if (ARang > premier && ARang <= dernier) continue;
      if (ARang == premier && premier < dernier) {
        // The first rank of a merge needs only what the other ranks do not already provide. With
        // three ranks of 20, fusionnee is 60 and fusionneeExtra 40. A text of 80 gives h = 80 and
        // a row of 80 - 40 = 40, and 40 + 20 + 20 holds the text.
        for (int32_t r = premier; r <= dernier; ++r)
          fusionnee += FContenu->GetHauteurLigne(this, r);
        fusionneeExtra = fusionnee - FContenu->GetHauteurLigne(this, ARang);
      }
    }
    if (!options.AppliquerHauteurLigneDefaut) {
      const QString texte = FContenu->GetTexteCellule(this, id, ARang);
      // Kept at 1 or more, so that a left margin wider than the column does not ask for a measure
      // in a zero or negative width.
      const int32_t w = std::max(1, largeur - options.MargeGauche);
      const int32_t texteH = options.FAfficherEnHtml
                                 ? FGrille->Peintre().HauteurHtmlMesuree(w, texte)
                                 : FGrille->Peintre().HauteurTexte(w, texte);
      h = std::max({h, texteH, fusionnee});
    }
    extra = std::max(extra, fusionneeExtra);
  }
  const int ligne = GetLigneGrille(ARang);
  // The row is touched only if its height really changes. With AMasquer the list is hidden at that
  // moment and stays so: the caller has to show it again, as AjusterHauteursLignes does.
  if (FGrille->HauteurLigne(ligne) != h - extra) {
    if (AMasquer) ListeChoix->SetVisible(false);
    ListeChoix->SetRowHeight(ligne, h - extra);
  }
  // EndUpdate answers only a BeginUpdate that returned true, so the two stay paired.
  if (lot) ListeChoix->EndUpdate();
}

void TListeSelec::AjusterHauteursLignes() {
  // Each rank may hide the list when its height changes, so it is shown again once, after the last
  // one. Focus is requested afterwards because a hidden control cannot hold it.
  for (int32_t r = 0; r < FNbLignes; ++r) AjusterHauteurLigne(r, true);
  ListeChoix->SetVisible(true);
  if (ListeChoix->CanFocus()) ListeChoix->SetFocus();
}

// --- Column -----------------------------------------------------------------------------------

TInfoColonneListeSelec::TInfoColonneListeSelec(TListeSelec *AListeSelec, const QString &ANom,
                                               int32_t AColContenu, int32_t ALargeur,
                                               const QString &ADefaultHintCelluleTitre,
                                               bool AEditable)
    : TInfoColonne(ANom, ALargeur, ADefaultHintCelluleTitre),
      FListeSelec(AListeSelec),
      FColContenu(AColContenu) {
  SetEditable(AEditable);
}

// Fixed rows come before rank 0: with two of them, grid row 5 is rank 3 and the fixed rows have
// negative ranks.
int32_t TInfoColonneListeSelec::Rang(int ARow) const {
  return ARow - KaldaStringList->GetFixedRows();
}

// Widens a cell's rectangle to the merge it belongs to. A whole-line merge and a merge of listed
// columns exclude each other; a vertical merge can be added to either. For a horizontal merge
// AIdentifiant becomes that of the leftmost column, so whichever column is being painted, the same
// content is asked for and drawn in the same place.
TRect TInfoColonneListeSelec::RectangleFusionne(const TRect &ARect, int32_t ARang,
                                                const TypeOptionsAffichageCellule &AOptions,
                                                int32_t &AIdentifiant, bool ALignesBas) {
  TVelmoListe *g = KaldaStringList;
  TRect r = ARect;
  const int32_t colonne = FListeSelec->GetColonneGrille(FColContenu);
  // Bottom rows shift both edges of a horizontal merge one pixel to the right.
  const int decalage = ALignesBas ? 1 : 0;
  const int ligne = FListeSelec->GetLigneGrille(ARang);
  if (AOptions.FusionLigneEntiere) {
    // A whole-line merge starts after the check column when there is one, so the boxes stay
    // visible.
    const int premiere = FListeSelec->GetOptions().Contains(olsAvecCoches) ? 1 : 0;
    r.Left = g->CellRect(premiere, ligne, false).Left + decalage;
    r.Right = g->CellRect(g->GetColCount() - 1, ligne, false).Right + decalage;
    AIdentifiant = FListeSelec->GetIdentifiantColonne(premiere);
  } else if (int premiere = 0, derniere = 0;
             Parcours(AOptions.ColsContenuAFusionner, premiere, derniere)) {
    r.Left = g->CellRect(premiere, ligne, false).Left + decalage;
    r.Right = g->CellRect(derniere, ligne, false).Right + decalage;
    AIdentifiant = FListeSelec->GetIdentifiantColonne(premiere);
  }
  if (AOptions.AvecFusionVerticale() && colonne >= 0) {
    const auto [premier, dernier] = AOptions.RowsViewAFusionner;
    const TRect haut = g->CellRect(colonne, FListeSelec->GetLigneGrille(premier), false);
    const TRect bas = g->CellRect(colonne, FListeSelec->GetLigneGrille(dernier), false);
    const int hauteur = bas.Bottom - haut.Top;
    // The rectangle follows the rows on screen: the first rank's top may be scrolled away.
    r.Top = ARect.Top - (g->CellRect(colonne, ligne, false).Top - haut.Top);
    r.Bottom = r.Top + hauteur;
  }
  return r;
}

// Finds the run of neighbouring columns that holds this one. The listed identifiers become grid
// positions, those not in the grid are dropped, and the sorted rest is cut wherever a position is
// missing. With positions 2, 3 and 5, column 3 gets 2 to 3, column 5 gets 5 to 5, and column 4
// gets false with the outputs untouched.
bool TInfoColonneListeSelec::Parcours(const std::vector<int32_t> &AIdentifiants, int &APremiere,
                                      int &ADerniere) const {
  const int32_t colonne = FListeSelec->GetColonneGrille(FColContenu);
  // A column that is not in the grid cannot belong to a run.
  if (colonne < 0) return false;
  std::vector<int> colonnes;
  for (int32_t id : AIdentifiants) {
    const int c = FListeSelec->GetColonneGrille(id);
    if (c >= 0) colonnes.push_back(c);
  }
  std::sort(colonnes.begin(), colonnes.end());
  for (size_t i = 0; i < colonnes.size();) {
    size_t j = i;
    while (j + 1 < colonnes.size() && colonnes[j + 1] == colonnes[j] + 1) ++j;
    if (colonne >= colonnes[i] && colonne <= colonnes[j]) {
      APremiere = colonnes[i];
      ADerniere = colonnes[j];
      return true;
    }
    // The next run starts just after the end of this one, so each position is visited once.
    i = j + 1;
  }
  return false;
}

// The width RectangleFusionne would give, summed from column widths instead of cell rectangles, so
// it can be used for measuring when nothing is being painted. The two must treat merges alike, or
// text would wrap differently from the way it was measured.
int32_t TInfoColonneListeSelec::LargeurFusionnee(const TypeOptionsAffichageCellule &AOptions) {
  TVelmoListe *g = KaldaStringList;
  const int32_t colonne = FListeSelec->GetColonneGrille(FColContenu);
  const int premiere = FListeSelec->GetOptions().Contains(olsAvecCoches) ? 1 : 0;
  if (AOptions.FusionLigneEntiere) {
    int32_t l = 0;
    for (int c = premiere; c < g->GetColCount(); ++c) l += g->LargeurColonne(c);
    return l;
  }
  if (int premiere = 0, derniere = 0;
      Parcours(AOptions.ColsContenuAFusionner, premiere, derniere)) {
    int32_t l = 0;
    for (int c = premiere; c <= derniere; ++c) l += g->LargeurColonne(c);
    return l;
  }
  // A column absent from the grid has no width there, so its own Largeur stands in.
  return colonne >= 0 ? g->LargeurColonne(colonne) : Largeur;
}

// Gives an image or a glyph its hint zone. The name is made of column and row, for example "2 5",
// so painting the same cell again finds and moves the same zone instead of adding one. Without a
// hint, or during an export, no zone is placed.
void TInfoColonneListeSelec::PlacerZoneClic(int ACol, int32_t ALigne, const QString &AHint,
                                            const TRect &ARect) {
  if (AHint.isEmpty() || KaldaStringList->EnExport()) return;
  TTransparentZoneClick *zone =
      FListeSelec->ZoneClic(QStringLiteral("%1 %2").arg(ACol).arg(ALigne), AHint);
  if (!zone) return;
  zone->SetVisible(true);
  zone->SetRect(ARect);
}

// Places the buttons of a cell or a title and takes their room out of ARect, so the text that
// follows gets what is left. Buttons are handled in list order, each in the space left by the
// previous ones. Action, parameter and popup kinds are only declared through the title button
// calls and take nothing from ARect here.
void TInfoColonneListeSelec::PlacerBoutons(const TypeListe<TypeBoutonCellule> &ABoutons,
                                           TRect &ARect) {
  TVelmoListe *g = KaldaStringList;
  for (const TypeBoutonCellule &b : ABoutons) {
    if (b.GenreBouton == GB_Action) {
      DeclarerBtnTitreAction(b.InfoChar, b.Hint, b.Nom, ClicTitreDe(b.OnClick), nullptr);
      continue;
    }
    if (b.GenreBouton == GB_Parametre) {
      DeclarerBtnTitreParametre(b.Hint, ClicTitreDe(b.OnClick), nullptr);
      continue;
    }
    if (b.GenreBouton == GB_Popup) {
      DeclarerBtnTitrePopup(b.PopupMenu, b.Hint, ClicTitreDe(b.OnClick), nullptr);
      continue;
    }
    // A button is looked up by name before being created, so repainting moves the existing one.
    // Names must therefore differ between cells that each want their own button. An export creates
    // none.
    TDrawButton *bouton = g->Controles().ChercherBoutonDessine(b.Nom);
    if (!bouton && !g->EnExport()) {
      // The first of the three forms that applies is used: a glyph code, then the three dots, then
      // the image.
      if (b.Glyvon != 0)
        bouton = g->Controles().CreerBoutonCode(b.Nom, b.Glyvon, dckInnerCells, 0, 0,
                                                ClicDe(b.OnClick), b.Hint);
      else if (b.Btn3Pts)
        bouton = g->Controles().CreerBoutonPoints(b.Nom, b.Hint, dckInnerCells, ClicDe(b.OnClick));
      else
        bouton = g->Controles().CreerBoutonImage(b.Nom, b.Image5Etats, dckInnerCells,
                                                 ClicDe(b.OnClick), b.Hint);
    }
    if (!bouton) continue;
    const int largeur = bouton->GetLargeur();
    const int hauteur = bouton->GetHauteur();
    // A button that would leave no room is not placed, and the rectangle keeps its width for the
    // text.
    if (largeur >= ARect.Width()) continue;
    const int haut = ARect.Top + (ARect.Height() - hauteur) / 2;
    const int ecart = g->MisALEchelle(2);
    int gauche = ARect.Left;
    // With a rectangle from 0 to 100, a button 16 wide and a gap of 2: on the left it takes 2 to
    // 18 and the text starts at 18; on the right it takes 82 to 98 and the text ends at 82; in the
    // centre it takes 42 to 58 and the text keeps the side its position names.
    switch (b.Pos) {
      case ptpLeftPicCenterTxt:
        gauche = ARect.Left + ecart;
        ARect.Left = gauche + largeur;
        break;
      case ptpRightPicCenterTxt:
        gauche = ARect.Right - largeur - ecart;
        ARect.Right = gauche;
        break;
      case ptpCenterPicLeftTxt:
        gauche = ARect.Left + (ARect.Width() - largeur) / 2;
        ARect.Right = gauche;
        break;
      case ptpCenterPicRightTxt:
        gauche = ARect.Left + (ARect.Width() - largeur) / 2;
        ARect.Left = gauche + largeur;
        break;
    }
    bouton->SetRect(Rect(gauche, haut, gauche + largeur, haut + hauteur));
    bouton->SetVisible(true);
  }
}

// Gathers what the content answers for a cell, so that data cells and groups ask in the same way.
// AIdentifiant may be that of a merge's first column rather than this one. The options must
// already have been filled by the content, since they decide what is asked.
TInfoColonneListeSelec::TReponsesCellule TInfoColonneListeSelec::DemanderCellule(
    int32_t AIdentifiant, int32_t ARang, const TypeOptionsAffichageCellule &AOptions,
    const TypeOptionsAffichageImageCellule &AOptionsImage) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TReponsesCellule r;
  // Text that the image options reserve for export is left empty on screen.
  if (!AOptionsImage.TextePourExportCSVUniquement || KaldaStringList->EnExport())
    r.Texte = contenu->GetTexteCellule(FListeSelec, AIdentifiant, ARang);
  // The HTML document is requested only with olsLiensHtml; without it PeindreCellule draws the
  // HTML from the text.
  if (AOptions.FAfficherEnHtml && FListeSelec->GetOptions().Contains(olsLiensHtml))
    r.Document = contenu->GetDocumentHtml(FListeSelec, AIdentifiant, ARang);
  contenu->GetCaractereCellule(FListeSelec, AIdentifiant, ARang, r.OptionsCaractere, r.Caractere);
  return r;
}

// The painting shared by data cells, groups and totals. Background, glyph and plain text come
// first, then HTML. ARect is a copy, so narrowing it around a glyph does not reach the caller.
void TInfoColonneListeSelec::PeindreCellule(TRect ARect, int ACol, int32_t ALigneZone,
                                            TypeOptionsAffichageCellule &AOptions,
                                            const TReponsesCellule &AReponses, TBitmap *AImage,
                                            const TypeOptionsAffichageImageCellule &AOptionsImage) {
  const TypeInfoChar &caractere = AReponses.Caractere;
  const TypeOptionsAffichageImageCellule &optionsCaractere = AReponses.OptionsCaractere;
  TVelmoListe *g = KaldaStringList;
  TCanvas *canvas = g->GetCanvasDessin();
  TListEdTDrawState etat = AOptions.GetState();
  TRect sortie;
  // An export takes the text in place of the image.
  if (AImage && g->EnExport()) {
    g->ExporterTexte(ARect, sortie, clWhite, AOptions.FontColor, AOptions.FontStyles,
                     AReponses.Texte, 0);
    return;
  }
  const bool html = AOptions.FAfficherEnHtml;
  if (!html || AOptions.FConserverFondCelluleHtml) {
    // When HTML keeps the cell's background, the usual painter is run with a blank text just to
    // draw that background, and the HTML is laid over it transparently further down.
    const QString texte = html ? QStringLiteral(" ") : AReponses.Texte;
    // To keep the cell's own font colour on a selected row, the selection background is filled
    // first. The text is then drawn without the selected state and with a clear brush, so that it
    // neither changes colour nor covers that background.
    if (AOptions.FEstSelectionne && AOptions.FontColorMemeSurSelection) {
      g->Peintre().FillStdCell(ARect, etat);
      AOptions.BrushStyle = bsClear;
      etat.Exclude(gdSelected);
    }
    bool rienDautre = false;
    // A glyph on the left or right narrows the rectangle so that the text starts beside it. One
    // aligned otherwise takes the whole cell, and rienDautre then suppresses the text.
    if (caractere.Initialized()) {
      g->Peintre().FillStdCell(ARect, etat);
      canvas->GetBrush()->SetStyle(bsClear);
      canvas->GetBrush()->SetColor(g->CouleurFondCellule(etat));
      TRect icone;
      TRect zone = ARect;
      zone.Inflate(-1, -1);
      g->Peintre().DrawGlyvonType(zone, caractere, icone, clNone, optionsCaractere.VAlign,
                                  optionsCaractere.HAlign, etat);
      PlacerZoneClic(ACol, ALigneZone, optionsCaractere.Hint, icone);
      if (optionsCaractere.HAlign == taLeftJustify)
        ARect.Left = std::max(ARect.Left, icone.Right);
      else if (optionsCaractere.HAlign == taRightJustify)
        ARect.Right = std::min(ARect.Right, icone.Left);
      else
        rienDautre = true;
    }
    if (!rienDautre) {
      if (AOptions.GetFixedCell()) {
        g->Peintre().DrawFixedCell(ARect, texte, sortie, AOptions.DecalageDroiteTexte,
                                   AOptions.VAlign, AOptions.BrushStyle, AOptions.FontColor,
                                   AOptions.FontStyles, AOptions.HAlign, etat);
      } else {
        TPeintreCellules::TRectsImageTexte rects;
        // A cell with no level set is drawn as level 1.
        const int niveau = std::max(1, AOptions.InfosCumul.FLevel);
        const int niveauMax = AOptions.InfosCumul.FLevelMax;
        // The content chooses the kind of cell. Within a kind, having an image and, for totals and
        // groups, being editable select the painter.
        switch (AOptions.FTypeCellule) {
          case caa_Standard:
            if (AImage) {
              g->Peintre().DrawPicCell(ARect, AImage, rects, AOptions.BrushStyle,
                                       AOptions.FontColor, AOptions.FontStyles, AOptions.HAlign,
                                       texte, AOptionsImage.VAlign, AOptionsImage.HAlign, etat);
              PlacerZoneClic(ACol, ALigneZone, AOptionsImage.Hint, rects.Image);
            } else {
              g->Peintre().DrawStdCell(ARect, texte, sortie, AOptions.DecalageDroiteTexte,
                                       AOptions.VAlign, AOptions.BrushStyle, AOptions.FontColor,
                                       AOptions.FontStyles, AOptions.HAlign, etat);
            }
            break;
          case caa_Shade:
            if (AImage)
              g->Peintre().DrawPicShadeCell(ARect, AImage, rects, texte, AOptionsImage.VAlign,
                                            AOptionsImage.HAlign, AOptions.HAlign, etat);
            else
              g->Peintre().DrawShadeCell(ARect, texte, sortie, -1, AOptions.FontStyles,
                                         AOptions.HAlign, etat);
            break;
          case caa_Total:
            // A total with an image uses the ordinary picture painter, so the total style and the
            // editable look apply only without one.
            if (AImage)
              g->Peintre().DrawPicCell(ARect, AImage, rects, AOptions.BrushStyle,
                                       AOptions.FontColor, AOptions.FontStyles, AOptions.HAlign,
                                       texte, AOptionsImage.VAlign, AOptionsImage.HAlign, etat);
            else if (AOptions.EstEditable)
              g->Peintre().DrawEditableTotalCell(ARect, texte, sortie, AOptions.FontColor,
                                                 AOptions.FontStyles, AOptions.FTotalStyle,
                                                 AOptions.HAlign, etat);
            else
              g->Peintre().DrawTotalCell(ARect, texte, sortie, AOptions.VAlign, AOptions.FontColor,
                                         AOptions.FontStyles, AOptions.FTotalStyle, AOptions.HAlign,
                                         etat);
            break;
          case caa_Deactivated:
            g->Peintre().DrawDeactivatedCell(ARect);
            break;
          case caa_Couleur: {
            // The background is drawn in every case, the colour swatch only on screen. The swatch
            // is inset by a scaled margin so that the cell's background stays visible around it.
            g->Peintre().FillStdCell(ARect, etat);
            if (g->EnExport()) break;
            const int retrait = g->MisALEchelle(2);
            TRect pastille = ARect;
            pastille.Inflate(-retrait, -retrait);
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(AOptions.FCouleur);
            canvas->GetPen()->SetColor(clBlack);
            canvas->GetPen()->SetStyle(psSolid);
            canvas->Rectangle(pastille);
            break;
          }
          case caa_Cumul:
            if (AImage && AOptions.EstEditable)
              g->Peintre().DrawPicEditableCumul(ARect, AImage, rects, texte, AOptionsImage.VAlign,
                                                AOptionsImage.HAlign, AOptions.HAlign, niveauMax,
                                                niveau, etat);
            else if (AImage)
              g->Peintre().DrawPicCumul(ARect, AImage, rects, texte, AOptionsImage.VAlign,
                                        AOptionsImage.HAlign, AOptions.HAlign, AOptions.FontColor,
                                        niveauMax, niveau, etat);
            else if (AOptions.EstEditable)
              g->Peintre().DrawEditableCumul(ARect, texte, sortie, AOptions.FontStyles, niveauMax,
                                             niveau, AOptions.HAlign, etat);
            else
              g->Peintre().DrawStdCumul(ARect, texte, sortie, AOptions.FontColor,
                                        AOptions.FontStyles, AOptions.HAlign, niveauMax, niveau,
                                        etat);
            break;
        }
      }
    }
  }
  // Comes last because it may lie over the background drawn above. A document is preferred to the
  // text when the content supplied one.
  if (html) {
    const bool transparent = AOptions.FConserverFondCelluleHtml;
    if (AReponses.Document)
      g->Peintre().DrawStdHTMLCache(ARect, AReponses.Document, sortie, transparent, nullptr, etat);
    else
      g->Peintre().DrawStdHTML(ARect, AReponses.Texte, sortie, transparent, etat);
  }
}

// Draws the box of a rank, or of the title when ATitre is set with a negative rank. The state is
// the effective one, so the user's deviations show at once without a reload.
void TInfoColonneListeSelec::DessinerCoche(int32_t ARang, TRect ARect, TListEdTDrawState AState,
                                           bool ATitre) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || FListeSelec->EstRangCreation(ARang)) return;
  const TypeEtatCoche etat = FListeSelec->GetEtatCocheEffectif(ARang);
  // Filled before the tests below, so a rank without a box still gets its background.
  g->Peintre().FillStdCell(ARect, AState);
  // The content may draw the box itself; the standard one follows only if
  // DessinerCochePersonnalisee returns true.
  if (!contenu->AvecCoche(ARang) ||
      !contenu->DessinerCochePersonnalisee(FListeSelec, ARang, ARect, etat, g->GetCanvasDessin()))
    return;
  // The small box is for ordinary ranks. The content's options are requested only when the cheaper
  // tests leave the question open, and a rank they describe as a group gets the full size.
  bool petit = !ATitre && ARang >= 0 && !contenu->CocheParColonneSeule(FListeSelec, ARang) &&
               !contenu->CocheGrandFormat(ARang);
  if (petit) {
    TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(g, ARang, false);
    contenu->GetOptionsAffichage(FListeSelec, FColContenu, ARang, options);
    petit = options.FTypeCellule != caa_Cumul;
  }
  // The box looks inactive for the same kinds of reasons that block a change: list disabled, list
  // read-only, or a box the content does not let the user edit.
  const bool inactif = !FListeSelec->GetEnabled() ||
                       FListeSelec->GetOptions().Contains(olsLectureSeule) ||
                       !contenu->CocheEditable(ARang);
  TRect sortie;
  if (ATitre)
    g->Peintre().DrawStdCocheTitle(ARect, GenreCoche(etat, inactif), sortie);
  else
    g->Peintre().DrawStdCoche(ARect, GenreCoche(etat, inactif), sortie, petit);
}

void TInfoColonneListeSelec::DessinerCellule(int ACol, int ARow, TRect &ARect,
                                             TListEdTDrawState AState) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g) return;
  const int32_t rang = Rang(ARow);
  const TypeOptionsListeSelec &ols = FListeSelec->GetOptions();
  TypeOptionsAffichageCellule options =
      TypeOptionsAffichageCellule::Create(g, rang, AState.Contains(gdFixed));
  // Set before the content fills the options, so that it can still choose another alignment for a
  // cell.
  if (ols.Contains(olsCentrerCellules)) options.HAlign = taCenter;
  if (FColContenu == ColContenuCoche) {
    DessinerCoche(rang, ARect, AState, false);
    return;
  }
  options.FEstSelectionne = AState.Contains(gdSelected) && !ols.Contains(olsSansSelectionLigne);
  int32_t id = FColContenu;
  bool afficher = true;
  // The creation rank has no data behind it, so the content is not asked for display options or
  // merges and the defaults apply.
  if (!FListeSelec->EstRangCreation(rang)) {
    options.EstEditable =
        !AState.Contains(gdNotEditable) && FListeSelec->EstCelluleModifiable(id, rang);
    afficher = contenu->GetOptionsAffichage(FListeSelec, id, rang, options);
    // A vertical merge is painted by its first rank; the ones it covers leave it showing.
    if (options.AvecFusionVerticale() && rang != options.RowsViewAFusionner.first) return;
    // From here on id may name the first column of the merge, and ARect, which belongs to the
    // caller, covers the whole merged area.
    ARect = RectangleFusionne(ARect, rang, options, id);
  }
  TypeOptionsAffichageImageCellule optionsImage;
  TBitmap *image = contenu->GetImageCellule(FListeSelec, id, rang, optionsImage);
  // With nothing to show and no image, nothing is painted, but the content still gets its call
  // after the drawing.
  if (!afficher && !image) {
    contenu->ApresDessinCellule(FListeSelec, id, rang, options, g->GetCanvasDessin(), ARect);
    return;
  }
  const TReponsesCellule reponses = DemanderCellule(id, rang, options, optionsImage);
  const TListEdTDrawState etat = options.GetState();
  // The background goes first, since filling it after the buttons were placed would use a
  // rectangle already reduced by them.
  if (!options.FBoutonsCellule.IsEmpty()) {
    g->Peintre().FillStdCell(ARect, etat);
    PlacerBoutons(options.FBoutonsCellule, ARect);
  }
  TRect interieur = ARect;
  // The whole cell is filled before the inner rectangle is narrowed, or the indented strip and the
  // margins would be left unpainted. The indentation is measured as the right edge of a group
  // arrow at that level, which lines the text up with group headings.
  if (options.Indentation > 0 || options.MargeGauche > 0 || options.MargeDroite > 0) {
    g->Peintre().FillStdCell(ARect, etat);
    int retrait = 0;
    if (options.Indentation > 0)
      retrait = g->Peintre().DroiteFleche(
          TypeInfoCumul::CreateLevel(false, options.Indentation, options.Indentation + 1, dcLigne));
    interieur.Left = ARect.Left + retrait + options.MargeGauche;
    interieur.Right = ARect.Right - options.MargeDroite;
  }
  if (image) {
    // The image gets a small gap on its left, and that strip is filled here because the painter
    // below starts after it.
    if (optionsImage.HAlign == taLeftJustify) {
      const int ecart = g->MisALEchelle(2);
      g->Peintre().FillStdCell(
          Rect(interieur.Left, interieur.Top, interieur.Left + ecart, interieur.Bottom), etat);
      interieur.Left += ecart;
    }
    // Extra width for the image, on top of the text: a 16-pixel image at normal scale gives 16 + 8
    // = 24.
    FMargeLargeurMaxCol = image->GetWidth() + g->MisALEchelle(8);
  }
  PeindreCellule(interieur, ACol, ARow, options, reponses, image, optionsImage);
  // Receives the cell without the button area but with indentation and margins, not the inner
  // rectangle used for the text.
  contenu->ApresDessinCellule(FListeSelec, id, rang, options, g->GetCanvasDessin(), ARect);
}

// Paints a group row with the same questions and the same painter as a data cell. The group number
// is first turned into a rank, since the content answers by rank. Unlike DessinerCellule it knows
// the full line rectangle and can start the drawing at its left edge.
void TInfoColonneListeSelec::DessinerCumulPersonnalise(uint32_t ANumero, const TRect &ACellRect,
                                                       const TRect &ALineRect,
                                                       TListEdTDrawState AState,
                                                       const TypeInfoCumul &AInfosCumul) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g) return;
  int32_t rang = 0;
  contenu->GetRangCumul(ANumero, rang);
  if (FColContenu == ColContenuCoche) {
    DessinerCoche(rang, ACellRect, AState, false);
    return;
  }
  const TypeOptionsListeSelec &ols = FListeSelec->GetOptions();
  TypeOptionsAffichageCellule options =
      TypeOptionsAffichageCellule::Create(g, rang, AState.Contains(gdFixed));
  // Group colours are set before the content fills the options, so that it can override them. The
  // level is raised to at least 1.
  if (AInfosCumul.AvecCouleurs) options.InitCumul(std::max(AInfosCumul.FLevel, 1), false);
  if (ols.Contains(olsCentrerCellules)) options.HAlign = taCenter;
  options.FEstSelectionne = AState.Contains(gdSelected) && !ols.Contains(olsSansSelectionLigne);
  options.InfosCumul = AInfosCumul;
  int32_t id = FColContenu;
  options.EstEditable =
      !AState.Contains(gdNotEditable) && FListeSelec->EstCelluleModifiable(id, rang);
  const bool afficher = contenu->GetOptionsAffichage(FListeSelec, id, rang, options);
  TRect rect = RectangleFusionne(ACellRect, rang, options, id);
  const int32_t colonne = FListeSelec->GetColonneGrille(FColContenu);
  const int premiere = ols.Contains(olsAvecCoches) ? 1 : 0;
  const int32_t idPremiere = FListeSelec->GetIdentifiantColonne(premiere);
  const auto &fusion = options.ColsContenuAFusionner;
  const bool fusionDesDeux = std::find(fusion.begin(), fusion.end(), FColContenu) != fusion.end() &&
                             std::find(fusion.begin(), fusion.end(), idPremiere) != fusion.end();
  // The drawing starts at the line's left edge when this column carries the group: the merge holds
  // both this column and the first data column, the group is a custom line, this is the first data
  // column and no other is designated, or it is the designated one.
  if (fusionDesDeux || AInfosCumul.DessinCumul == dcLigneCustom ||
      (AInfosCumul.CustomColIndex < 0 && colonne == premiere) ||
      AInfosCumul.CustomColIndex == colonne)
    rect.Left = ALineRect.Left;
  rect.Right -= options.MargeDroite;
  TypeOptionsAffichageImageCellule optionsImage;
  TBitmap *image = contenu->GetImageCellule(FListeSelec, id, rang, optionsImage);
  if (afficher || image) {
    const TReponsesCellule reponses = DemanderCellule(id, rang, options, optionsImage);
    if (!options.FBoutonsCellule.IsEmpty()) {
      g->Peintre().FillStdCell(rect, options.GetState());
      PlacerBoutons(options.FBoutonsCellule, rect);
    }
    PeindreCellule(rect, colonne, rang, options, reponses, image, optionsImage);
  }
  contenu->ApresDessinCellule(FListeSelec, id, rang, options, g->GetCanvasDessin(), rect);
}

// Completes the grid's description of a group for this column. The kind of drawing is settled
// first, then the content's options may change it, and the text is supplied only for the kinds not
// marked as custom. AjusterHauteurLigne also calls it, just to learn whether the group spans the
// line.
bool TInfoColonneListeSelec::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul &AInfosCumul,
                                                 bool &ASpecialiserCell) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g) return true;
  int32_t rang = 0;
  contenu->GetRangCumul(ANumero, rang);
  const TypeOptionsListeSelec &ols = FListeSelec->GetOptions();
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(g, rang, false);
  if (AInfosCumul.FLevel > 0) options.InitCumul(AInfosCumul.FLevel, false);
  options.InfosCumul = AInfosCumul;
  if (ols.Contains(olsCentrerCellules)) options.HAlign = taCenter;
  // Column 0 holds the boxes, so the group is attached to column 1, and the line and cell kinds
  // become their custom versions.
  if (ols.Contains(olsAvecCoches)) {
    // The group's own drawing starts after the check column.
    if (AInfosCumul.DessinCumul == dcLigne) AInfosCumul.DessinCumul = dcLigneCustom;
    if (AInfosCumul.DessinCumul == dcCellule) AInfosCumul.DessinCumul = dcCustom;
    AInfosCumul.CustomColIndex = 1;
    options.InfosCumul = AInfosCumul;
  }
  // The check column has no text of its own; it only reports itself as editable.
  if (FColContenu == ColContenuCoche) {
    AInfosCumul.OptionsCumul.Include(ocEditable);
    return true;
  }
  options.EstEditable = FListeSelec->EstCelluleModifiable(FColContenu, rang);
  if (options.InfosCumul.NumeroArticle == 0) options.InfosCumul.NumeroArticle = ANumero;
  contenu->GetOptionsAffichage(FListeSelec, FColContenu, rang, options);
  // The content may have changed the group information inside the options, so it is copied back
  // before the adjustments that follow.
  AInfosCumul = options.InfosCumul;
  if (options.EstEditable) AInfosCumul.OptionsCumul.Include(ocEditable);
  // A line drawing that the content does not merge over the whole line becomes a custom one, which
  // also makes the method return before the text is set.
  if (AInfosCumul.DessinCumul == dcLigne && !options.FusionLigneEntiere)
    AInfosCumul.DessinCumul = dcLigneCustom;
  ASpecialiserCell = options.SpecialiserCell.Initialized();
  TypeOptionsAffichageImageCellule optionsImage;
  // The image itself is not needed, but its options tell DemanderCellule whether the text is
  // reserved for export.
  contenu->GetImageCellule(FListeSelec, FColContenu, rang, optionsImage);
  const TReponsesCellule reponses = DemanderCellule(FColContenu, rang, options, optionsImage);
  const QString &texte = reponses.Texte;
  if (AInfosCumul.DessinCumul == dcLigneCustom || AInfosCumul.DessinCumul == dcCustom) return true;
  AInfosCumul.Texte = texte;
  TypeInfosCell &cellule = options.SpecialiserCell;
  // A glyph takes precedence over the text. Plain text needs a specialised cell only if it is not
  // left-aligned and has no right margin; HTML without a kept background needs one in each case.
  if (reponses.Caractere.Initialized()) {
    cellule = TypeInfosCell::CreateGlyvonInfos(reponses.Caractere, reponses.OptionsCaractere.HAlign,
                                               reponses.OptionsCaractere.VAlign, QString(),
                                               taLeftJustify);
    ASpecialiserCell = true;
  } else if (!options.FAfficherEnHtml || options.FConserverFondCelluleHtml) {
    if (options.HAlign != taLeftJustify && options.MargeDroite == 0) {
      cellule = TypeInfosCell::CreateStd(texte, options.HAlign, QString());
      ASpecialiserCell = true;
    }
  } else {
    cellule = reponses.Document ? TypeInfosCell::CreateHtmlCache(reponses.Document)
                                : TypeInfosCell::CreateHtmlStd(texte);
    ASpecialiserCell = true;
  }
  if (ASpecialiserCell) cellule.FFontStyle = options.FontStyles;
  return true;
}

// The overlay is left entirely to the content, which gets this column's identifier, the check
// column's included, and a rank that is negative on fixed rows.
void TInfoColonneListeSelec::DessinerCelluleOverlay(int, int ARow, const TRect &ARect,
                                                    TCanvas *ACanvasOverlay, bool ASurLigneCreation,
                                                    bool &ARefresh) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  if (!contenu) return;
  contenu->DessinerOverlay(FListeSelec, FColContenu, Rang(ARow), ARect, ACanvasOverlay,
                           ASurLigneCreation, ARefresh);
}

void TInfoColonneListeSelec::DessinerCelluleTitre(int ACol, int ARow, TRect &ARect,
                                                  TListEdTDrawState AState) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g) return;
  const int32_t titre = FListeSelec->GetLigneTitre(ARow);
  if (FColContenu == ColContenuCoche) {
    if (FListeSelec->GetOptions().Contains(olsSansCocheTitre)) return;
    const int32_t titres = g->GetFixedRows() - (FListeSelec->EstRangCreation(-1) ? 1 : 0);
    TRect r = ARect;
    if (titres > 1) {
      // Several title rows: one box, in the whole title area, drawn with the last one.
      if (titre != -1) return;
      r.Top = g->CellRect(ACol, 0, false).Top;
    }
    DessinerCoche(-1, r, AState, true);
    return;
  }
  TypeOptionsAffichageTitre options = TypeOptionsAffichageTitre::Create();
  TypeOptionsImageTitre optionsImage;
  TGraphic *image = contenu->GetImageTitre(FListeSelec, FColContenu, titre, optionsImage);
  const bool afficher = contenu->GetOptionsTitre(FListeSelec, titre, FColContenu, options);
  // An image is enough to draw the title even if the content declined it through the options.
  if (afficher || image) {
    const QString longTitre = contenu->GetTitreColonne(FListeSelec, FColContenu, titre);
    const QString court = contenu->GetTitreCourtColonne(FListeSelec, FColContenu, titre);
    TypeInfoChar caractere;
    contenu->GetCaractereTitre(FListeSelec, FColContenu, titre, caractere);
    if (options.FCelluleFusionnee) {
      int premiere = 0, derniere = 0;
      // Columns are merged as for data cells. Rows are given as title indices: on grid row 1 with
      // titre -1, base is 2, so a merge from -2 to -1 covers rows 0 and 1.
      if (Parcours(options.FColsContenuFusion, premiere, derniere)) {
        ARect.Left = g->CellRect(premiere, ARow, false).Left;
        ARect.Right = g->CellRect(derniere, ARow, false).Right;
        // Title index t is grid row t + (ARow - titre).
        const int base = ARow - titre;
        ARect.Top = g->CellRect(ACol, base + options.FTopRowFusion, false).Top;
        ARect.Bottom = g->CellRect(ACol, base + options.FBottomRowFusion, false).Bottom;
      }
    }
    if (!options.FBoutonsCellule.IsEmpty()) {
      // The fixed state is added so that the fill uses the title background whatever state the
      // grid passed.
      TListEdTDrawState fixe = AState;
      fixe.Include(gdFixed);
      g->Peintre().FillStdCell(ARect, fixe);
      PlacerBoutons(options.FBoutonsCellule, ARect);
    }
    TCanvas *canvas = g->GetCanvasDessin();
    // Such an image appears only when the full title does not fit beside it. In a cell of 100 with
    // an image of 16 and margins of 4, a title of 70 needs 78 of the 84 left, so the image is
    // dropped; a title of 80 needs 88 and keeps it.
    if (image && optionsImage.SiPlaceManquante &&
        canvas->TextWidth(longTitre) + 2 * g->GetMargeTexte() <= ARect.Width() - image->GetWidth())
      image = nullptr;
    TPeintreCellules::TRectsTitre rects;
    TRect sortie;
    // One form is drawn, in this order: glyph, bitmap, check box, text. An image that is not a
    // TBitmap falls through to the last two.
    if (caractere.Initialized()) {
      g->Peintre().DrawGlyvonTitle(ARect, caractere, rects, court, longTitre,
                                   optionsImage.Position);
    } else if (auto *bitmap = dynamic_cast<TBitmap *>(image)) {
      g->Peintre().DrawPicTitle(ARect, bitmap, rects, court, longTitre, optionsImage.Position);
    } else if (options.FAfficherCoche) {
      g->Peintre().DrawStdCocheTitle(ARect, options.FEtatCocheSelec, sortie);
    } else {
      DessinerTitre(ARect, longTitre, court);
    }
  }
  // Called even if the content showed nothing, so that it can draw a title entirely by itself.
  FListeSelec->ApresDessinTitre(titre, FColContenu, g->GetCanvasDessin(), ARect);
}

// The creation row has no rank of its own, so the text is requested for rank -1. The check column
// stays empty there.
void TInfoColonneListeSelec::DessinerCelluleCreation(int, int, TRect &ARect,
                                                     TListEdTDrawState AState) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g || FColContenu == ColContenuCoche) return;
  TRect sortie;
  g->Peintre().DrawStdCell(ARect, contenu->GetTexteCellule(FListeSelec, FColContenu, -1), sortie,
                           -1, taAlignTop, bsSolid, clBlack, {}, taLeftJustify, AState);
}

void TInfoColonneListeSelec::DessinerFixedBottomRow(int ACol, int ARow, const TRect &ACellRect,
                                                    TListEdTDrawState) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g) return;
  int32_t id = FListeSelec->GetIdentifiantColonne(ACol);
  TypeOptionsAffichageImageCellule optionsImage;
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(g, ARow, false);
  options.InitTotal(tsDarkTotal);
  TBitmap *image = contenu->GetImageTotal(FListeSelec, id, ARow, optionsImage);
  // GetTexteTotal must run before the merge is worked out, because it receives the options and can
  // fill in the merged columns. The total style is set earlier for the same reason: the content
  // can then change it.
  const QString texte = contenu->GetTexteTotal(FListeSelec, id, ARow, options);
  const TRect rect = RectangleFusionne(ACellRect, ARow, options, id, true);
  // Only the text is set. Without a glyph or a document, PeindreCellule goes straight to the text,
  // or to HTML built from it.
  TReponsesCellule reponses;
  reponses.Texte = texte;
  PeindreCellule(rect, ACol, ARow, options, reponses, image, optionsImage);
  contenu->ApresDessinTotal(FListeSelec, id, ARow, options, g->GetCanvasDessin(), rect);
}

void TInfoColonneListeSelec::DessinerFixedBottomRowTitre(int ACol, int ARow,
                                                         const TRect &ATitleRect,
                                                         TListEdTDrawState) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  TVelmoListe *g = KaldaStringList;
  if (!contenu || !g) return;
  const bool coche = FListeSelec->GetOptions().Contains(olsAvecCoches);
  const int32_t p = ACol - (coche ? 1 : 0) - (ACol == 0 ? 1 : 0);
  TCanvas *canvas = g->GetCanvasDessin();
  if (p == -1) {
    if (!coche) return;
    const TColor brosse = canvas->GetBrush()->GetColor();
    const TColor crayon = canvas->GetPen()->GetColor();
    TRect r = ATitleRect;
    r.Left -= 1;
    r.Top -= 1;
    r.Bottom += 1;
    canvas->GetBrush()->SetColor(FListeSelec->GetColor());
    canvas->FillRect(r);
    const TRect cellule = g->CellRect(ACol, ARow, false);
    canvas->GetPen()->SetColor(g->GetCouleurTraits());
    canvas->MoveTo(cellule.Right + 1, r.Top);
    canvas->LineTo(cellule.Right + 1, r.Bottom);
    canvas->GetBrush()->SetColor(brosse);
    canvas->GetPen()->SetColor(crayon);
    return;
  }
  int32_t id = FListeSelec->GetIdentifiantColonne(p + (coche ? 1 : 0));
  TypeOptionsAffichageImageCellule optionsImage;
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(g, ARow, false);
  options.InitTotal(tsDarkTotal);
  // A default that the content can still replace, since the options are passed to GetTexteTotal
  // below.
  options.HAlign =
      FListeSelec->GetOptions().Contains(olsCentrerCellules) ? taCenter : taRightJustify;
  TBitmap *image = contenu->GetImageTotal(FListeSelec, id, ARow, optionsImage);
  const QString texte = contenu->GetTexteTotal(FListeSelec, id, ARow, options);
  TReponsesCellule reponses;
  reponses.Texte = texte;
  // The title of a bottom row is painted in the rectangle received, with no merge applied, unlike
  // the cells of DessinerFixedBottomRow.
  PeindreCellule(ATitleRect, ACol, ARow, options, reponses, image, optionsImage);
  contenu->ApresDessinTotal(FListeSelec, id, ARow, options, canvas, ATitleRect);
}

void TInfoColonneListeSelec::DoubleClickFixedBottomRow(int ACol, int ARow) {
  if (TContenuSelec *contenu = FListeSelec->GetContenu())
    contenu->SurDoubleClicTotal(FListeSelec, FListeSelec->GetIdentifiantColonne(ACol), ARow);
}

// Without content the hint is empty. The row is passed on as the grid numbers it, as for the
// total's text and double click.
QString TInfoColonneListeSelec::HintFixedBottomRow(int ARow) {
  TContenuSelec *contenu = FListeSelec->GetContenu();
  if (!contenu) return {};
  return contenu->GetHintTotal(FListeSelec, FColContenu, ARow);
}
