/*
 * Supplies theme-dependent colours, preset colour sets, default fonts, HLS colour arithmetic and
 * text measuring and drawing for controls. Colour changes go from a TColor to hue, luminance and
 * saturation and back, after system colours are resolved to plain RGB. Bounded text drawing
 * truncates the text, measures it with the same flags used to draw it, then paints optional halo
 * copies under the text itself. The drawing routines leave their font and brush changes on the
 * caller's canvas. Measuring for a font alone, or for ink bounds, goes through two bitmaps created
 * on first use and shared by later calls.
 */
#include "drawing/QvJeuxCouleurs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/objets/ClasseFinalisable.h"
#include "core/systeme/OptionsDynamiques.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

// --- Theme ---------------------------------------------------------------------------------

bool ModeSombre() {
  // Read afresh at each call, so a theme change shows at the next request; a colour a caller has
  // stored keeps its old theme.
  return OptionsLibrairies().GestionThemesVCL.ModeSombre;
}

namespace {
// The literals passed here are in Windows order, 0xBBGGRR: the low byte is red. The light link
// colour 0xD25214 is thus red 0x14, green 0x52, blue 0xD2, a blue.
TColor SelonTheme(TColor AClair, TColor ASombre) {
  return ModeSombre() ? ASombre : AClair;
}
// The dark theme takes the light variant even when AClair is false, so the strong colour is left
// to the light theme without AClair.
TColor Signal(bool AClair, TColor AFort, TColor AVarianteClaire) {
  return AClair || ModeSombre() ? AVarianteClaire : AFort;
}
}  // namespace

TColor CouleurFondFiche() {
  return SelonTheme(0xF8F8F8, 0x000000);
}
TColor CouleurFondFenetre() {
  return SelonTheme(0xFFFFFF, 0x000000);
}
TColor CouleurTexteFenetre() {
  return SelonTheme(0x000000, 0xFFFFFF);
}
TColor CouleurFondClaire() {
  return SelonTheme(0xFFFFFF, 0x776E6B);
}
TColor CouleurFondGrise() {
  return SelonTheme(0xE2E2E2, 0x4B4B4B);
}
TColor CouleurBordure() {
  return SelonTheme(0xC5C5C5, 0xFFFFFF);
}
TColor CouleurBordureSaisie() {
  return SelonTheme(0x776E6B, 0xF6F6F6);
}
TColor CouleurFondSaisie(bool AGrise) {
  return AGrise ? SelonTheme(0xEDEDED, 0x776E6B) : SelonTheme(0xFFFFFF, 0x000000);
}
// In the light theme an active text gives clWindowText, a system colour index and not an RGB
// value: it must go through ColorToRGB before its bytes are split.
TColor CouleurTexte(bool AActif) {
  return AActif ? SelonTheme(clWindowText, 0xFFFFFF) : SelonTheme(0x776E6B, 0x808080);
}
TColor CouleurPicto(bool AActif) {
  return AActif ? SelonTheme(0x4B4B4B, 0xFFFFFF) : SelonTheme(0xC5C5C5, 0x776E6B);
}
TColor CouleurLien() {
  return SelonTheme(0xD25214, 0xEF8958);
}
// The same value in both themes, unlike the input background of CouleurFondSaisie.
TColor CouleurFondPanneauSaisie() {
  return 0xEFEFEF;
}
// This colour and the two after it are system colours, which follow Windows and not ModeSombre.
TColor CouleurSelection() {
  return clHighlight;
}
TColor CouleurTexteSelection() {
  return clHighlightText;
}
TColor CouleurMenu() {
  return clMenu;
}

TColor CouleurRouge(bool AClair) {
  return Signal(AClair, 0x1E00DC, 0x918BF5);
}
TColor CouleurVerte(bool AClair) {
  return Signal(AClair, 0x008000, 0xC0DCC0);
}
TColor CouleurBleue(bool AClair) {
  return Signal(AClair, 0xFF0000, 0xFACE87);
}
TColor CouleurBleuClair(bool AClair) {
  return Signal(AClair, 0xD5780E, 0xE6D8AD);
}
TColor CouleurOrange(bool AClair) {
  return Signal(AClair, 0x00A5FF, 0x507FFF);
}
TColor CouleurGrisee(bool AClair) {
  return Signal(AClair, 0x776E6B, 0xDCDBD9);
}

// --- Colour sets ---------------------------------------------------------------------------

RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurFramboise, u"Framboise");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurFraise, u"Fraise");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurCitrouille, u"Citrouille");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurMandarine, u"Mandarine");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurMure, u"Mûre");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurLavande, u"Lavande");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurPrune, u"Prune");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurBleu, u"Bleu");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurBleuOcean, u"Bleu océan");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurBleuCanard, u"Bleu canard");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurEmeraude, u"Emeraude");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurFeuille, u"Feuille");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurTaupe, u"Taupe");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurChocolat, u"Chocolat");
RESOURCESTRING(QvJeuxCouleurs_RS_QvConstantesCouleurKALDA, u"KALDA");

// Each row holds four colours, then the address of its caption's resource string rather than the
// text. The array's size is fixed at 15 here and in the header, so a new row means changing both.
const std::array<TJeuxCouleurs, 15> JeuxCouleursPredefinis = {{
    {0xDBD5ED, 0xCDC2F8, 0x5F33B9, 0x421C91, &QvJeuxCouleurs_RS_QvConstantesCouleurFramboise},
    {0xD9D7F1, 0xB9B5FF, 0x443BC2, 0x282097, &QvJeuxCouleurs_RS_QvConstantesCouleurFraise},
    {0xCCD7EE, 0x9DB9FA, 0x2257D0, 0x1140AC, &QvJeuxCouleurs_RS_QvConstantesCouleurCitrouille},
    {0xBDDBF1, 0x80CAFF, 0x0084E1, 0x0361B9, &QvJeuxCouleurs_RS_QvConstantesCouleurMandarine},
    {0xE3D7EA, 0xD8C1E4, 0x7F449D, 0x4E176B, &QvJeuxCouleurs_RS_QvConstantesCouleurMure},
    {0xEEDFE9, 0xF7C5DC, 0xA35588, 0x88326A, &QvJeuxCouleurs_RS_QvConstantesCouleurLavande},
    {0xEDD9DC, 0xF6BAC8, 0xB15C70, 0x8C3549, &QvJeuxCouleurs_RS_QvConstantesCouleurPrune},
    {0xF2E5DA, 0xF9D6B5, 0xB57332, 0x884B11, &QvJeuxCouleurs_RS_QvConstantesCouleurBleu},
    {0xF2E5DA, 0xF0E0AA, 0xA68102, 0x795F04, &QvJeuxCouleurs_RS_QvConstantesCouleurBleuOcean},
    {0xE9E9D4, 0xDCDE9E, 0x868715, 0x656609, &QvJeuxCouleurs_RS_QvConstantesCouleurBleuCanard},
    {0xDAE9D1, 0xC6E5A1, 0x6A9B0A, 0x547C05, &QvJeuxCouleurs_RS_QvConstantesCouleurEmeraude},
    {0xC8E4DB, 0x93E8CD, 0x009A69, 0x047A54, &QvJeuxCouleurs_RS_QvConstantesCouleurFeuille},
    {0xDDDAE4, 0xC2BECC, 0x797387, 0x60596F, &QvJeuxCouleurs_RS_QvConstantesCouleurTaupe},
    {0xCDDCE2, 0x95CBDE, 0x337A93, 0x21637A, &QvJeuxCouleurs_RS_QvConstantesCouleurChocolat},
    {0x279FD3, 0x338EB5, 0x0D5C7A, 0x0D5C7A, &QvJeuxCouleurs_RS_QvConstantesCouleurKALDA},
}};

// Has no resource string: the fifth member is null and the caption is the literal in the sixth, so
// code reading a caption must handle both forms.
const TJeuxCouleurs JeuCouleursNeutre = {0xE2E2E2, 0xDCDBD9, 0x776E6B,
                                         0x4B4B4B, nullptr,  u"NEUTRE"};

// The order is the one CouleurSelonEtat indexes: 0 to 3 for states with 0x10, 4 to 7 for states
// without it, 8 for 0x20. Moving an entry changes which state gets the colour.
const TCouleursCellules CouleursCellulesClair = {0xE2E2E2, 0xEDEDED, 0xE2E2E2, 0xEDEDED, 0xF8F8F8,
                                                 0xFFFFFF, 0xE2E2E2, 0xFFFFFF, 0xDCDBD9};
const TCouleursCellules CouleursCellulesSombre = {0x4B4B4B, 0x776E6B, 0x4B4B4B, 0x776E6B, 0x9C9C9C,
                                                  0x000000, 0x4B4B4B, 0x000000, 0xC5C5C5};

// State 0x14 has 0x10, so the base is 0 and 0x04 gives entry 0. State 0x0A lacks 0x10, so the base
// is 4 and 0x08 wins over 0x02, giving entry 5. State 0 falls through to entry 7.
TColor CouleurSelonEtat(uint8_t AEtat, const TCouleursCellules &ACouleurs) {
  if (AEtat & 0x20) return ACouleurs[8];
  const int base = AEtat & 0x10 ? 0 : 4;
  if (AEtat & 0x04) return ACouleurs[base];
  if (AEtat & 0x08) return ACouleurs[base + 1];
  if (AEtat & 0x02) return ACouleurs[base + 2];
  return ACouleurs[base + 3];
}

