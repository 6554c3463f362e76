/*
 * Scales sizes written for 96 DPI and prepares controls and forms with such sizes. The general
 * functions ask DPIEcran afresh at each call, so a result kept from before the main form existed
 * may not match later ones. TypeTailleCibleDPI works instead from its own control's DPI: a setter
 * stores the value with the DPI of that moment, and a getter converts it to the current one.
 */
#include "drawing/QvDPI.h"

#include <cmath>

#include "core/objets/RestrictionsApiWindows.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"

int DPIEcran() {
  if (Application)
    if (const TCustomForm *fiche = Application->GetMainForm()) return fiche->GetCurrentPPI();
  return Screen().GetPixelsPerInch();
}

bool EstHautDPI() {
  return DPIEcran() > USER_DEFAULT_SCREEN_DPI;
}

int MettreALEchelleDPI(int AValeur, int ADpi) {
  // Truncated as the sizes of the forms were measured: 86.25 is 86 and -8.75 is -8.
  return static_cast<int>(
      std::trunc(static_cast<long double>(AValeur) * ADpi / USER_DEFAULT_SCREEN_DPI));
}

int MettreALEchelle(int AValeur) {
  return MettreALEchelleDPI(AValeur, DPIEcran());
}

int MettreALEchelleSelonPolice(int AValeur) {
  const int dpi = DPIEcran();
  // At 96 DPI or below nothing is measured and the value comes back unchanged. Above, if "0"
  // measures 21 pixels, the ratio is 21 / 14 = 1.5 and 25 gives 37, truncated from 37.5.
  if (dpi <= USER_DEFAULT_SCREEN_DPI) return AValeur;
  TFont police;
  InitialiserPoliceDefaut(&police);
  const double rapport = static_cast<double>(MesurerTexte(&police, QStringLiteral("0"), dpi).cy) /
                         HauteurTexteReference;
  return static_cast<int>(std::trunc(AValeur * rapport));
}

int EcartStandardDPI() {
  return MettreALEchelle(EcartStandard);
}

int HauteurCaseMenu() {
  // The main form's window is on the monitor whose DPI it has; without one the screen's serves.
  return GetSystemMetricsForDpi(SM_CYMENUCHECK, DPIEcran());
}

void PreparerStyleControle(TControl *AControl, TStyleElements AStyles) {
  if (!AControl) return;
  TControlStyle style = AControl->GetControlStyle();
  style.Exclude(csParentBackground);
  AControl->SetControlStyle(style);
  // Double buffering has nothing to turn off: every windowed control paints into its window
  // surface, which the widget only copies.
  AControl->SetStyleElements(AStyles);
}

void InitialiserControleSaisie(TWinControl *AControl, TStyleElements AStyles) {
  if (!AControl) return;
  PreparerStyleControle(AControl, AStyles);
  // These sizes stay unscaled here because the toolkit scales them later; passing them through
  // MettreALEchelle would scale them twice.
  AControl->SetBounds(AControl->GetLeft(), AControl->GetTop(), LargeurSaisieDefaut,
                      HauteurSaisieDefaut);
}

void InitialiserBouton(TWinControl *AButton) {
  if (!AButton) return;
  PreparerStyleControle(AButton, StylesClientBordure);
  AButton->SetBounds(AButton->GetLeft(), AButton->GetTop(), LargeurBoutonDefaut,
                     HauteurBoutonDefaut);
}

namespace {
// No Windows visual theme paints window frames on this platform: the window manager does.
constexpr bool ThemeWindowsActif() {
  return false;
}
}  // namespace

void InitialiserStyleFiche(TCustomForm *AForm) {
  if (!AForm) return;
  AForm->SetColor(CouleurFondFiche());
  const bool cadreThematise =
      !RestrictionsApiWindows().SansThemeZoneNCFenetres && ThemeWindowsActif();
  const TStyleElements elements = cadreThematise ? StylesBordure : StylesAucun;
  // Read before PreparerStyleControle overwrites the elements. A second call on the same form
  // finds StylesAucun and does not recreate the window.
  const bool recreer = !cadreThematise && AForm->GetStyleElements() != StylesAucun;
  PreparerStyleControle(AForm, elements);
  if (recreer && AForm->HandleAllocated()) AForm->RecreateWnd();
  AForm->SetPixelsPerInch(USER_DEFAULT_SCREEN_DPI);
  InitialiserPoliceDefaut(AForm->GetFont());
  // Set last, so that this height replaces the one the default font came with.
  AForm->GetFont()->SetHeight(-11);
}

namespace {
bool EnConception(const TControl *AControle) {
  return AControle && AControle->GetComponentState().Contains(csDesigning);
}
int PPIActuel(const TControl *AControle) {
  return AControle ? AControle->GetCurrentPPI() : USER_DEFAULT_SCREEN_DPI;
}
int Lire(const TControl *AControle, int AValeur, int ABase) {
  // A base of 0 marks a value set at design time: it is returned as it is, which also keeps the
  // division below from dividing by zero.
  if (EnConception(AControle) || ABase == 0) return AValeur;
  // The product is made in 64 bits so that a large target does not overflow, and the division
  // truncates: 13 set at 96 DPI reads as 19 at 144 (19.5).
  return static_cast<int>(static_cast<long long>(PPIActuel(AControle)) * AValeur / ABase);
}
}  // namespace

TypeTailleCibleDPI TypeTailleCibleDPI::Create(TControl *AControle) {
  TypeTailleCibleDPI t;
  t.Controle = AControle;
  t.BasePPILargeur = t.BasePPIHauteur = PPIActuel(AControle);
  return t;
}

void TypeTailleCibleDPI::SetLargeur(int AValeur) {
  LargeurCible = AValeur;
  // Value and base change together; a target stored without its base would be converted from the
  // wrong DPI.
  BasePPILargeur = EnConception(Controle) ? 0 : PPIActuel(Controle);
}

void TypeTailleCibleDPI::SetHauteur(int AValeur) {
  HauteurCible = AValeur;
  BasePPIHauteur = EnConception(Controle) ? 0 : PPIActuel(Controle);
}

int TypeTailleCibleDPI::GetLargeur() const {
  return Lire(Controle, LargeurCible, BasePPILargeur);
}

int TypeTailleCibleDPI::GetHauteur() const {
  return Lire(Controle, HauteurCible, BasePPIHauteur);
}
