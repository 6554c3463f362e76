// The title cells: a column's title painted through the grid's title procedures (plain, with a
// picture or an icon-font character), the column groups of the upper title rows with their
// merged title areas, the title click that sorts, and the sort arrows.
#include <algorithm>

#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvDrawTypes.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

// Paints titles in layers: DrawTitleExt lays the background and the text, DrawTitle chooses
// between the long and the short form before calling it, and DessinerTitreImage places a bitmap or
// a character beside such a text for DrawPicTitle and DrawGlyvonTitle. DessinerTitreColonne hands
// the cell to the column object and turns an exception into an error cell. CalculerRectTitre
// widens or heightens a title's rectangle from the column groups and records a group's rectangle
// in the table. CliquerTitre changes the sort of the list, whose direction DessinerFlecheTri shows
// with its arrow.
void TPeintreCellules::DessinerTitreColonne(TAbstractInfoColonne *AColonne, int ACol, int ARow,
                                            TListEdTDrawState AEtat, TRect ARect) {
  if (!AColonne) return;
  try {
    AColonne->DessinerCelluleTitre(ACol, ARow, ARect, AEtat);
  } catch (const Exception &) {
    // One column's title must not blank the others: its cell says so and the paint goes on.
    DessinerCelluleErreur(ARect);
  }
}

void TPeintreCellules::DrawTitleExt(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                                    TVerticalAlignment AVAlign, TAlignment AAlign,
                                    TColor ACouleurCadre) {
  FGrille.PoliceGrasse();
  if (FGrille.ExporterTexte(ARect, ARectTexte, FGrille.d_->FCouleurs.FondTitre,
                            FGrille.d_->FCouleurs.TexteTitre, {fsBold}, AText,
                            FGrille.GetMargeTexte()))
    return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  TRect zone = ARect;
  canvas->GetBrush()->SetStyle(bsSolid);
  // Three layers, each a pixel further in: the frame, a line in the colour of the fixed lines,
  // then the background. A cell 100 wide keeps 96 for the text.
  if (ACouleurCadre != clNone) {
    canvas->GetBrush()->SetColor(ACouleurCadre);
    canvas->FrameRect(zone);
    zone.Inflate(-1, -1);
    canvas->GetBrush()->SetColor(FGrille.d_->FCouleurTraitsFixes);
    canvas->FillRect(zone);
    zone.Inflate(-1, -1);
  }
  canvas->GetBrush()->SetColor(FGrille.d_->FCouleurs.FondTitre);
  canvas->FillRect(zone);
  // DessinerTitreImage relies on this: an empty text paints the background alone and returns a
  // rectangle of no width.
  if (AText.isEmpty()) {
    ARectTexte = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
    return;
  }
  canvas->GetFont()->SetColor(FGrille.d_->FCouleurs.TexteTitre);
  DessinerTexteCellule(zone, AText, ARectTexte, AVAlign, {fsBold}, 0, AAlign, -1,
                       TListEdTDrawState{gdFixed});
}

void TPeintreCellules::DrawTitle(const TRect &ARect, const QString &ATitreLong, TRect &ARectTexte,
                                 const QString &ATitreCourt) {
  QString texte = ATitreLong;
  // Without a short form the long one is drawn whether it fits or not. Otherwise being too wide or
  // too high is enough to switch, measured in the bold font because the title is drawn in it.
  if (!ATitreCourt.isEmpty()) {
    FGrille.PoliceGrasse();
    const TSize taille = FGrille.GetCanvasDessin()->TextExtent(ATitreLong);
    bool court = taille.cy > ARect.Height() || taille.cx > ARect.Width();
    // Measuring a column for its width: the short form, unless the user cannot size it anyway.
    if (FGrille.EnCalculTaille())
      court = FGrille.d_->FOptions.Contains(goColSizing) || ATitreLong.isEmpty();
    if (court) texte = ATitreCourt;
  }
  DrawTitleExt(ARect, texte, ARectTexte, taVerticalCenter, taCenter, clNone);
}

