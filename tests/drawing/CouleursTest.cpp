// Theme colours following the dark switch at each call, the colour sets and their names in the
// current language, the cell colours by state, the default fonts and the HLS arithmetic.
#include <gtest/gtest.h>

#include <optional>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvJeuxCouleurs.h"

namespace {
// Every colour and font function tested here reads one process-wide dark flag, so any test that
// turns it on belongs to this fixture. The other suites in the file work on fixed colours, levels
// or tables and leave the flag alone.
class Theme : public ::testing::Test {
 protected:
  // TearDown runs even when an assertion has stopped the test, so a dark theme cannot leak into
  // the tests that follow.
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = false; }
  static void Sombre(bool AValeur) { OptionsLibrairies().GestionThemesVCL.ModeSombre = AValeur; }
};

TEST_F(Theme, LeModeSombreEstLuAChaqueAppel) {
  EXPECT_EQ(CouleurFondFiche(), 0xF8F8F8);
  Sombre(true);
  EXPECT_EQ(CouleurFondFiche(), 0x000000);
  Sombre(false);
  EXPECT_EQ(CouleurFondFiche(), 0xF8F8F8);
}

// Each row gives a colour function with its light and dark results. Values are TColor, blue in the
// high byte: 0xD25214 is red 0x14, green 0x52, blue 0xD2.
TEST_F(Theme, CouleursSelonLeTheme) {
  struct TCas {
    const char *Nom;
    // A plain function pointer: a lambda without captures converts to it, which lets the functions
    // taking a bool sit in the table with their argument fixed.
    TColor (*Couleur)();
    TColor Clair, SombreValeur;
  };
  const TCas cas[] = {
      {"CouleurFondFenetre", CouleurFondFenetre, 0xFFFFFF, 0x000000},
      {"CouleurTexteFenetre", CouleurTexteFenetre, 0x000000, 0xFFFFFF},
      {"CouleurFondClaire", CouleurFondClaire, 0xFFFFFF, 0x776E6B},
      {"CouleurFondGrise", CouleurFondGrise, 0xE2E2E2, 0x4B4B4B},
      {"CouleurBordure", CouleurBordure, 0xC5C5C5, 0xFFFFFF},
      {"CouleurBordureSaisie", CouleurBordureSaisie, 0x776E6B, 0xF6F6F6},
      {"CouleurLien", CouleurLien, 0xD25214, 0xEF8958},
      {"CouleurFondPanneauSaisie", CouleurFondPanneauSaisie, 0xEFEFEF, 0xEFEFEF},
      {"CouleurSelection", CouleurSelection, clHighlight, clHighlight},
      {"FondSaisieGrise", [] { return CouleurFondSaisie(true); }, 0xEDEDED, 0x776E6B},
      {"FondSaisie", [] { return CouleurFondSaisie(false); }, 0xFFFFFF, 0x000000},
      {"TexteActif", [] { return CouleurTexte(true); }, clWindowText, 0xFFFFFF},
      {"TexteInactif", [] { return CouleurTexte(false); }, 0x776E6B, 0x808080},
      {"PictoActif", [] { return CouleurPicto(true); }, 0x4B4B4B, 0xFFFFFF},
      {"PictoInactif", [] { return CouleurPicto(false); }, 0xC5C5C5, 0x776E6B},
      // The signal colours: strong in the light theme, light in the dark one.
      {"Rouge", [] { return CouleurRouge(false); }, 0x1E00DC, 0x918BF5},
      {"Verte", [] { return CouleurVerte(false); }, 0x008000, 0xC0DCC0},
      {"Bleue", [] { return CouleurBleue(false); }, 0xFF0000, 0xFACE87},
      {"BleuClair", [] { return CouleurBleuClair(false); }, 0xD5780E, 0xE6D8AD},
      {"Orange", [] { return CouleurOrange(false); }, 0x00A5FF, 0x507FFF},
      {"Grisee", [] { return CouleurGrisee(false); }, 0x776E6B, 0xDCDBD9},
      {"RougeClair", [] { return CouleurRouge(true); }, 0x918BF5, 0x918BF5},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // Set explicitly, because the previous row ends in dark mode.
    Sombre(false);
    EXPECT_EQ(c.Couleur(), c.Clair);
    Sombre(true);
    EXPECT_EQ(c.Couleur(), c.SombreValeur);
  }
}

