#include <gtest/gtest.h>

#include <QImage>

#include "controls/outils/CurseursProgramme.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/ImgList.h"
#include "tests/listgrid/glisser/ScenesGlisser.h"

namespace {
using scenes_glisser::TScene;

enum TPosition { SurSource, Ailleurs, NullePart };
const char *NomsPositions[] = {"source", "ailleurs", "nulle part"};
const char *NomsActions[] = {"Suppression",   "ChangerPosition", "Deplacement",
                             "InsererDedans", "Extraire",        "Aucun"};

constexpr TColor SansCouleur = clNone;

struct TCasCode {
  TDragAction Action;
  TPosition Position;
  bool Accepte;
  TDropLinePosition Ligne;
  int Code;
  const char16_t *Libelle;  // nullptr: no hint box
  TypeCodeChar Icone;
  TColor Couleur;
  int Curseur;
};

TColor Rouge() {
  return CouleurRouge(false);
}

// Every action over the source, over another control and over none, accepted or not.
const TCasCode CasCodes[] = {
    {dlaSuppression, SurSource, false, dlpNone, 1, u"Supprimer la sélection", 0xF00D, 1,
     CurseurSuppression},
    {dlaSuppression, Ailleurs, true, dlpNone, 1, u"Supprimer la sélection", 0xF00D, 1,
     CurseurSuppression},
    {dlaSuppression, NullePart, false, dlpNone, 1, u"Supprimer la sélection", 0xF00D, 1,
     CurseurSuppression},
    {dlaChangerPosition, SurSource, true, dlpNone, 6, u"Changer de rang", 0xF074, SansCouleur,
     CurseurChangerOrdre},
    {dlaChangerPosition, SurSource, true, dlpBottom, 6, u"Déplacer en-dessous", 0xF074, SansCouleur,
     CurseurChangerOrdre},
    {dlaChangerPosition, SurSource, true, dlpTop, 6, u"Déplacer au-dessus", 0xF074, SansCouleur,
     CurseurChangerOrdre},
    {dlaChangerPosition, SurSource, true, dlpInside, 6, nullptr, 0, 0, CurseurChangerOrdre},
    {dlaChangerPosition, SurSource, false, dlpNone, 7, u"Ce rang est réservé", 0xE945, 1,
     CurseurActionImpossible},
    {dlaChangerPosition, Ailleurs, true, dlpNone, 4, u"Insérer au rang", 0xE9EA, SansCouleur,
     CurseurChangerGroupe},
    {dlaChangerPosition, Ailleurs, false, dlpNone, 5, u"L'insertion à ce rang n'est pas possible",
     0xE945, 1, CurseurActionImpossible},
    {dlaChangerPosition, NullePart, true, dlpNone, 0, nullptr, 0, 0, crDrag},
    {dlaDeplacement, SurSource, true, dlpNone, 2, u"Déplacement", 0xF0EC, SansCouleur,
     CurseurChangerListe},
    {dlaDeplacement, Ailleurs, true, dlpNone, 2, u"Déplacement", 0xF0EC, SansCouleur,
     CurseurChangerListe},
    {dlaDeplacement, Ailleurs, false, dlpNone, 3, u"Ce déplacement ne peut pas être effectué",
     0xE945, 1, CurseurActionImpossible},
    {dlaDeplacement, NullePart, false, dlpNone, 0, nullptr, 0, 0, crDrag},
    {dlaInsererDedans, SurSource, true, dlpNone, 8, u"Déposer dedans", 0xF090, 2,
     CurseurInclureDans},
    {dlaInsererDedans, Ailleurs, false, dlpNone, 9, u"Impossible d'ajouter ici", 0, 0,
     CurseurActionImpossible},
    {dlaInsererDedans, NullePart, true, dlpNone, 0, nullptr, 0, 0, crDrag},
    {dlaExtraire, Ailleurs, true, dlpNone, 10, u"Retirer", 0xF08B, 3, CurseurSuppression},
    {dlaExtraire, SurSource, false, dlpNone, 11, u"Impossible de retirer", 0xE945, 1,
     CurseurActionImpossible},
    {dlaAucun, SurSource, true, dlpNone, 0, nullptr, 0, 0, crDrag},
    {dlaAucun, Ailleurs, true, dlpNone, 0, nullptr, 0, 0, crDrag},
    {dlaAucun, NullePart, false, dlpNone, 0, nullptr, 0, 0, crDrag},
};

// The table writes the skin's colours as 1 red, 2 green, 3 orange.
TColor CouleurAttendue(TColor ACode) {
  switch (ACode) {
    case 1:
      return Rouge();
    case 2:
      return CouleurVerte(false);
    case 3:
      return CouleurOrange(false);
    default:
      return ACode;
  }
}

TEST(DragControlVelmo, LeCodeDActionDonneLeLibelleLIconeEtLeCurseurDeLaTable) {
  TScene s(dlaAucun);
  for (const TCasCode &c : CasCodes) {
    SCOPED_TRACE(std::string(NomsActions[c.Action]) + " " + NomsPositions[c.Position] +
                 (c.Accepte ? " accepté" : " refusé") + " ligne " + std::to_string(c.Ligne));
    TDragControlVelmo o(s.source, dlaDeplacement);
    o.Title = QStringLiteral("Élève");
    o.DragTarget = c.Position == SurSource ? s.source : c.Position == Ailleurs ? s.autre : nullptr;
    o.SetLookDragAction(c.Action);
    o.SetAcceptDrag(c.Accepte);
    o.OverlayLine = c.Ligne;
    EXPECT_EQ(o.CodeAction(), c.Code);
    EXPECT_EQ(o.TexteAide(), c.Libelle ? QString::fromUtf16(c.Libelle) : QString());
    EXPECT_EQ(CurseurCodeAction(o.CodeAction()), c.Curseur);
    o.RecreateImgDrag(o.DragTarget, dsDragMove);
    EXPECT_EQ(o.GetTarget(), o.DragTarget);
    EXPECT_EQ(o.FIcone.FCodeChar, c.Icone);
    if (c.Icone != 0) {
      EXPECT_EQ(o.FIcone.FontColor, CouleurAttendue(c.Couleur));
      EXPECT_EQ(o.FIcone.FRatio, rGrand);
    }
    // The owner's own wording replaces the table's, and keeps the table's icon.
    o.Hint = QStringLiteral("À vous");
    EXPECT_EQ(o.TexteAide(), QStringLiteral("À vous"));
  }
}

// The pixels of the image held, as 0xRRGGBB, or -1 where it is transparent.
int64_t Pixel(const QImage &AImage, int X, int Y) {
  const QRgb p = AImage.pixel(X, Y);
  if (qAlpha(p) == 0) return -1;
  return p & 0xFFFFFF;
}

int64_t EnRgb(TColor ACouleur) {
  return ((ACouleur & 0xFF) << 16) | (ACouleur & 0xFF00) | ((ACouleur >> 16) & 0xFF);
}

bool ContientCouleur(const QImage &AImage, const QRect &AZone, TColor ACouleur) {
  for (int y = AZone.top(); y <= AZone.bottom(); ++y)
    for (int x = AZone.left(); x <= AZone.right(); ++x)
      if (Pixel(AImage, x, y) == EnRgb(ACouleur)) return true;
  return false;
}

TEST(DragControlVelmo, LImageEmpileLeTitreEtLIndicationSurUnFondTransparent) {
  TScene s(dlaSuppression);
  TDragControlVelmo o(s.source, dlaSuppression);
  o.Title = QStringLiteral("A");
  o.SetLookDragAction(dlaSuppression);
  o.RecreateImgDrag(nullptr, dsDragLeave);
  const TDragImageList &images = o.ImagesGlisser();
  ASSERT_EQ(images.GetCount(), 1);
  const QImage &image = images.Image(0);
  const int l = image.width(), h = image.height();
  EXPECT_EQ(images.GetWidth(), l);
  EXPECT_EQ(images.GetHeight(), h);
  // The hot spot puts the image's corner five pixels right of and below the pointer.
  EXPECT_EQ(images.GetHotSpot(), Point(-5, -5));
  EXPECT_EQ(images.GetDragImageIndex(), 0);

  // The title box starts at the corner with its silver frame; the hint box (wider: its wording
  // is longer than "A") starts half a cursor to the right, so the corners it leaves are key.
  const int c = GetSystemMetrics(SM_CXCURSOR) / 2;
  EXPECT_EQ(Pixel(image, 0, 0), EnRgb(clSilver));
  EXPECT_EQ(Pixel(image, l - 1, 0), -1);
  EXPECT_EQ(Pixel(image, 0, h - 1), -1);
  EXPECT_EQ(Pixel(image, c - 1, h - 1), -1);
  EXPECT_EQ(Pixel(image, c, h - 1), EnRgb(clGray));
  EXPECT_EQ(Pixel(image, l - 1, h - 1), EnRgb(clGray));
  // The title's card: white inside its silver frame, its shadow one pixel right of and under
  // the frame, the key at the two corners the shadow leaves; the hint box overlaps its bottom
  // by the margin from the cursor's half on.
  int droiteTitre = 0;
  while (droiteTitre < l && Pixel(image, droiteTitre, 0) != -1) ++droiteTitre;
  ASSERT_GT(droiteTitre, c);
  ASSERT_LT(droiteTitre, l);
  const TColor ombre = AssombrirCouleur(clSilver, 50);
  EXPECT_EQ(Pixel(image, droiteTitre - 1, 2), EnRgb(clSilver));
  EXPECT_EQ(Pixel(image, droiteTitre, 2), EnRgb(ombre));
  EXPECT_EQ(Pixel(image, 1, 1), EnRgb(clWhite));
  int basTitre = 0;
  while (basTitre < h && Pixel(image, 0, basTitre) != -1) ++basTitre;
  EXPECT_EQ(Pixel(image, 1, basTitre), EnRgb(ombre));
  EXPECT_EQ(Pixel(image, c, basTitre + 1 - 5), EnRgb(clGray));
  EXPECT_EQ(Pixel(image, c, basTitre - 5), EnRgb(clWhite));
  // The removal's icon is red; the title's text is black.
  EXPECT_TRUE(ContientCouleur(image, QRect(c, basTitre, l - c, h - basTitre), Rouge()));
  EXPECT_TRUE(ContientCouleur(image, QRect(c, 0, droiteTitre - c, basTitre - 5), clBlack));
}

TEST(DragControlVelmo, SansLibelleLaBoiteDIndicationDisparait) {
  TScene s(dlaChangerPosition);
  TDragControlVelmo o(s.source, dlaChangerPosition);
  o.Title = QStringLiteral("Une ligne");
  o.DragTarget = s.source;
  o.SetLookDragAction(dlaChangerPosition);
  o.SetAcceptDrag(true);
  o.OverlayLine = dlpTop;
  o.RecreateImgDrag(s.source, dsDragMove);
  const int hauteurAvecIndication = o.ImagesGlisser().GetHeight();
  o.OverlayLine = dlpInside;
  o.RecreateImgDrag(s.source, dsDragMove);
  const QImage &image = o.ImagesGlisser().Image(0);
  EXPECT_LT(image.height(), hauteurAvecIndication);
  // The title's card alone: its shadow is the last row, the key is left only right of the
  // card's top corner.
  EXPECT_EQ(Pixel(image, 1, image.height() - 1), EnRgb(AssombrirCouleur(clSilver, 50)));
  EXPECT_EQ(Pixel(image, image.width() - 1, image.height() - 1),
            EnRgb(AssombrirCouleur(clSilver, 50)));
  EXPECT_EQ(Pixel(image, image.width() - 1, 0), -1);
  EXPECT_EQ(Pixel(image, 0, image.height() - 1), -1);
}

TEST(DragControlVelmo, UnTitreVideLaisseLImagePrecedente) {
  TScene s(dlaDeplacement);
  TDragControlVelmo o(s.source, dlaDeplacement);
  // Nothing is built while the owner has not named what is dragged.
  EXPECT_EQ(o.ImagesGlisser().GetCount(), 0);
  o.Title = QStringLiteral("Dupont");
  o.DragTarget = s.autre;
  o.SetLookDragAction(dlaDeplacement);
  o.SetAcceptDrag(true);
  o.RecreateImgDrag(s.autre, dsDragEnter);
  const QImage avant = o.ImagesGlisser().Image(0);
  o.Title.clear();
  o.SetAcceptDrag(false);
  o.RecreateImgDrag(s.source, dsDragMove);
  ASSERT_EQ(o.ImagesGlisser().GetCount(), 1);
  EXPECT_EQ(o.ImagesGlisser().Image(0), avant);
  EXPECT_EQ(o.GetTarget(), s.autre);
  EXPECT_EQ(o.FIcone.FCodeChar, 0xF0EC);
}

TEST(DragControlVelmo, LIconeDuProprietaireResteEtUnTitreHtmlSeRepliteALaLargeurDuMarqueur) {
  TScene s(dlaDeplacement);
  TDragControlVelmo o(s.source, dlaDeplacement);
  o.DragTarget = s.autre;
  o.SetLookDragAction(dlaDeplacement);
  o.SetAcceptDrag(true);
  o.FIcone.CreateBasic(0xF007, clBlue, efsNormal, rGrand);
  o.FCustomImg = true;
  o.Title = QStringLiteral("Dupont");
  o.RecreateImgDrag(s.autre, dsDragMove);
  EXPECT_EQ(o.FIcone.FCodeChar, 0xF007);
  const int hauteurUneLigne = o.ImagesGlisser().GetHeight();
  EXPECT_TRUE(ContientCouleur(o.ImagesGlisser().Image(0),
                              QRect(0, 0, o.ImagesGlisser().GetWidth(), hauteurUneLigne), clBlue));

  // A long HTML title laid out 60 pixels wide takes several lines, no wider than that.
  o.Title = AjouterMarqueurHtml(
      QStringLiteral("<b>Dupont</b> Durand Martin Bernard Thomas Petit Robert Richard"), 60);
  o.RecreateImgDrag(s.autre, dsDragMove);
  const QImage &image = o.ImagesGlisser().Image(0);
  int droiteTitre = 0;
  while (droiteTitre < image.width() && Pixel(image, droiteTitre, 0) != -1) ++droiteTitre;
  const int c = GetSystemMetrics(SM_CXCURSOR) / 2;
  EXPECT_LE(droiteTitre, c + 60 + 2 * 5);
  EXPECT_GT(image.height(), hauteurUneLigne + 10);
  EXPECT_TRUE(ContientCouleur(image, QRect(c, 0, droiteTitre - c, 30), clBlack));
}

TEST(DragControlVelmo, RetourALaSourceRendLeTitreEtLaLargeurDuDebut) {
  TScene s(dlaDeplacement);
  QList<TControl *> changements;
  s.Commencer();
  ASSERT_NE(s.objet, nullptr);
  ASSERT_EQ(DragObjetCourant(), s.objet);
  TDragControlVelmo &o = *s.objet;
  EXPECT_TRUE(o.OnOrigin());
  EXPECT_TRUE(o.AlwaysShowDragImages);
  EXPECT_EQ(o.GetDefaultAction(), dlaDeplacement);
  EXPECT_EQ(o.GetLookDragAction(), dlaAucun);
  o.DefaultWidth = 300;
  // Another list shows its own title once the drag reaches it.
  o.OnNotifyTargetChange = [&](TDragControlVelmo *AObjet) {
    changements << AObjet->GetTarget();
    if (AObjet->GetTarget() == s.autre) {
      AObjet->Title = QStringLiteral("Vers l'autre liste");
      AObjet->DefaultWidth = 100;
    }
  };
  o.Hint = QStringLiteral("Sur la source");
  o.SetLookDragAction(dlaChangerPosition);
  o.SetAcceptDrag(true);
  o.FCustomImg = true;

  s.Aller(s.autre);
  EXPECT_TRUE(o.SomeWhereElse());
  // Leaving the source starts the proposal afresh with the default action.
  EXPECT_EQ(o.GetLookDragAction(), dlaDeplacement);
  EXPECT_TRUE(o.Hint.isEmpty());
  EXPECT_FALSE(o.GetAcceptDrag());
  EXPECT_FALSE(o.FCustomImg);
  EXPECT_EQ(o.Title, QStringLiteral("Vers l'autre liste"));

  s.Aller(nullptr);
  EXPECT_TRUE(o.NoWhere());
  EXPECT_EQ(o.Title, QStringLiteral("3 lignes"));
  EXPECT_EQ(o.DefaultWidth, 300);
  EXPECT_EQ(o.TexteAide(), QString());

  s.Aller(s.autre);
  EXPECT_EQ(o.Title, QStringLiteral("Vers l'autre liste"));
  s.Aller(s.source);
  EXPECT_TRUE(o.OnOrigin());
  EXPECT_EQ(o.Title, QStringLiteral("3 lignes"));
  EXPECT_EQ(o.DefaultWidth, 300);
  EXPECT_EQ(changements, (QList<TControl *>{s.autre, nullptr, s.autre, s.source}));
  // The image shown follows the pointer, rebuilt for the source with its own title.
  const QWidget *fenetre = o.ImagesGlisser().FenetreImage();
  ASSERT_NE(fenetre, nullptr);
  EXPECT_TRUE(fenetre->isVisible());
  EXPECT_EQ(fenetre->size(), QSize(o.ImagesGlisser().GetWidth(), o.ImagesGlisser().GetHeight()));
  const TPoint pointeur = s.source->ClientToScreen(Point(30, 30));
  EXPECT_EQ(fenetre->geometry().topLeft(), QPoint(pointeur.X + 5, pointeur.Y + 5));
  // Drag images are shown: the cursor leaves the action to the image.
  EXPECT_EQ(Screen().GetCursor(), crDefault);
}

// What a source leaves in the drag for its target.
struct ILignesGlissees : IInterface {
  DECLARE_IID(IInterface, "{7A3E51C2-0B94-4F6D-8C21-3D5E9A0B7C11}");
  virtual int Nombre() = 0;
};

class TLignesGlissees : public TObjetInterfacable, public ILignesGlissees {
  INTERFACES_OBJET(TLignesGlissees, TObjetInterfacable, ILignesGlissees);