namespace {
// The box of a picture of size ALargeur x AHauteur placed in ARect: horizontally at the left
// (0), the right (1) or centred (2), always centred vertically.
TRect BoiteImage(const TRect &ARect, int ALargeur, int AHauteur, int APlacement) {
  int x = ARect.Left;
  if (APlacement == 1) x = ARect.Right - ALargeur;
  if (APlacement == 2) x = ARect.Left + (ARect.Width() - ALargeur) / 2;
  const int y = ARect.Top + (ARect.Height() - AHauteur) / 2;
  return Rect(x, y, x + ALargeur, y + AHauteur);
}
}  // namespace

// A null ABitmap means that ACaractere is drawn instead. ARects returns where the picture and the
// text went, and its Coupe tells that the text did not fit on one line beside the picture, even if
// it was then wrapped or dropped.
void TPeintreCellules::DessinerTitreImage(const TRect &ARect, TBitmap *ABitmap, TRectsTitre &ARects,
                                          const QString &ATitreCourt, const QString &ATitreLong,
                                          TPicTextPosition APosition,
                                          const TypeInfoChar &ACaractere) {
  ARects = TRectsTitre();
  TRect vide;
  // The background of the whole cell comes first; the text calls below repaint only their own part
  // of it, which leaves out the picture's box.
  DrawTitleExt(ARect, QString(), vide, taVerticalCenter, taCenter, clNone);
  TCanvas *canvas = FGrille.GetCanvasDessin();
  QString texte = ATitreLong.isEmpty() ? ATitreCourt : ATitreLong;
  const int g = FGrille.GetEcartBouton();
  const bool exporte = FGrille.EnExport();
  int tw = 0, th = 0, pw = 0, ph = 0;
  auto mesurer = [&] {
    FGrille.PoliceGrasse();
    const TSize t = canvas->TextExtent(texte);
    tw = t.cx;
    th = t.cy;
  };
  auto dessinerImage = [&](const TRect &ABoite) {
    if (ABitmap)
      DessinerBitmapDansRect(*canvas, ABoite, ABitmap, ARects.RectImage, 2, 2);
    else
      DessinerCaractereGlyvon(*canvas, ABoite, ACaractere, ARects.RectImage, clNone,
                              taVerticalCenter, taCenter);
  };
  if (!texte.isEmpty()) {
    mesurer();
    if (ABitmap) {
      pw = std::min(ABitmap->GetWidth(), ARect.Width());
      ph = std::min(ABitmap->GetHeight(), ARect.Height());
    } else {
      pw = ph = th;
    }
    if (!exporte) {
      // In a cell 100 wide, a text of 90 with a gap of 4 and a picture of 16 needs 110, so the
      // short form takes over and is measured in turn.
      if (ARect.Width() < tw + g + pw && !ATitreLong.isEmpty() && !ATitreCourt.isEmpty()) {
        texte = ATitreCourt;
        mesurer();
      }
      if (ARect.Width() < tw + g + pw) {
        ARects.Coupe = true;
        // In a cell more than two lines high the text may wrap. DT_CALCRECT draws nothing: it only
        // gives the wrapped size, whose width then serves to place the picture.
        if (ARect.Height() > 2 * th && th < ARect.Width() - pw - g) {
          TRect enveloppe = Rect(0, 0, ARect.Width() - g - pw, 0);
          DrawText(*canvas, texte, enveloppe, DT_CALCRECT | DT_WORDBREAK | DT_WORD_ELLIPSIS);
          tw = enveloppe.Width();
          th = std::min(enveloppe.Height(), ARect.Height());
        }
      }
      // Less than two lines' width left beside the picture: the picture alone, centred.
      if (ARect.Width() - g - pw < 2 * canvas->TextHeight(QStringLiteral("0"))) {
        texte.clear();
        APosition = ptpCenterPicRightTxt;
      }
    }
  }
  if (!texte.isEmpty()) {
    TRect r = ARect;
    switch (APosition) {
      case ptpCenterPicLeftTxt: {
        // Text and picture are centred as one block: in a cell 200 wide, a text of 80, a gap of 4
        // and a picture of 16 leave 50 on each side, so the picture starts at 134 and the text
        // ends at 130. In a block too wide the picture is held a gap short of the right edge.
        const int x = std::min(ARect.Right - g - pw,
                               ARect.Left + (ARect.Width() - (tw + g + pw)) / 2 + tw + g);
        if (x - g >= ARect.Left) {
          dessinerImage(Rect(x, ARect.Top + (ARect.Height() - ph) / 2, x + pw,
                             ARect.Top + (ARect.Height() - ph) / 2 + ph));
          DrawTitleExt(Rect(ARect.Left, ARect.Top, x - g, ARect.Bottom), texte, ARects.RectTexte,
                       taVerticalCenter, taRightJustify, clNone);
          break;
        }
        APosition = ptpRightPicCenterTxt;
        [[fallthrough]];
      }
      case ptpRightPicCenterTxt:
        r.Right -= g;
        dessinerImage(BoiteImage(r, pw, ph, 1));
        // The short form was settled above, so an empty one is passed to keep DrawTitle from
        // choosing again.
        DrawTitle(Rect(ARect.Left, ARect.Top, r.Right - pw, ARect.Bottom), texte, ARects.RectTexte,
                  QString());
        break;
      case ptpCenterPicRightTxt: {
        const int x = ARect.Left + (ARect.Width() - (tw + g + pw)) / 2;
        if (x >= ARect.Left) {
          dessinerImage(Rect(x, ARect.Top + (ARect.Height() - ph) / 2, x + pw,
                             ARect.Top + (ARect.Height() - ph) / 2 + ph));
          DrawTitleExt(Rect(x + pw + g, ARect.Top, ARect.Right, ARect.Bottom), texte,
                       ARects.RectTexte, taVerticalCenter, taLeftJustify, clNone);
          break;
        }
        // A block wider than the cell would start left of it: the picture goes to the left edge
        // and the text is centred in the rest.
        [[fallthrough]];
      }
      default:
        r.Left += g;
        dessinerImage(BoiteImage(r, pw, ph, 0));
        DrawTitle(Rect(r.Left + pw, ARect.Top, ARect.Right, ARect.Bottom), texte, ARects.RectTexte,
                  QString());
        break;
    }
  } else {
    TRect r = ARect;
    r.Left += g;
    r.Right -= g;
    const int placement = APosition == ptpLeftPicCenterTxt    ? 0
                          : APosition == ptpRightPicCenterTxt ? 1
                                                              : 2;
    if (ABitmap) {
      DessinerBitmapDansRect(*canvas, r, ABitmap, ARects.RectImage, 2,
                             static_cast<uint8_t>(placement));
    } else {
      const TAlignment h = placement == 0   ? taLeftJustify
                           : placement == 1 ? taRightJustify
                                            : taCenter;
      DessinerCaractereGlyvon(*canvas, r, ACaractere, ARects.RectImage, clNone, taVerticalCenter,
                              h);
    }
  }
  // Comes after the drawing because the hint bubble needs the RectImage it filled in.
  if (!ABitmap && !ACaractere.HintCommentaire.isEmpty())
    FGrille.FBullesDessinees.push_back(
        TypeDrawHint::CreateHint(ACaractere.HintCommentaire, ARects.RectImage, true));
}

