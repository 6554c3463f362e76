// The colours, default fonts and plain text drawing of the owned controls: theme colours (light
// or dark, as the library options say at each call), the colour sets, the HLS colour
// arithmetic on a 0-240 scale and the canvas text routines. Main thread only.
#pragma once
#include <array>
#include <cstdint>

#include <QString>

#include "drawing/TypeJeuCouleur.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class TCanvas;

// Text options, a byte of bits read by every text routine.
constexpr uint8_t OptionTexteUneLigne = 1;     // no word wrap, short truncation limit
constexpr uint8_t OptionTexteSansEllipse = 2;  // no ellipsis
constexpr uint8_t OptionTexteHalo = 4;         // drawn over a one-pixel outline

// Horizontal placement kinds of the text routines.
constexpr uint8_t GenreTexteGauche = 0;
constexpr uint8_t GenreTexteDroite = 1;
constexpr uint8_t GenreTexteCentre = 2;
constexpr uint8_t GenreTexteFinissantA = 3;  // the text ends at the given point

// The longest texts drawn, single-line and multi-line.
constexpr int LongueurMaxTexteUneLigne = 2000;
constexpr int LongueurMaxTexte = 43679;

// --- Theme ---------------------------------------------------------------------------------

bool ModeSombre();

TColor CouleurFondFiche();
TColor CouleurFondFenetre();
TColor CouleurTexteFenetre();
TColor CouleurFondClaire();
TColor CouleurFondGrise();
TColor CouleurBordure();
TColor CouleurBordureSaisie();
TColor CouleurFondSaisie(bool AGrise);
TColor CouleurTexte(bool AActif);
TColor CouleurPicto(bool AActif);
TColor CouleurLien();
TColor CouleurFondPanneauSaisie();
TColor CouleurSelection();
TColor CouleurTexteSelection();
TColor CouleurMenu();

// Signal colours: the light variant when AClair or in the dark theme, else the strong one.
TColor CouleurRouge(bool AClair);
TColor CouleurVerte(bool AClair);
TColor CouleurBleue(bool AClair);
TColor CouleurBleuClair(bool AClair);
TColor CouleurOrange(bool AClair);
TColor CouleurGrisee(bool AClair);

// --- Colour sets ---------------------------------------------------------------------------

extern const std::array<TJeuxCouleurs, 15> JeuxCouleursPredefinis;
extern const TJeuxCouleurs JeuCouleursNeutre;

using TCouleursCellules = std::array<TColor, 9>;
extern const TCouleursCellules CouleursCellulesClair;
extern const TCouleursCellules CouleursCellulesSombre;

// The cell colour of a state: 0x20 first, then 0x10 chooses the half, where 0x04 wins over
// 0x08, which wins over 0x02.
TColor CouleurSelonEtat(uint8_t AEtat, const TCouleursCellules &ACouleurs);

// --- Fonts (nothing for a nil font) --------------------------------------------------------

void InitialiserPolice(TFont *AFont, TFontStyles AStyle, int ASize, TColor AColor);
void InitialiserPoliceDefaut(TFont *AFont);
void InitialiserPoliceSaisie(TFont *AFont, TColor AColor);
void InitialiserPolice9(TFont *AFont);
void InitialiserPoliceNiveau(TFont *AFont);
// The program-wide font-size level (0; nothing sets it).
uint8_t GetNiveauTaillePolice();
// Points of a level: 8, 9, 10, 11 for levels 0 to 3 (low 7 bits), 11 above.
int TaillePoliceNiveau(uint8_t ANiveau);

// --- Colour arithmetic ---------------------------------------------------------------------

// Hue, luminance and saturation on 0..240; a grey has S 0 and hue 160.
struct TypeHLS {
  uint16_t H = 0;
  uint16_t L = 0;
  uint16_t S = 0;
  friend bool operator==(const TypeHLS &, const TypeHLS &) = default;
};

void CouleurVersHLS(TColor AColor, TypeHLS &AHLS);
int TeinteVersComposante(int M1, int M2, int AHue);
TColor HLSVersCouleur(const TypeHLS &AHLS);
// White or black text for a background.
TColor CouleurTexteContrastee(TColor AFond);
TColor CouleurPastel(TColor AColor);
TColor AjusterLuminositeSaturation(bool AAppliquer, TColor AColor, int APourcentL, int APourcentS);
TColor AssombrirCouleur(TColor AColor, int ADelta);
TColor EclaircirCouleur(TColor AColor, int ADelta);
// Resolves a system colour in place, splits it and tells whether it counts as grey.
void AnalyserCouleur(TColor &AColor, uint8_t &R, uint8_t &G, uint8_t &B, bool &AGris);

// --- Text ----------------------------------------------------------------------------------

// Cut to 2000 characters (single line) or 43679, never inside a surrogate pair.
QString TronquerTexte(const QString &ATexte, uint8_t AOptions);
uint32_t DrapeauxDrawText(const QString &ATexte, uint8_t AGenre, uint8_t AOptions);
// Sets the canvas font style and measures the text's rectangle at (X, Y) without drawing;
// ALargeur 0: unlimited.
void CalculerRectTexte(TCanvas &ACanvas, int X, int Y, TRect &ARect, uint8_t AOptions,
                       TFontStyles AStyle, uint8_t AGenre, const QString &ATexte, int ALargeur);
// ACouleurHalo clNone: the contrasting colour of the font's.
void DessinerTexteAvecHalo(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                           TColor ACouleurHalo, uint8_t AOptions, uint32_t AFormat);
// Draws from a point within a maximum width and height (0: none), whole lines only; ARect
// receives the rectangle the text occupies.
void DessinerTexteBorne(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurHalo,
                        uint8_t AOptions, TFontStyles AStyle, uint8_t AGenre, const QString &ATexte,
                        int AHauteurMax, int ALargeurMax);
void DessinerTexteA(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurHalo,
                    uint8_t AOptions, TFontStyles AStyle, uint8_t AGenre, const QString &ATexte,
                    int ALargeurMax);
void DessinerTexteDansRect(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                           TRect &ARectTexte, TColor ACouleurHalo, uint8_t AOptions,
                           TFontStyles AStyle, uint8_t AGenre);
void DessinerTexteCentreV(TCanvas &ACanvas, const TRect &ARect, const QString &ATexte,
                          TColor ACouleurHalo, uint8_t AOptions, TAlignment AAlignement);
void TextOutAvecHalo(TCanvas &ACanvas, int X, int Y, TColor ACouleurHalo, TColor ACouleurTexte,
                     const QString &ATexte);
// The extent of "M", the line height of the routines above.
TSize TailleLettreM(TCanvas &ACanvas);
// The size of a text in a font at a DPI; zero for a nil font.
TSize MesurerTexte(const TFont *AFont, const QString &ATexte, int ADpi);
void MesurerTexteRect(const TFont *AFont, const QString &ATexte, const TRect &ARect, TSize &ASize,
                      int ADpi, uint32_t AFormat);
// Shrinks the canvas font from height ASize.cy until the text fits width ASize.cx, never below
// height 3; ASize receives the last extent. Answers whether the text fits.
bool AjusterHauteurPoliceALargeur(TCanvas &ACanvas, TSize &ASize, const QString &ATexte);
// The ink bounds of a text; the extent at (0, 0) when it has no ink. Answers whether ink was
// found.
bool MesurerContourTexte(TCanvas &ACanvas, const QString &ATexte, TSize &ATaille, TPoint &AOrigine);