// --- Fonts ---------------------------------------------------------------------------------

void InitialiserPolice(TFont *AFont, TFontStyles AStyle, int ASize, TColor AColor) {
  if (!AFont) return;
  AFont->SetName(QStringLiteral("Arial"));
  AFont->SetSize(ASize);
  AFont->SetStyle(AStyle);
  AFont->SetColor(AColor);
  AFont->SetCharset(DEFAULT_CHARSET);
}

void InitialiserPoliceDefaut(TFont *AFont) {
  InitialiserPolice(AFont, {}, 8, CouleurTexte(true));
}

void InitialiserPoliceSaisie(TFont *AFont, TColor AColor) {
  // Only clWindowText is replaced by the theme's text colour, which keeps default text readable on
  // a dark background; a colour chosen by the caller is kept in both themes.
  InitialiserPolice(AFont, {fsBold}, 8, AColor == clWindowText ? CouleurTexte(true) : AColor);
}

void InitialiserPolice9(TFont *AFont) {
  InitialiserPolice(AFont, {}, 9, clWindowText);
}

void InitialiserPoliceNiveau(TFont *AFont) {
  // With the level at 0 this gives 8 points, the same font as InitialiserPoliceDefaut.
  InitialiserPolice(AFont, {}, TaillePoliceNiveau(GetNiveauTaillePolice()), CouleurTexte(true));
}

uint8_t GetNiveauTaillePolice() {
  return 0;
}

int TaillePoliceNiveau(uint8_t ANiveau) {
  static constexpr std::array<int, 4> Tailles = {8, 9, 10, 11};
  // The high bit is dropped before the lookup: 0x82 counts as level 2 and gives 10 points.
  const int niveau = ANiveau & 0x7F;
  // Levels above the table take its largest size rather than reading past it.
  return niveau < static_cast<int>(Tailles.size()) ? Tailles[niveau] : Tailles.back();
}

// --- Colour arithmetic ---------------------------------------------------------------------

namespace {
constexpr int HLSMAX = 240;
constexpr int RGBMAX = 255;
// This is 160, the hue given to greys. It lies above 120, so CouleurTexteContrastee puts white
// text on a mid grey.
constexpr int TeinteIndefinie = HLSMAX * 2 / 3;

TColor RvbEnCouleur(int R, int G, int B) {
  return static_cast<TColor>(
      RGB(static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B)));
}

TypeHLS HLSDe(TColor AColor) {
  TypeHLS hls;
  CouleurVersHLS(AColor, hls);
  return hls;
}

// A system colour holds an index in its low byte, so splitting it directly would give a
// meaningless hue. The public colour functions that accept such colours resolve them here or in
// AnalyserCouleur.
TypeHLS HLSResolu(TColor AColor) {
  return HLSDe(static_cast<TColor>(ColorToRGB(AColor)));
}
}  // namespace