void TPeintreCellules::DrawPicTitle(const TRect &ARect, TBitmap *ABitmap, TRectsTitre &ARects,
                                    const QString &ATitreCourt, const QString &ATitreLong,
                                    TPicTextPosition APosition) {
  DessinerTitreImage(ARect, ABitmap, ARects, ATitreCourt, ATitreLong, APosition, TypeInfoChar());
}

void TPeintreCellules::DrawGlyvonTitle(const TRect &ARect, const TypeInfoChar &ACaractere,
                                       TRectsTitre &ARects, const QString &ATitreCourt,
                                       const QString &ATitreLong, TPicTextPosition APosition) {
  TypeInfoChar caractere = ACaractere;
  if (!EstCaractereSuperpose(caractere)) caractere.SuperposClr = fcBaseColor;
  if (caractere.FontColor == clNone) caractere.FontColor = FGrille.d_->FCouleurs.TexteTitre;
  DessinerTitreImage(ARect, nullptr, ARects, ATitreCourt, ATitreLong, APosition, caractere);
}

// ARect comes in as the cell of the column at APosition, counted from 1, and is widened over the
// group of row ARow that holds ANom, or heightened for a column with no group there. The result is
// the group's ID, or 0 when the title is in no group of that row.
int TVelmoListe::CalculerRectTitre(const QString &ANom, int APosition, bool ALimiterVisible,
                                   bool AEtendreSiGroupe, int ARow, TRect &ARect) {
  std::vector<TGroupeColonne> &groupes = Colonnes().GetGroupesColonnes();
  if (groupes.empty()) return 0;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const int rang = APosition - 1;
  auto groupe = std::find_if(groupes.begin(), groupes.end(), [&](const TGroupeColonne &g) {
    return g.Row == ARow && g.NomsColonnes.Contains(ANom);
  });
  if (groupe != groupes.end()) {
    TGroupeColonne g = *groupe;
    g.Index = static_cast<int32_t>(groupe - groupes.begin());
    g.PeintureOk = false;
    const int lv = infos.LargeurTraitV;
    const bool fixe = rang < d_->FFixedCols;
    // A group is never joined across the edge of the fixed columns: the neighbours looked at stay
    // on the side of the current one. With 2 fixed columns and 5 as the first scrolled column in
    // view, column 6 looks back to 5 when limited to the visible ones, to 2 otherwise.
    const int premiere = fixe ? 0 : (ALimiterVisible ? d_->FHautGauche.X : d_->FFixedCols);
    int derniere = fixe ? d_->FFixedCols - 1
                        : (ALimiterVisible ? infos.DerniereColVisible : d_->FColCount - 1);
    derniere = std::min(derniere, Colonnes().GetColonnesAffichees()->Count() - 1);
    auto dansGroupe = [&](int c) {
      const TAbstractInfoColonne *col = Colonnes().ColonneAffichee(c);
      return col && g.NomsColonnes.Contains(col->Nom) ? col : nullptr;
    };
    for (int c = rang - 1; c >= premiere; --c) {
      const TAbstractInfoColonne *col = dansGroupe(c);
      // A column flagged as list breaker closes the stretch on its left, so going left stops
      // before it, while going right takes it in, less twice FEcartRupture, and stops.
      if (!col || col->GetIsListBreaker()) break;
      ARect.Left -= LargeurColonne(c) + lv;
    }
    const TAbstractInfoColonne *courante = Colonnes().ColonneAffichee(rang);
    if (!courante || !courante->GetIsListBreaker()) {
      for (int c = rang + 1; c <= derniere; ++c) {
        const TAbstractInfoColonne *col = dansGroupe(c);
        if (!col) break;
        ARect.Right += LargeurColonne(c) + lv;
        if (col->GetIsListBreaker()) {
          ARect.Right -= 2 * d_->FEcartRupture;
          break;
        }
      }
    }
    g.Rect = ARect;
    Colonnes().MettreAJourGroupe(g);
    return g.ID;
  }
  // The column's own title: it takes the height the groups above it leave free.
  const int titres = d_->FFixedRows - (d_->FEdTOptions.Contains(AvecCreation) ? 1 : 0);
  int dernierGroupe = -1;
  for (int r = 0; r < titres; ++r) {
    TGroupeColonne g;
    if (Colonnes().ChercherGroupeParNom(ANom, g, r)) {
      // A group on this row or a lower one leaves ARect alone; one above is remembered as the
      // limit for growing upwards.
      if (r >= ARow) return 0;
      dernierGroupe = r;
    }
  }
  if (dernierGroupe >= 0 && !AEtendreSiGroupe) return 0;
  const int lh = infos.LargeurTraitH;
  // Three title rows with a group on row 0: the title of row 2 takes in row 1, so with a height of
  // 20 and a line of 1 its top rises by 21.
  for (int r = ARow - 1; r > dernierGroupe; --r) ARect.Top -= HauteurLigne(r) + lh;
  for (int r = ARow + 1; r < titres; ++r) ARect.Bottom += HauteurLigne(r) + lh;
  return 0;
}

