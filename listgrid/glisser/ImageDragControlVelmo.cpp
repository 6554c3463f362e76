// The drag image of a row drag: the title box, and under it the hint box with the action's icon
// and wording, drawn on a fuchsia key that the image list makes transparent.
#include <algorithm>

#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {
constexpr TColor CouleurCleImage = clFuchsia;
constexpr TColor CouleurFondBoite = clWhite;
constexpr TColor CouleurTexteBoite = clBlack;
// How much darker than the title's frame its shadow is, on the 0..240 luminance scale.
constexpr int AssombrissementOmbre = 50;
// An HTML text is laid out in a box this high: the drag image never needs more.
constexpr int HauteurMaxHtml = 4096;
constexpr int LargeurMaxHtml = 4096;
const QString NomPoliceHtml = QStringLiteral("Arial");
}  // namespace

struct TDragControlVelmo::TBoite {
  QString Source;  // the text, without its HTML marker
  bool Html = false;
  bool Icone = false;
  int LargeurTexte = 0;
  int HauteurTexte = 0;
  int Largeur = 0;
  int Hauteur = 0;
};

TDragControlVelmo::TBoite TDragControlVelmo::MesurerBoite(TCanvas &ACanvas, const QString &ATexte,
                                                          bool AGras, bool AIcone, int ALargeur,
                                                          int AMarge) {
  TBoite b;
  b.Icone = AIcone;
  b.Html = EstTexteHtml(ATexte);
  if (b.Html) {
    int largeur = ALargeur;
    b.Source = EnleverMarqueurHtml(ATexte, ALargeur, largeur);
    // The width after the marker is the caller's, but a drag image wider than any screen is
    // of no use to anyone.
    largeur = std::clamp(largeur, 1, LargeurMaxHtml);
    FHtmlDoc->SetHTMLString(b.Source);
    FHtmlDoc->SetDefaultFont(NomPoliceHtml, FontSize, AGras ? TFontStyles{fsBold} : TFontStyles{});
    FHtmlDoc->SetDocMargin(0);
    FHtmlDoc->SetLineSpacing(lsTiny);
    TypeDrawErrors erreurs;
    const TRect r = FHtmlDoc->Draw(ACanvas, Rect(0, 0, largeur, HauteurMaxHtml),
                                   TypeDrawOptions{doCalcSize}, erreurs);
    b.LargeurTexte = std::clamp(r.Right, 0, largeur);
    b.HauteurTexte = std::clamp(r.Bottom, 0, HauteurMaxHtml);
  } else {
    b.Source = ATexte;
    ACanvas.GetFont()->SetStyle(AGras ? TFontStyles{fsBold} : TFontStyles{});
    TRect r = Rect(0, 0, ALargeur, 0);
    DrawText(ACanvas, ATexte, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    b.LargeurTexte = std::min(r.Width(), ALargeur);
    b.HauteurTexte = r.Height();
  }
  b.Largeur = b.LargeurTexte + (AIcone ? b.HauteurTexte + AMarge : 0) + 2 * AMarge;
  b.Hauteur = b.HauteurTexte + 2 * AMarge;
  return b;
}

void TDragControlVelmo::DessinerTexte(TCanvas &ACanvas, const TBoite &ABoite, const TRect &ARect,
                                      bool AGras) {
  if (ABoite.Html) {
    // One document serves both boxes: it is laid out again for the one drawn.
    FHtmlDoc->SetHTMLString(ABoite.Source);
    FHtmlDoc->SetDefaultFont(NomPoliceHtml, FontSize, AGras ? TFontStyles{fsBold} : TFontStyles{});
    FHtmlDoc->SetDocMargin(0);
    FHtmlDoc->SetLineSpacing(lsTiny);
    TypeDrawErrors erreurs;
    FHtmlDoc->Draw(ACanvas, ARect, TypeDrawOptions{doDoNotEraseBkg}, erreurs);
    return;
  }
  ACanvas.GetFont()->SetStyle(AGras ? TFontStyles{fsBold} : TFontStyles{});
  ACanvas.GetFont()->SetColor(CouleurTexteBoite);
  ACanvas.GetBrush()->SetStyle(bsClear);
  TRect r = ARect;
  DrawText(ACanvas, ABoite.Source, r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  ACanvas.GetBrush()->SetStyle(bsSolid);
}

void TDragControlVelmo::RecreateImgDrag(TControl *ASender, TDragState) {
  if (Title.isEmpty()) return;
  FTarget = ASender;
  const QString aide = TexteAide();
  const int ppi = Screen().GetPixelsPerInch();
  const int largeurMax = std::max(1, MettreALEchelleDPI(DefaultWidth, ppi));
  const int marge = MettreALEchelleDPI(5, ppi);
  const int demiCurseur = GetSystemMetrics(SM_CXCURSOR) / 2;
  const bool avecAide = !aide.isEmpty();
  const int chevauchement = avecAide ? marge : 0;
  if (avecAide && !FCustomImg) FIcone = IconeCodeAction(CodeAction());
  const bool avecIcone = avecAide && FIcone.Initialized();

  TBitmap image;
  image.SetSize(1, 1);
  TCanvas &c = *image.GetCanvas();
  InitialiserPoliceDefaut(c.GetFont());
  c.GetFont()->SetPixelsPerInch(ppi);
  const TBoite titre = MesurerBoite(c, Title, true, false, largeurMax, marge);
  TBoite indication;
  if (avecAide) indication = MesurerBoite(c, aide, false, avecIcone, largeurMax, marge);

  const int largeurTitre = demiCurseur + titre.Largeur;
  const int largeur = std::max(largeurTitre, avecAide ? demiCurseur + indication.Largeur : 0);
  const int hauteur = titre.Hauteur + indication.Hauteur - chevauchement;
  image.SetSize(largeur, hauteur);
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(CouleurCleImage);
  c.FillRect(Rect(0, 0, largeur, hauteur));

  // The title: a white card with a silver frame and a one-pixel shadow under and right of it,
  // the key showing through at the two corners the shadow leaves.
  c.GetBrush()->SetColor(CouleurFondBoite);
  c.FillRect(Rect(0, 0, largeurTitre - 1, titre.Hauteur - 1));
  c.GetBrush()->SetColor(clSilver);
  c.FrameRect(Rect(0, 0, largeurTitre - 1, titre.Hauteur - 1));
  c.GetPen()->SetColor(AssombrirCouleur(clSilver, AssombrissementOmbre));
  c.GetPen()->SetWidth(1);
  c.MoveTo(1, titre.Hauteur - 1);
  c.LineTo(largeurTitre, titre.Hauteur - 1);
  c.MoveTo(largeurTitre - 1, 1);
  c.LineTo(largeurTitre - 1, titre.Hauteur - 1);
  DessinerTexte(c, titre,
                Rect(demiCurseur + marge, marge, demiCurseur + marge + titre.LargeurTexte,
                     marge + titre.HauteurTexte),
                true);

  if (avecAide) {
    const TRect boite =
        Bounds(demiCurseur, titre.Hauteur - chevauchement, indication.Largeur, indication.Hauteur);
    c.GetBrush()->SetColor(CouleurFondBoite);
    c.FillRect(boite);
    c.GetBrush()->SetColor(clGray);
    c.FrameRect(boite);
    int x = boite.Left + marge;
    if (avecIcone) {
      c.GetFont()->SetStyle(TFontStyles{});
      const int cote = c.TextHeight(QStringLiteral("0"));
      const int y =
          boite.Height() < 2 * cote ? boite.Top + (boite.Height() - cote) / 2 : boite.Top + marge;
      c.GetFont()->SetColor(CouleurTexteBoite);
      TRect place;
      DessinerCaractereGlyvon(c, Bounds(x, y, cote, cote), FIcone, place, CouleurFondBoite,
                              taVerticalCenter, taCenter);
      x += indication.HauteurTexte + marge;
    }
    DessinerTexte(c, indication,
                  Rect(x, boite.Top + marge, x + indication.LargeurTexte,
                       boite.Top + marge + indication.HauteurTexte),
                  false);
  }

  FOpaqueDragImgList->SetSize(largeur, hauteur);
  FOpaqueDragImgList->AddMasked(image, CouleurCleImage);
  FOpaqueDragImgList->SetDragImage(0, -marge, -marge);
}
