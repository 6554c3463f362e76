// An auto-sized label keeps the size of its caption measured in its font through every change:
// what changes the text's extent (caption, font size, weight, face, wrapping width) measures it
// again, what does not (a move, a colour) leaves it, and two labels of different fonts never
// share a size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {

// The extent the label must have: its caption measured alone in its font.
TSize Attendue(TLabel &ALabel) {
  const int largeur = ALabel.GetWordWrap() ? ALabel.GetWidth() : 0;
  const TRect r = CalculerTexteEcran(*ALabel.GetFont(), ALabel.GetCaption(), Rect(0, 0, largeur, 0),
                                     DT_EXPANDTABS | (ALabel.GetWordWrap() ? DT_WORDBREAK : 0));
  return TSize{ALabel.GetWordWrap() ? ALabel.GetWidth() : r.Width(), r.Height()};
}

TEST(TailleLibelle, LaTailleSuitCeQuiChangeLEtendueDuTexteEtSeulementCela) {
  auto fenetre = outils::NouvelleFenetre(600, 300);
  auto *l = new TLabel(fenetre.get());
  l->SetParent(fenetre.get());
  l->SetCaption(QStringLiteral("Nom"));
  const TSize initiale{l->GetWidth(), l->GetHeight()};
  struct TCas {
    const char *Nom;
    std::function<void()> Changer;
    // -1 narrower or lower, 0 the same, 1 wider or taller than the size before the change,
    // Libre when only the measure alone decides.
    int Largeur, Hauteur;
  };
  constexpr int Libre = 2;
  const std::vector<TCas> cas = {
      {"moved", [&] { l->SetBounds(30, 40, l->GetWidth(), l->GetHeight()); }, 0, 0},
      {"recoloured", [&] { l->GetFont()->SetColor(clRed); }, 0, 0},
      {"longer caption", [&] { l->SetCaption(QStringLiteral("Nom et prénom du contact")); }, 1, 0},
      {"shorter caption", [&] { l->SetCaption(QStringLiteral("Nom")); }, -1, 0},
      {"larger font", [&] { l->GetFont()->SetSize(24); }, 1, 1},
      {"recoloured again", [&] { l->GetFont()->SetColor(clBlue); }, 0, 0},
      {"smaller font", [&] { l->GetFont()->SetSize(8); }, -1, -1},
      // Same family and height: only the weight or the face tells these measures apart.
      {"narrow letters", [&] { l->SetCaption(QStringLiteral("iiiiiiiiiiiiiiii")); }, 1, 0},
      {"bold", [&] { l->GetFont()->SetStyle({fsBold}); }, 1, Libre},
      {"monospaced face", [&] { l->GetFont()->SetName(QStringLiteral("Courier New")); }, 1, Libre},
      {"regular again", [&] { l->GetFont()->SetStyle({}); }, Libre, Libre},
  };
  auto sens = [](int apres, int avant) { return apres > avant ? 1 : apres < avant ? -1 : 0; };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    const TSize avant{l->GetWidth(), l->GetHeight()};
    k.Changer();
    if (k.Largeur != Libre) {
      EXPECT_EQ(sens(l->GetWidth(), avant.cx), k.Largeur);
    }
    if (k.Hauteur != Libre) {
      EXPECT_EQ(sens(l->GetHeight(), avant.cy), k.Hauteur);
    }
    const TSize attendue = Attendue(*l);
    EXPECT_EQ(l->GetWidth(), attendue.cx);
    EXPECT_EQ(l->GetHeight(), attendue.cy);
  }
  EXPECT_GT(initiale.cx, 0);
}

TEST(TailleLibelle, UnLibelleALaLigneSuitSaLargeurEtDeuxPolicesNePartagentPasLeurTaille) {
  auto fenetre = outils::NouvelleFenetre(600, 300);
  const QString texte = QStringLiteral("Une phrase assez longue pour tenir sur plusieurs lignes");
  auto *petit = new TLabel(fenetre.get());
  petit->SetParent(fenetre.get());
  petit->SetCaption(texte);
  auto *grand = new TLabel(fenetre.get());
  grand->SetParent(fenetre.get());
  grand->GetFont()->SetSize(20);
  grand->SetCaption(texte);
  EXPECT_GT(grand->GetWidth(), petit->GetWidth()) << "one caption, two fonts, two sizes";
  EXPECT_GT(grand->GetHeight(), petit->GetHeight());

  const int uneLigne = petit->GetHeight();
  petit->SetWordWrap(true);
  petit->SetWidth(80);
  EXPECT_EQ(petit->GetWidth(), 80);
  EXPECT_GT(petit->GetHeight(), uneLigne) << "narrower, it takes more lines";
  EXPECT_EQ(petit->GetHeight(), Attendue(*petit).cy);
  const int etroit = petit->GetHeight();
  petit->SetWidth(400);
  EXPECT_LT(petit->GetHeight(), etroit) << "wider, fewer lines";
  EXPECT_EQ(petit->GetHeight(), Attendue(*petit).cy);
}

}  // namespace
