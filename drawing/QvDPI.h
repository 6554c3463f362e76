// DPI scaling: sizes in code are written for 96 pixels per inch and scaled at run time to the
// one current DPI of the program (the main form's, else the screen's); the default sizes of the
// owned edits and buttons and the preparation of controls and forms for the own skin; the size a
// check box or radio button aims at, kept at the DPI it was set for.
#pragma once
#include "platform/vcl/controles/Controls.h"

class TCustomForm;

// The sizes of the owned controls at 96 DPI, set before the toolkit scales them.
constexpr int LargeurSaisieDefaut = 60;
constexpr int HauteurSaisieDefaut = 20;
constexpr int LargeurBoutonDefaut = 69;
constexpr int HauteurBoutonDefaut = 22;
constexpr int EcartStandard = 20;
// The height of "0" in Arial 8 at 96 DPI, the reference of the font-based scaling.
constexpr int HauteurTexteReference = 14;

// The current pixels per inch of the application's main form when there is one, else the
// screen's.
int DPIEcran();
bool EstHautDPI();
// Trunc(AValeur x DPIEcran / 96): truncated toward zero, never rounded.
int MettreALEchelle(int AValeur);
// Trunc(AValeur x ADpi / 96), for another device than the screen.
int MettreALEchelleDPI(int AValeur, int ADpi);
// Above 96 DPI, scaled by the height of "0" in the default font at the current DPI against its
// 14 pixels at 96 DPI, so that sizes follow the real font rather than the nominal DPI.
int MettreALEchelleSelonPolice(int AValeur);
int EcartStandardDPI();
// The height of a menu check mark at the main form's DPI (the screen's without one).
int HauteurCaseMenu();

// The style elements the owned controls ask of a style.
inline constexpr TStyleElements StylesBordure{seBorder};
inline constexpr TStyleElements StylesClientBordure{seClient, seBorder};
inline constexpr TStyleElements StylesTous{seFont, seClient, seBorder};
inline constexpr TStyleElements StylesAucun{};

// Prepares a control for the own skin: no parent background, the style elements given. Nothing
// for nil.
void PreparerStyleControle(TControl *AControl, TStyleElements AStyles);
// Prepared, then at the owned edits' size (60 x 20 at 96 DPI), left and top kept.
void InitialiserControleSaisie(TWinControl *AControl, TStyleElements AStyles);
// Prepared with the client and border elements, at the owned buttons' size (69 x 22).
void InitialiserBouton(TWinControl *AButton);
// Prepares a new form: the theme's background, no style element where window frames are not
// themed (recreating the window once when it had some), sizes at 96 DPI, the default font 11
// pixels high.
void InitialiserStyleFiche(TCustomForm *AForm);

// The target size of a check box or radio button, in pixels at the DPI it was set at; read back
// at the control's current DPI. A target of 0 means none.
struct TypeTailleCibleDPI {
  int BasePPILargeur = 0;
  int BasePPIHauteur = 0;
  int LargeurCible = 0;
  int HauteurCible = 0;
  TControl *Controle = nullptr;

  static TypeTailleCibleDPI Create(TControl *AControle);
  void SetLargeur(int AValeur);
  void SetHauteur(int AValeur);
  int GetLargeur() const;
  int GetHauteur() const;
  void Reinitialiser() { LargeurCible = HauteurCible = 0; }
};