 public:
  TLignesGlissees(int ANombre, bool &ALibere)
      : TObjetInterfacable(true), nombre_(ANombre), libere_(ALibere) {}
  ~TLignesGlissees() override { libere_ = true; }
  int Nombre() override { return nombre_; }

 private:
  int nombre_;
  bool &libere_;
};

TEST(DragControlVelmo, LeRegistreDuGlisserPasseLesDonneesEtLesRendALaFin) {
  TScene s(dlaDeplacement);
  bool libere = false;
  {
    TDragControlVelmo o(s.source, dlaDeplacement);
    o.GetDicoExtensions().Ajouter(ComPtr<ILignesGlissees>(Creer<TLignesGlissees>(3, libere)));
    // The target finds it by its interface; another drag's registry knows nothing of it.
    ComPtr<ILignesGlissees> lignes;
    ASSERT_TRUE(o.GetDicoExtensions().TryObtenir(lignes));
    EXPECT_EQ(lignes->Nombre(), 3);
    lignes = ComPtr<ILignesGlissees>();
    TDragControlVelmo autre(s.source, dlaDeplacement);
    EXPECT_FALSE(autre.GetDicoExtensions().TryObtenir(lignes));
    EXPECT_FALSE(libere);
  }
  EXPECT_TRUE(libere);
}

TEST(DragControlVelmo, LaListeDImagesVideNeMontreRien) {
  const std::unique_ptr<TDragImageList> vide = CreerListeImagesDragVide();
  ASSERT_EQ(vide->GetCount(), 1);
  EXPECT_EQ(vide->GetWidth(), 1);
  EXPECT_EQ(vide->GetHeight(), 1);
  EXPECT_EQ(qAlpha(vide->Image(0).pixel(0, 0)), 0);
  EXPECT_EQ(vide->GetHotSpot(), Point(0, -1));
  EXPECT_EQ(vide->GetDragImageIndex(), 0);
}

}  // namespace