void TVelmoListe::CliquerTitre(const QString &ANom, int X, int Y) {
  if (!d_->FListe || !d_->FListe->RelaiAutoriserTri(X, Y, ANom)) return;
  const int numero = Colonnes().GetNumeroColonneParNom(ANom);
  d_->FListe->ColonneMenuTri = numero;
  std::vector<TCurseurTri> &criteres = d_->FListe->CriteresTri();
  // With one sort, a click on its column reverses it and a click on another sorts that one
  // ascending. With two or more the choice is left to the menu, and with none nothing is sorted.
  if (d_->FListe->NombreTris() == 1) {
    const TCurseurTri critere = criteres[0];
    // Without an adapter the list cannot be sorted the other way: the click changes nothing.
    if (critere.FNumeroColonne == numero) {
      if (d_->FInterfaceurListe)
        d_->FListe->AppliquerTri(1, numero, critere.FSensTri == 1 ? -1 : 1);
    } else {
      d_->FListe->AppliquerTri(1, numero, 1);
    }
  } else if (d_->FListe->NombreTris() >= 2) {
    for (TCurseurTri &c : criteres) c.FChange = false;
    d_->FListe->AfficherMenuTri(ClientToScreen(Point(X, Y)));
  }
}

int TPeintreCellules::TailleFlecheTri(const TRect &ARect, int &ATop) const {
  // Rounding a half up or to even gives the same size once it is made odd upwards.
  const int taille = RendreImpair((FGrille.d_->FTailleChiffre.cy * 3 + 2) / 4, true);
  // A digit height of 16 gives 12, made 13; the top then lies 8 above the cell's bottom.
  ATop = ARect.Bottom - taille * 3 / 4 + 1;
  return taille;
}