// The rows drop one bit at a time. 0x20 gives entry 8 whatever else is set. 0x10 separates entries
// 0 to 3 from 4 to 7. Within the first group, 0x1E gives 0, losing 0x04 (0x1A) gives 1, losing
// 0x08 as well (0x12) gives 2, and losing 0x02 (0x10) gives 3. Bit 0x01 alone changes nothing:
// 0x01 and 0x00 both give 7.
TEST(CouleursCellules, LEtatChoisitLEntreeDansLOrdreDesBits) {
  TCouleursCellules table;
  // Entry i holds 100 + i, so the returned colour tells which entry was chosen.
  for (int i = 0; i < 9; ++i) table[i] = 100 + i;
  struct TCas {
    uint8_t Etat;
    int Entree;
  };
  for (const TCas &c :
       {TCas{0x1C, 0}, TCas{0x1E, 0}, TCas{0x1A, 1}, TCas{0x12, 2}, TCas{0x10, 3}, TCas{0x0E, 4},
        TCas{0x0A, 5}, TCas{0x02, 6}, TCas{0x00, 7}, TCas{0x01, 7}, TCas{0x20, 8}, TCas{0x3F, 8}}) {
    SCOPED_TRACE(c.Etat);
    EXPECT_EQ(CouleurSelonEtat(c.Etat, table), 100 + c.Entree);
  }
  EXPECT_EQ(CouleurSelonEtat(0x20, CouleursCellulesClair), 0xDCDBD9);
  EXPECT_EQ(CouleurSelonEtat(0x00, CouleursCellulesSombre), 0x000000);
}

// A translation that answers every colour set's name in English, and nothing for the rest.
std::optional<QString> TraductionAnglaise(const TResourceString &ARs) {
  static const QHash<QString, QString> Noms = {
      {QStringLiteral("Framboise"), QStringLiteral("Raspberry")},
      {QStringLiteral("Mûre"), QStringLiteral("Blackberry")},
      {QStringLiteral("Bleu océan"), QStringLiteral("Ocean blue")}};
  // The lookup key is the source text, which stays the same whatever the current language.
  const QString texte = ARs.TexteOriginal();
  if (Noms.contains(texte)) return Noms.value(texte);
  // No value means no translation: the caller then keeps the source text, as "Fraise" shows below.
  return std::nullopt;
}

TEST(JeuxCouleurs, LeNomSuitLaLangueDuMoment) {
  // Fatal on purpose: the indexes up to 14 used below need all fifteen sets.
  ASSERT_EQ(JeuxCouleursPredefinis.size(), 15u);
  for (const TJeuxCouleurs &jeu : JeuxCouleursPredefinis) EXPECT_FALSE(jeu.Nom().isEmpty());
  EXPECT_EQ(JeuxCouleursPredefinis[4].Nom(), QStringLiteral("Mûre"));
  EXPECT_EQ(JeuxCouleursPredefinis[8].Nom(), QStringLiteral("Bleu océan"));
  EXPECT_EQ(JeuxCouleursPredefinis[14].CouleurSombre, JeuxCouleursPredefinis[14].CouleurFoncee);
  EXPECT_EQ(JeuCouleursNeutre.Nom(), QStringLiteral("NEUTRE"));
  // A set copied before the language changes still answers in the new language.
  const TJeuxCouleurs copie = JeuxCouleursPredefinis[0];
  // The loader is global to the process. Only non-fatal expectations stand between here and the
  // reset to nullptr, so a failure cannot skip the reset and leave later tests in English.
  SetChargeurTraduction(TraductionAnglaise);
  EXPECT_EQ(copie.Nom(), QStringLiteral("Raspberry"));
  EXPECT_EQ(JeuxCouleursPredefinis[4].Nom(), QStringLiteral("Blackberry"));
  EXPECT_EQ(JeuxCouleursPredefinis[1].Nom(), QStringLiteral("Fraise"));
  SetChargeurTraduction(nullptr);
  EXPECT_EQ(copie.Nom(), QStringLiteral("Framboise"));
}