// Expects a plain RGB value, since nothing is resolved here. Divisions round to nearest by adding
// half the divisor. Pure red has maximum 255 and minimum 0: L is 61455 / 510 = 120, S is 240 and H
// is 0; pure green gets hue 80 and pure blue 160.
void CouleurVersHLS(TColor AColor, TypeHLS &AHLS) {
  const auto rgb = static_cast<TColorRef>(AColor);
  const int R = GetRValue(rgb), G = GetGValue(rgb), B = GetBValue(rgb);
  const int cMax = std::max({R, G, B}), cMin = std::min({R, G, B});
  AHLS.L = static_cast<uint16_t>(((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX));
  // Leaving here for greys also protects the divisions below: the spread is not zero, the sum is
  // above 0 (not black) and below 510 (not white).
  if (cMax == cMin) {
    AHLS.S = 0;
    AHLS.H = TeinteIndefinie;
    return;
  }
  const int somme = cMax + cMin, ecart = cMax - cMin;
  if (AHLS.L <= HLSMAX / 2)
    AHLS.S = static_cast<uint16_t>((ecart * HLSMAX + somme / 2) / somme);
  else
    AHLS.S =
        static_cast<uint16_t>((ecart * HLSMAX + (2 * RGBMAX - somme) / 2) / (2 * RGBMAX - somme));
  // Distance of a component from the largest one, on a scale of 0 to 40, a sixth of the hue
  // circle.
  const auto delta = [&](int C) { return ((cMax - C) * (HLSMAX / 6) + ecart / 2) / ecart; };
  const int Rd = delta(R), Gd = delta(G), Bd = delta(B);
  int H;
  if (R == cMax)
    H = Bd - Gd;
  else if (G == cMax)
    H = HLSMAX / 3 + Rd - Bd;
  else
    H = 2 * HLSMAX / 3 + Gd - Rd;
  // Reds leaning to blue come out negative: magenta gives Bd 0 and Gd 40, so -40, which wraps to
  // 200.
  if (H < 0) H += HLSMAX;
  if (H > HLSMAX) H -= HLSMAX;
  AHLS.H = static_cast<uint16_t>(H);
}

// Follows one component around the hue circle: it climbs from M1 to M2 over 0 to 40, stays at M2
// up to 120, falls back by 160 and rests at M1. With M1 0 and M2 240, hue 20 gives 4820 / 40 =
// 120. A single turn is added or removed, enough for the offsets of 80 that HLSVersCouleur
// applies.
int TeinteVersComposante(int M1, int M2, int AHue) {
  if (AHue < 0) AHue += HLSMAX;
  if (AHue > HLSMAX) AHue -= HLSMAX;
  if (AHue < HLSMAX / 6) return M1 + ((M2 - M1) * AHue + HLSMAX / 12) / (HLSMAX / 6);
  if (AHue < HLSMAX / 2) return M2;
  if (AHue < 2 * HLSMAX / 3)
    return M1 + ((M2 - M1) * (2 * HLSMAX / 3 - AHue) + HLSMAX / 12) / (HLSMAX / 6);
  return M1;
}

TColor HLSVersCouleur(const TypeHLS &AHLS) {
  const int H = AHLS.H, L = AHLS.L, S = AHLS.S;
  // Without saturation the hue has no effect, so the three components are the luminance rescaled:
  // L 120 gives 127 and L 240 gives 255.
  if (S == 0) {
    const int gris = L * RGBMAX / HLSMAX;
    return RvbEnCouleur(gris, gris, gris);
  }
  // M2 is the highest level a component can reach and M1 the lowest, placed evenly around L. For
  // pure red (H 0, L 120, S 240) M2 is 240 and M1 is 0.
  const int M2 = L <= HLSMAX / 2 ? (L * (HLSMAX + S) + HLSMAX / 2) / HLSMAX
                                 : L + S - (L * S + HLSMAX / 2) / HLSMAX;
  const int M1 = 2 * L - M2;
  const auto composante = [&](int h) {
    // The clamp must come before RvbEnCouleur, which casts to a byte: a value of 256 would wrap to
    // 0.
    return std::clamp((TeinteVersComposante(M1, M2, h) * RGBMAX + HLSMAX / 2) / HLSMAX, 0, RGBMAX);
  };
  // Red is read a third of a turn ahead of the hue and blue a third behind. For hue 0 they are
  // read at 80, 0 and -80 (wrapped to 160), giving 255, 0 and 0.
  return RvbEnCouleur(composante(H + HLSMAX / 3), composante(H), composante(H - HLSMAX / 3));
}

TColor CouleurTexteContrastee(TColor AFond) {
  const TypeHLS hls = HLSResolu(AFond);
  // Dark backgrounds take white text and bright ones black. Between 96 and 160 luminance alone
  // does not settle it, so the hue decides: pure red and pure blue both have L 120, but red (hue
  // 0) gets black and blue (hue 160) gets white.
  if (hls.L <= 95) return 0xFFFFFF;
  if (hls.L > 160) return 0x000000;
  return hls.H > 120 ? 0xFFFFFF : 0x000000;
}

void AnalyserCouleur(TColor &AColor, uint8_t &R, uint8_t &G, uint8_t &B, bool &AGris) {
  // The caller's variable is overwritten with the resolved colour; CouleurPastel relies on this
  // when it converts the same variable without resolving it again.
  AColor = static_cast<TColor>(ColorToRGB(AColor));
  const auto rgb = static_cast<TColorRef>(AColor);
  R = GetRValue(rgb);
  G = GetGValue(rgb);
  B = GetBValue(rgb);
  // Two tests, because saturation alone misleads near black: RGB (5, 0, 0) has S 240, yet its
  // components differ by no more than 9, so it counts as grey.
  AGris =
      (std::abs(R - G) <= 9 && std::abs(R - B) <= 9 && std::abs(G - B) <= 9) || HLSDe(AColor).S < 8;
}

TColor CouleurPastel(TColor AColor) {
  uint8_t R, G, B;
  bool gris;
  AnalyserCouleur(AColor, R, G, B, gris);
  if (gris) {
    // Greys are lightened component by component, with no hue involved: 100 becomes 180, 150
    // becomes 200 and 220 stops at 255.
    const auto pastel = [](int C) { return std::clamp(C + 50, 180, 255); };
    return RvbEnCouleur(pastel(R), pastel(G), pastel(B));
  }
  TypeHLS hls = HLSDe(AColor);
  // The subtraction is done in int, so a saturation below 100 goes negative and is raised to 60
  // instead of wrapping. Pure red, S 240 and L 120, becomes S 140 and L 160.
  hls.S = static_cast<uint16_t>(std::max(hls.S - 100, 60));
  hls.L = hls.L < 140 ? 160 : hls.L < 160 ? 200 : 220;
  return HLSVersCouleur(hls);
}

// The percentages are relative to the colour's own values: L 100 at 150 becomes 150, and results
// above 240 are capped. With AAppliquer false the colour comes back as given, a system colour
// still unresolved.
TColor AjusterLuminositeSaturation(bool AAppliquer, TColor AColor, int APourcentL, int APourcentS) {
  if (!AAppliquer) return AColor;
  TypeHLS hls = HLSResolu(AColor);
  hls.L = static_cast<uint16_t>(std::clamp(hls.L * APourcentL / 100, 0, HLSMAX));
  hls.S = static_cast<uint16_t>(std::clamp(hls.S * APourcentS / 100, 0, HLSMAX));
  return HLSVersCouleur(hls);
}

TColor AssombrirCouleur(TColor AColor, int ADelta) {
  TypeHLS hls = HLSResolu(AColor);
  // ADelta is in steps of the 0 to 240 scale, not a percentage: L 100 less 30 gives 70, and a
  // larger delta stops at 0. The test precedes the cast because a negative value would wrap in 16
  // bits. A negative delta lightens, up to 240.
  hls.L = static_cast<uint16_t>(hls.L < ADelta ? 0 : std::min(hls.L - ADelta, HLSMAX));
  return HLSVersCouleur(hls);
}

TColor EclaircirCouleur(TColor AColor, int ADelta) {
  TypeHLS hls = HLSResolu(AColor);
  hls.L = static_cast<uint16_t>(std::clamp(hls.L + ADelta, 0, HLSMAX));
  return HLSVersCouleur(hls);
}

// --- Text ----------------------------------------------------------------------------------

QString TronquerTexte(const QString &ATexte, uint8_t AOptions) {
  const int limite = AOptions & OptionTexteUneLigne ? LongueurMaxTexteUneLigne : LongueurMaxTexte;
  // Beyond this test the text has at least limite characters, so reading the one at limite - 1
  // stays in range.
  if (ATexte.size() < limite) return ATexte;
  // Half a character would draw as a replacement box: the pair goes as a whole.
  const int coupe = ATexte.at(limite - 1).isHighSurrogate() ? limite - 1 : limite;
  return ATexte.left(coupe);
}

uint32_t DrapeauxDrawText(const QString &ATexte, uint8_t AGenre, uint8_t AOptions) {
  static constexpr std::array<uint32_t, 4> Alignements = {DT_LEFT, DT_RIGHT, DT_CENTER, DT_RIGHT};
  // An unknown kind falls back to left alignment. DT_NOPREFIX draws an ampersand as itself instead
  // of underlining the next character.
  uint32_t drapeaux = (AGenre < Alignements.size() ? Alignements[AGenre] : DT_LEFT) | DT_NOPREFIX;
  const bool uneLigne = AOptions & OptionTexteUneLigne;
  const bool sansEllipse = AOptions & OptionTexteSansEllipse;
  // Single-line text only loses word wrap: DT_SINGLELINE is not set, so line breaks inside the
  // text still start new lines. DessinerAvecHalo therefore cuts the rectangle to one line's
  // height.
  if (!uneLigne) drapeaux |= DT_WORDBREAK;
  if (uneLigne && sansEllipse && ATexte.size() > LongueurMaxTexteUneLigne)
    drapeaux |= DT_END_ELLIPSIS;
  else if (!sansEllipse)
    drapeaux |= DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  return drapeaux;
}

void CalculerRectTexte(TCanvas &ACanvas, int X, int Y, TRect &ARect, uint8_t AOptions,
                       TFontStyles AStyle, uint8_t AGenre, const QString &ATexte, int ALargeur) {
  // The style stays on the canvas after the call, and DessinerTexteBorne counts on it: it sets no
  // style of its own before drawing.
  ACanvas.GetFont()->SetStyle(AStyle);
  QString texte = TronquerTexte(ATexte, AOptions);
  int largeur = ALargeur;
  if (largeur == 0) {
    // An italic text leans past its advance: one space more keeps its last letter whole.
    if (AStyle.Contains(fsItalic)) texte += u' ';
    largeur = ACanvas.TextWidth(texte);
  }
  // Measuring keeps the left and top and answers the right and bottom: the bottom given is not
  // read, so no line height is measured for it.
  ARect = Rect(X, Y, X + largeur, Y);
  DrawText(ACanvas, texte, ARect, DrapeauxDrawText(texte, AGenre, AOptions) | DT_CALCRECT);
  // Leaves room for the outline, so the result is 2 pixels wider and higher and starts one pixel
  // before X and Y.
  if (AOptions & OptionTexteHalo) ARect.Inflate(1, 1);
}

namespace {
// The halo's copies, around the text, in the order they are drawn.
constexpr std::array<TPoint, 8> DecalagesHalo = {
    {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
}  // namespace

namespace {
// AHauteurLigne: the height a single line is cut to (read only with OptionTexteUneLigne).
void DessinerAvecHalo(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                      TColor ACouleurHalo, uint8_t AOptions, uint32_t AFormat, int AHauteurLigne) {
  // With a filled background each copy would erase part of the copies already drawn around it.
  ACanvas.GetBrush()->SetStyle(bsClear);
  const auto dessiner = [&](int dx, int dy) {
    TRect r = ARect;
    r.Offset(dx, dy);
    if (AOptions & OptionTexteUneLigne) r.Bottom = r.Top + AHauteurLigne;
    DrawText(ACanvas, ATexte, r, AFormat);
  };
  if (AOptions & OptionTexteHalo) {
    TFont &police = *ACanvas.GetFont();
    // The font's own colour is the text colour: it is saved for the halo passes and put back
    // before the last pass, which must come after them to lie on top.
    const TColor couleur = police.GetColor();
    police.SetColor(ACouleurHalo == clNone ? CouleurTexteContrastee(couleur) : ACouleurHalo);
    for (const TPoint &d : DecalagesHalo) dessiner(d.X, d.Y);
    police.SetColor(couleur);
  }
  dessiner(0, 0);
}
}  // namespace

void DessinerTexteAvecHalo(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                           TColor ACouleurHalo, uint8_t AOptions, uint32_t AFormat) {
  // Once for the nine copies of a halo: the font's height does not change with its colour.
  const int ligne = AOptions & OptionTexteUneLigne ? ACanvas.TextHeight(QStringLiteral("0")) : 0;
  DessinerAvecHalo(ACanvas, ARect, ATexte, ACouleurHalo, AOptions, AFormat, ligne);
}

// Draws the outline whatever the options, with no wrapping, truncation or clNone handling. The
// font is left in ACouleurTexte and the brush clear.
void TextOutAvecHalo(TCanvas &ACanvas, int X, int Y, TColor ACouleurHalo, TColor ACouleurTexte,
                     const QString &ATexte) {
  ACanvas.GetBrush()->SetStyle(bsClear);
  TFont &police = *ACanvas.GetFont();
  police.SetColor(ACouleurHalo);
  for (const TPoint &d : DecalagesHalo) ACanvas.TextOut(X + d.X, Y + d.Y, ATexte);
  police.SetColor(ACouleurTexte);
  ACanvas.TextOut(X, Y, ATexte);
}

void DessinerTexteBorne(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurHalo,
                        uint8_t AOptions, TFontStyles AStyle, uint8_t AGenre, const QString &ATexte,
                        int AHauteurMax, int ALargeurMax) {
  // Set before the early return, so an empty text or a negative width leaves the caller an empty
  // rectangle at the point rather than an old value.
  ARect = Rect(X, Y, X, Y);
  if (ATexte.isEmpty() || ALargeurMax < 0) return;
  const QString texte = TronquerTexte(ATexte, AOptions);
  TRect mesure;
  CalculerRectTexte(ACanvas, X, Y, mesure, AOptions, AStyle, AGenre, texte, ALargeurMax);
  const int hauteur =
      AHauteurMax > 0 && AHauteurMax < mesure.Height() ? AHauteurMax : mesure.Height();
  int largeur = ALargeurMax > 0 && ALargeurMax < mesure.Width() ? ALargeurMax : mesure.Width();
  const int largeurMesure = mesure.Width();
  // ARect gets the place the text itself takes, by its measured width. With X 10, a maximum of 100
  // and a text 40 wide, right alignment reports 70 to 110 and centring 40 to 80.
  switch (AGenre) {
    case GenreTexteDroite:
      ARect = ALargeurMax > 0
                  ? Rect(X + ALargeurMax - largeurMesure, Y, X + ALargeurMax, Y + hauteur)
                  : Rect(X, Y, X + largeurMesure, Y + hauteur);
      break;
    case GenreTexteCentre: {
      const int gauche = X + (ALargeurMax - largeurMesure) / 2;
      ARect = Rect(gauche, Y, gauche + largeurMesure, Y + hauteur);
      break;
    }
    case GenreTexteFinissantA:
      ARect = Rect(X - largeurMesure, Y, X, Y + hauteur);
      break;
    default:
      ARect = Rect(X, Y, X + largeurMesure, Y + hauteur);
      break;
  }
  // Drawing uses the full permitted width here, because DrawText does the aligning inside the
  // rectangle it receives; the narrow ARect is only the answer to the caller.
  if ((AGenre == GenreTexteDroite || AGenre == GenreTexteCentre) && ALargeurMax > 0)
    largeur = ALargeurMax;
  TRect dessin = AGenre == GenreTexteFinissantA ? Rect(X - largeur, Y, X, Y + hauteur)
                                                : Rect(X, Y, X + largeur, Y + hauteur);
  // ARect is already filled, so a canvas without a device context still gets the layout, with
  // nothing painted.
  if (!ACanvas.GetHandle()) return;
  // A line cut through its middle would show half letters: only whole lines are kept. The line
  // height is the font's, every text's, read without measuring one: measuring "M" or "0" here
  // would make the canvas forget the text just measured and look it up again to draw it (a
  // canvas that answers other heights, the export's, has no context and stopped above).
  const int ligne = ACanvas.GetFont()->Metriques().Height;
  // With lines of 15 and a height of 40, the remainder of 10 goes and two lines are drawn in 30. A
  // height under one line is kept as it is. ARect keeps the uncut height.
  if (ligne > 0 && ligne < dessin.Height()) dessin.Bottom -= dessin.Height() % ligne;
  DessinerAvecHalo(ACanvas, dessin, texte, ACouleurHalo, AOptions,
                   DrapeauxDrawText(texte, AGenre, AOptions), ligne);
}

void DessinerTexteA(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurHalo,
                    uint8_t AOptions, TFontStyles AStyle, uint8_t AGenre, const QString &ATexte,
                    int ALargeurMax) {
  DessinerTexteBorne(ACanvas, X, Y, ARect, ACouleurHalo, AOptions, AStyle, AGenre, ATexte, 0,
                     ALargeurMax);
}

void DessinerTexteDansRect(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                           TRect &ARectTexte, TColor ACouleurHalo, uint8_t AOptions,
                           TFontStyles AStyle, uint8_t AGenre) {
  // The rectangle's height and width become the limits, so text starts at its top left corner and
  // lines that do not fit whole are left out.
  DessinerTexteBorne(ACanvas, ARect.Left, ARect.Top, ARectTexte, ACouleurHalo, AOptions, AStyle,
                     AGenre, ATexte, ARect.Height(), ARect.Width());
}

void DessinerTexteCentreV(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                          TColor ACouleurHalo, uint8_t AOptions, TAlignment AAlignement) {
  if (ATexte.isEmpty()) return;
  const QString texte = TronquerTexte(ATexte, AOptions);
  // The cast needs the alignment values to match the Genre constants: left 0, right 1, centre 2.
  // The font style is not touched; the canvas's current one is used.
  auto genre = static_cast<uint8_t>(AAlignement);
  uint32_t drapeaux = DrapeauxDrawText(texte, genre, AOptions);
  TRect mesure = ARect;
  DrawText(ACanvas, texte, mesure, drapeaux | DT_CALCRECT);
  int largeur = mesure.Width(), hauteur = mesure.Height();
  // Text that cannot fit, such as a long single line, is aligned left so that its beginning stays
  // visible. The flags are rebuilt because the old ones still hold the former alignment.
  if (largeur > ARect.Width()) {
    largeur = ARect.Width();
    genre = GenreTexteGauche;
    drapeaux = DrapeauxDrawText(texte, genre, AOptions);
  }
  // Without this cap a text taller than the rectangle would get a negative offset below and start
  // above its top.
  hauteur = std::min(hauteur, ARect.Height());
  // In a rectangle 100 wide, a text of 40 leaves 60: it starts 60 in when right-aligned and 30 in
  // when centred.
  const int libre = ARect.Width() - largeur;
  const int gauche = ARect.Left + (genre == GenreTexteDroite   ? libre
                                   : genre == GenreTexteCentre ? libre / 2
                                                               : 0);
  const int haut = ARect.Top + (ARect.Height() - hauteur) / 2;
  DessinerTexteAvecHalo(ACanvas, Rect(gauche, haut, gauche + largeur, haut + hauteur), texte,
                        ACouleurHalo, AOptions, drapeaux);
}

TSize TailleLettreM(TCanvas &ACanvas) {
  return ACanvas.TextExtent(QStringLiteral("M"));
}

namespace {
// The measuring bitmaps of the main thread, made on first use and freed by the class
// finalizers: one for the measures at a DPI, one for the ink bounds.
class TBitmapsMesure : public TClasseFinalisable {
 public:
  static TBitmap &Mesure() { return Instance().FMesure; }
  static TBitmap &Contour() { return Instance().FContour; }
  static void Finaliser() { GInstance.reset(); }

 private:
  static TBitmapsMesure &Instance() {
    // Creation and registration go together, so each instance is registered once. A use after
    // Finaliser would build and register a new one. Nothing locks the pointer.
    if (!GInstance) {
      GInstance.reset(new TBitmapsMesure);
      EnregistrerFinalisation<TBitmapsMesure>(cfFinalisationTardive);
    }
    return *GInstance;
  }
  TBitmap FMesure;
  TBitmap FContour;
  static inline std::unique_ptr<TBitmapsMesure> GInstance;
};

// The canvas returned is shared and its font is replaced by the next call, so it must be used at
// once and not kept.
TCanvas &CanvasMesure(const TFont &AFont, int ADpi) {
  TCanvas &canvas = *TBitmapsMesure::Mesure().GetCanvas();
  TFont &police = *canvas.GetFont();
  if (AFont.GetPixelsPerInch() == ADpi) {
    // A control's font already scaled to its DPI is measured as the control draws it.
    police.SetPixelsPerInch(ADpi);
    police.Assign(AFont);
    return canvas;
  }
  police.Assign(AFont);
  police.SetPixelsPerInch(ADpi);
  // The points stay, the pixels follow the DPI.
  police.SetSize(AFont.GetSize());
  return canvas;
}
}  // namespace

TSize MesurerTexte(const TFont *AFont, const QString &ATexte, int ADpi) {
  if (!AFont) return {};
  return CanvasMesure(*AFont, ADpi).TextExtent(ATexte);
}

void MesurerTexteRect(const TFont *AFont, const QString &ATexte, const TRect &ARect, TSize &ASize,
                      int ADpi, uint32_t AFormat) {
  ASize = {};
  if (!AFont) return;
  TRect r = ARect;
  // DT_CALCRECT makes DrawText measure only. ARect's width matters when AFormat asks for word
  // wrap, as lines break at it; the caller's rectangle is not changed, since a copy is passed.
  DrawText(CanvasMesure(*AFont, ADpi), ATexte, r, AFormat | DT_CALCRECT);
  ASize = r.Size();
}

bool AjusterHauteurPoliceALargeur(TCanvas &ACanvas, TSize &ASize, const QString &ATexte) {
  constexpr int HauteurMin = 3;
  // ASize carries both inputs, the width limit and the starting height, and is overwritten by the
  // first measure, so both are saved beforehand.
  const int limite = ASize.cx;
  TFont &police = *ACanvas.GetFont();
  int hauteur = ASize.cy;
  police.SetHeight(hauteur);
  ASize = ACanvas.TextExtent(ATexte);
  // An empty text has nothing to shrink (and no width to scale by).
  if (ATexte.isEmpty() || ASize.cx <= limite) return ASize.cx <= limite;
  // Scaling jumps close to the answer in one step: height 20 measuring 150 for a limit of 100
  // gives 13. Glyph widths do not shrink exactly in proportion, so the loop below takes off one
  // unit at a time until the text fits or the height reaches 3.
  hauteur = std::max(static_cast<int>(std::trunc(static_cast<double>(hauteur) * limite / ASize.cx)),
                     HauteurMin);
  police.SetHeight(hauteur);
  ASize = ACanvas.TextExtent(ATexte);
  while (ASize.cx > limite && hauteur > HauteurMin) {
    police.SetHeight(--hauteur);
    ASize = ACanvas.TextExtent(ATexte);
  }
  // The font stays at the last height tried, even when the text is still too wide at the minimum.
  return ASize.cx <= limite;
}

bool MesurerContourTexte(TCanvas &ACanvas, const QString &ATexte, TSize &ATaille,
                         TPoint &AOrigine) {
  // Works on a bitmap of its own, so the caller's canvas is only read for its font, and the font
  // set up by CanvasMesure is not disturbed.
  TCanvas &canvas = *TBitmapsMesure::Contour().GetCanvas();
  TFont &police = *canvas.GetFont();
  police.SetPixelsPerInch(ACanvas.GetFont()->GetPixelsPerInch());
  police.Assign(*ACanvas.GetFont());
  canvas.GetBrush()->SetStyle(bsClear);
  const TRect encre = EncreTexte(canvas, ATexte);
  // A text that leaves no mark, such as spaces, still gets a usable size from its extent; the
  // false result tells the caller that it is not an ink measure.
  if (encre.IsEmpty() || encre.Height() <= 0) {
    ATaille = canvas.TextExtent(ATexte);
    AOrigine = {0, 0};
    return false;
  }
  ATaille = encre.Size();
  AOrigine = {encre.Left, encre.Top};
  return true;
}