void TPeintreCellules::DessinerFlecheTri(const TRect &ARect, int ACritere) {
  if (ACritere != 1 && ACritere != 2) return;
  TypeSensTri sens;
  // The adapter's order wins when there is one; the criteria of the list are read only without it.
  if (FGrille.d_->FInterfaceurListe) {
    sens = FGrille.d_->FInterfaceurListe->GetSensTri();
  } else if (FGrille.d_->FListe) {
    const std::vector<TCurseurTri> &criteres = FGrille.d_->FListe->CriteresTri();
    if (!criteres.empty()) sens.Sens1 = static_cast<int8_t>(criteres[0].FSensTri);
    if (criteres.size() > 1) sens.Sens2 = static_cast<int8_t>(criteres[1].FSensTri);
  }
  const int direction = ACritere == 1 ? sens.Sens1 : sens.Sens2;
  int haut = 0;
  const int a = TailleFlecheTri(ARect, haut);
  // The second criterion is told apart by an arrow two pixels smaller with its fill and outline
  // colours swapped.
  const int taille = ACritere == 2 ? a - 2 : a;
  const TColor cadre = FGrille.GetCouleurCadreEditeur();
  const TColor fond = ACritere == 2 ? clWhite : cadre;
  const TColor trait = ACritere == 2 ? cadre : clWhite;
  const int x = ARect.Left + (ARect.Width() - taille) / 2;
  TRect dessine;
  DessinerTriangle(*FGrille.GetCanvasDessin(), x, haut, dessine, fond, trait,
                   direction == 1 ? 2 : 3, taille);
}