TEST_F(Theme, PolicesParDefaut) {
  // A null font must be accepted by all four functions; these calls pass simply by returning.
  InitialiserPoliceDefaut(nullptr);
  InitialiserPoliceSaisie(nullptr, clRed);
  InitialiserPolice9(nullptr);
  InitialiserPoliceNiveau(nullptr);
  TFont police;
  InitialiserPoliceDefaut(&police);
  EXPECT_EQ(police.GetName(), QStringLiteral("Arial"));
  EXPECT_EQ(police.GetSize(), 8);
  EXPECT_EQ(police.GetStyle(), TFontStyles{});
  EXPECT_EQ(police.GetColor(), clWindowText);
  EXPECT_EQ(police.GetCharset(), DEFAULT_CHARSET);
  Sombre(true);
  // In the dark theme clWindowText is replaced by white, while the explicit clRed requested next
  // is kept as it is.
  InitialiserPoliceSaisie(&police, clWindowText);
  EXPECT_EQ(police.GetStyle(), TFontStyles{fsBold});
  EXPECT_EQ(police.GetColor(), 0xFFFFFF);
  InitialiserPoliceSaisie(&police, clRed);
  EXPECT_EQ(police.GetColor(), clRed);
  // The same font is reused, so this also shows that the white and red set before are replaced by
  // clWindowText, even with the dark theme on.
  InitialiserPolice9(&police);
  EXPECT_EQ(police.GetSize(), 9);
  EXPECT_EQ(police.GetColor(), clWindowText);
}

// The top bit does not count towards the level: 0x81 gives 9 like level 1, and 0xFF gives 11 like
// 0x7F. Levels past the end of the table stay at 11 instead of reading beyond it.
TEST(PolicesNiveau, LaTailleSuitLaTableEtSArreteA11) {
  struct TCas {
    uint8_t Niveau;
    int Taille;
  };
  for (const TCas &c : {TCas{0, 8}, TCas{1, 9}, TCas{2, 10}, TCas{3, 11}, TCas{4, 11},
                        TCas{0x7F, 11}, TCas{0x81, 9}, TCas{0xFF, 11}}) {
    SCOPED_TRACE(c.Niveau);
    EXPECT_EQ(TaillePoliceNiveau(c.Niveau), c.Taille);
  }
  EXPECT_EQ(GetNiveauTaillePolice(), 0);
}

// Hue, lightness and saturation run on a scale of 240, and a grey gets hue 160. The round trip may
// lose one unit: 0x80 is 128, its lightness 128 * 240 / 255 is cut to 120, and 120 * 255 / 240 =
// 127.5 comes back as 0x7F.
TEST(CouleursHLS, ConversionsEtArrondis) {
  struct TCas {
    TColor Couleur;
    TypeHLS Hls;
    TColor Retour;
  };
  for (const TCas &c :
       {TCas{0x808080, {160, 120, 0}, 0x7F7F7F}, TCas{0x000000, {160, 0, 0}, 0x000000},
        TCas{0xFFFFFF, {160, 240, 0}, 0xFFFFFF}, TCas{0x0000FF, {0, 120, 240}, 0x0000FF},
        TCas{0x00FF00, {80, 120, 240}, 0x00FF00}, TCas{0xFF0000, {160, 120, 240}, 0xFF0000},
        // red 0x14, green 0x52, blue 0xD2: the blue branch with both rounding terms
        TCas{0xD25214, {147, 108, 198}, 0xD15214}}) {
    SCOPED_TRACE(c.Couleur);
    TypeHLS hls;
    CouleurVersHLS(c.Couleur, hls);
    EXPECT_EQ(hls, c.Hls);
    // Starts from the expected triple and not from the computed one, so each direction is checked
    // by itself.
    EXPECT_EQ(HLSVersCouleur(c.Hls), c.Retour);
  }
}

