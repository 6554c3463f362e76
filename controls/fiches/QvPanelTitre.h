// The title panel: a one-line title bar at one of five levels with an optional glyph at the
// left, the title cut to the room the buttons leave (the whole title then as a bold HTML hint),
// up to nine standard title buttons laid out from the right, and an expand button that folds
// and unfolds a sibling control. The message boxes use it as their coloured title bar; forms use
// it as section headings. Main thread only.
#pragma once
#include <array>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/panneaux/QvSkinPanel.h"

class TQvGlyvonImage;

enum TypeTitre {
  TT_Principal,
  TT_Secondaire,
  TT_SecondaireSkin,
  TT_PiedDePage,
  TT_CommandesApplication
};

// A title button: showing or hiding it lays its panel out again.
class TQvBoutonTitre : public TQvFlatBoutonImage {
 public:
  using TQvFlatBoutonImage::TQvFlatBoutonImage;

 protected:
  void VisibiliteChangee() override;
};

// The numbers of the title buttons.
constexpr int BoutonTitreBasculeCours = 1;
constexpr int BoutonTitrePhoto = 2;
constexpr int BoutonTitreContact = 3;
constexpr int BoutonTitreAssistant = 4;
constexpr int BoutonTitreAide = 5;
constexpr int BoutonTitrePunaise = 6;
constexpr int BoutonTitrePleinEcran = 7;
constexpr int BoutonTitreConfiguration = 8;
constexpr int BoutonTitreQuitter = 9;
constexpr int NombreBoutonsTitre = 9;

class TQvCustomPanelTitre : public TQvCustomSkinPanel {
 public:
  // Arial 8 bold, level TT_Principal, no button.
  explicit TQvCustomPanelTitre(TComponent *AOwner);
  ~TQvCustomPanelTitre() override;

  const QString &GetCaption() const { return TQvCustomSkinPanel::GetCaption(); }
  void SetCaption(const QString &AValeur);
  TypeTitre GetNiveauTitre() const { return FNiveauTitre; }
  // Colours, font and height of the level.
  void SetNiveauTitre(TypeTitre AValeur);
  // Whether the button of that number (1 to 9) exists; setting creates or frees it.
  bool GetBouton(int ANumero) const { return BoutonParNumero(ANumero) != nullptr; }
  void SetBouton(int ANumero, bool AValeur);
  bool GetBoutonBasculeCours() const { return GetBouton(BoutonTitreBasculeCours); }
  void SetBoutonBasculeCours(bool AValeur) { SetBouton(BoutonTitreBasculeCours, AValeur); }
  bool GetBoutonPhoto() const { return GetBouton(BoutonTitrePhoto); }
  void SetBoutonPhoto(bool AValeur) { SetBouton(BoutonTitrePhoto, AValeur); }
  bool GetBoutonContact() const { return GetBouton(BoutonTitreContact); }
  void SetBoutonContact(bool AValeur) { SetBouton(BoutonTitreContact, AValeur); }
  bool GetBoutonAssistant() const { return GetBouton(BoutonTitreAssistant); }
  void SetBoutonAssistant(bool AValeur) { SetBouton(BoutonTitreAssistant, AValeur); }
  bool GetBoutonAide() const { return GetBouton(BoutonTitreAide); }
  void SetBoutonAide(bool AValeur) { SetBouton(BoutonTitreAide, AValeur); }
  bool GetBoutonPunaise() const { return GetBouton(BoutonTitrePunaise); }
  void SetBoutonPunaise(bool AValeur) { SetBouton(BoutonTitrePunaise, AValeur); }
  bool GetBoutonPleinEcran() const { return GetBouton(BoutonTitrePleinEcran); }
  void SetBoutonPleinEcran(bool AValeur) { SetBouton(BoutonTitrePleinEcran, AValeur); }
  bool GetBoutonConfiguration() const { return GetBouton(BoutonTitreConfiguration); }
  void SetBoutonConfiguration(bool AValeur) { SetBouton(BoutonTitreConfiguration, AValeur); }
  bool GetBoutonQuitter() const { return GetBouton(BoutonTitreQuitter); }
  void SetBoutonQuitter(bool AValeur) { SetBouton(BoutonTitreQuitter, AValeur); }
  TQvBoutonTitre *BoutonParNumero(int ANumero) const;
  void SetHintBouton(int ANumero, const QString &ATexte);

  // Shown by button 1, up while true.
  bool GetAfficherCoursSelection() const { return FAfficherCoursSelection; }
  void SetAfficherCoursSelection(bool AValeur);
  const QString &GetIdentifiantAide() const { return FIdentifiantAide; }
  // With the help-sheet service registered, a non-empty identifier brings the help button and
  // its hint from the service.
  void SetIdentifiantAide(const QString &AValeur);
  TControl *GetExpandControl() const { return FExpandControl; }
  // A sibling control (same parent) that the expand button folds; another title panel's control
  // is left to it. Nil takes the expand button away.
  void SetExpandControl(TControl *AControl);
  bool GetExpanded() const;
  void SetExpanded(bool AValeur);
  TQvFlatBoutonImage *GetBoutonDeploiement() const { return FBoutonDeploiement; }

  // The glyph at the left: a square of the panel's height.
  void SetGlyphe(const TypeInfoChar &ACaractere);
  TQvGlyvonImage *GetImageGlyphe() const { return FImageGlyphe; }
  void SetCouleurTexte(TColor AValeur);
  void SetStyleTexte(TFontStyles AValeur);
  // Where the title is drawn (empty when there is no room).
  const TRect &GetRectTitre() const { return FRectTitre; }
  int GetMarge() const { return FMarge; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Lays the panel out again at once.
  void DemanderDisposition();
  void ChangeScale(int M, int D) override;

  TNotifyEvent OnBasculeCoursClick;
  TNotifyEvent OnPhotoClick;
  TNotifyEvent OnContactClick;
  TNotifyEvent OnAssistantClick;
  TNotifyEvent OnAideClick;
  TNotifyEvent OnPunaiseClick;
  TNotifyEvent OnPleinEcranClick;
  TNotifyEvent OnConfigurationClick;
  TNotifyEvent OnQuitterClick;
  TNotifyEvent OnExpand;
  TNotifyEvent OnCollapse;
  TNotifyEvent OnCtrlPosUpdated;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void Resize() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  void SurInitialisationSkinData(TQvSkinData *ASkinData) override;

 private:
  int HauteurNiveau() const;
  TColor CouleurNiveau() const;
  void Disposer();
  void AppliquerDeploiement();
  void ClicBouton(int ANumero);
  TNotifyEvent &EvenementBouton(int ANumero);
  void PreparerPoliceTitre(TFont &APolice) const;

  TypeTitre FNiveauTitre = TT_Principal;
  std::array<TQvBoutonTitre *, NombreBoutonsTitre + 1> FBoutons{};
  std::array<bool, NombreBoutonsTitre + 1> FBoutonsVisibles{};
  bool FAfficherCoursSelection = true;
  QString FIdentifiantAide;
  TControl *FExpandControl = nullptr;
  TQvFlatBoutonImage *FBoutonDeploiement = nullptr;
  bool FDeployeApplique = false;
  TQvGlyvonImage *FImageGlyphe = nullptr;
  TColor FCouleurTexte = clWindowText;
  TFontStyles FStyleTexte;
  int FMarge = 5;
  TRect FRectTitre;
  bool FDispositionDemandee = false;
  bool FEnDisposition = false;
};

class TQvPanelTitre : public TQvCustomPanelTitre {
 public:
  using TQvCustomPanelTitre::TQvCustomPanelTitre;
};