// The rows sit on both sides of each limit. At lightness 160 a hue of 121 still takes white text,
// while lightness 161 takes black even with hue 160. At lightness 96 a hue of 120 takes black.
TEST(CouleursHLS, TexteContrasteAuxSeuils) {
  struct TCas {
    TColor Fond;
    uint16_t L, H;
    TColor Texte;
  };
  for (const TCas &c : {TCas{0x656565, 95, 160, 0xFFFFFF}, TCas{0x676764, 96, 120, 0x000000},
                        TCas{0xC8C78C, 160, 121, 0xFFFFFF}, TCas{0xABABAB, 161, 160, 0x000000}}) {
    SCOPED_TRACE(c.Fond);
    TypeHLS hls;
    CouleurVersHLS(c.Fond, hls);
    // Confirms that the background really lies on the intended limit; otherwise the text colour
    // would prove nothing about it.
    ASSERT_EQ(hls.L, c.L);
    ASSERT_EQ(hls.H, c.H);
    EXPECT_EQ(CouleurTexteContrastee(c.Fond), c.Texte);
  }
  // A system colour is resolved first: the window is white.
  EXPECT_EQ(CouleurTexteContrastee(clWindow), 0x000000);
}

TEST(CouleursHLS, PastelEtVariantes) {
  struct TCas {
    TColor Couleur, Pastel;
  };
  // Black rises to 0xB4 on each channel and white stays put. Pure red drops from 0xFF to 0xDC
  // while its two empty channels rise to 0x78.
  for (const TCas &c : {TCas{0xFFFFFF, 0xFFFFFF}, TCas{0x000000, 0xB4B4B4},
                        TCas{0x808287, 0xB4B4B9}, TCas{0x0000FF, 0x7878DC}}) {
    SCOPED_TRACE(c.Couleur);
    EXPECT_EQ(CouleurPastel(c.Couleur), c.Pastel);
  }
  // With the first argument false the colour comes back untouched, and a system colour is not even
  // resolved.
  EXPECT_EQ(AjusterLuminositeSaturation(false, clBtnFace, 10, 10), clBtnFace);
  EXPECT_EQ(AjusterLuminositeSaturation(true, 0x0000FF, 50, 100), 0x000080);
  // Grey 0x80 has lightness 120. Taking away 200 stops at 0, hence black; taking away 60 leaves
  // 60, and 60 * 255 / 240 = 63.75 is cut to 0x3F. Adding 200 stops at 240, hence white.
  EXPECT_EQ(AssombrirCouleur(0x808080, 200), 0x000000);
  EXPECT_EQ(AssombrirCouleur(0x808080, 60), 0x3F3F3F);
  EXPECT_EQ(EclaircirCouleur(0x808080, 200), 0xFFFFFF);
}

// A colour counts as grey while its channels stay close: a gap of 9 (0x89 against 0x80) passes, a
// gap of 10 (0x8A) does not.
TEST(CouleursHLS, AnalyserCouleurResoutEtDitSiCEstGris) {
  struct TCas {
    TColor Couleur;
    bool Gris;
  };
  for (const TCas &c : {TCas{0x808080, true}, TCas{0x898080, true}, TCas{0x8A8080, false},
                        TCas{0xF0F0F6, true}, TCas{0x0000FF, false}}) {
    SCOPED_TRACE(c.Couleur);
    // AnalyserCouleur writes the resolved colour back into its argument, so it needs a copy it can
    // modify.
    TColor couleur = c.Couleur;
    uint8_t r, g, b;
    bool gris;
    AnalyserCouleur(couleur, r, g, b, gris);
    EXPECT_EQ(gris, c.Gris);
    // Rebuilding the colour from the three channels would expose red and blue being swapped.
    EXPECT_EQ(RGB(r, g, b), static_cast<TColorRef>(c.Couleur));
  }
  TColor fenetre = clWindow;
  uint8_t r, g, b;
  bool gris;
  AnalyserCouleur(fenetre, r, g, b, gris);
  EXPECT_EQ(fenetre, static_cast<TColor>(ColorToRGB(clWindow)));
  EXPECT_EQ(RGB(r, g, b), ColorToRGB(clWindow));
}
}  // namespace
