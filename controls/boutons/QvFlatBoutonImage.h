// The program's image button: a focusable control that paints itself with a PNG picture cut into
// one or six state images, or with a glyph of the icon font, an optional caption below, right or
// left of the image, a flat face in one of three shapes, grouped "down" buttons, auto-repeat
// while held, a hint for each position, an optional popup menu opened from the image, and the
// command interface through which a form drives it. Main thread only.
//
// Auto-repeat on Qt: the window system offers no query of the physical mouse buttons, so each
// tick reads them with GetAsyncKeyState, which answers the buttons the last mouse event carried,
// and the pointer with GetCursorPos, the last input event's screen position. While the button
// holds the mouse (capture), every move and the release reach it, so both stay current.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "drawing/I_ActionCommande.h"
#include "drawing/QvDraw6Etats.h"
#include "drawing/QvGestionPngImage.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/base/Set.h"
#include "platform/vcl/controles/Controls.h"

class TQvPngImage;
class TQvPopupMenu;
class TGraphic;
struct THintInfo;

enum TypeFlatTextLayout { ftlBottom, ftlRight, ftlLeft };
enum TypeButtonStates { bs1Etat, bs6Etats };

// The bits of a button's state.
enum EnumEtatFBI {
  FBIE_Enabled,
  FBIE_Disabled,
  FBIE_Pressed,
  FBIE_Down,
  FBIE_MouseOn,
  FBIE_MouseOnImage
};
DECLARER_BORNES_ENUM(EnumEtatFBI, FBIE_Enabled, FBIE_MouseOnImage);
using TEtatFBI = TSet<EnumEtatFBI>;

// What ModeImage draws.
constexpr uint8_t ModeImageGlyvon = 0;
constexpr uint8_t ModeImagePng = 1;
constexpr uint8_t ModeImageGlyvonGras = 2;
constexpr uint8_t ModeImageTroisPoints = 3;

// The private message on which a button frees itself.
constexpr uint32_t MessageLiberationBouton = 0x3400;

using TOnHint = std::function<void(THintInfo &AMsg)>;

class TQvFlatBoutonImage : public TCustomControl, public IActionCmd {
 public:
  enum TypeFaceStyle { fsRect, fsRoundRect, fsRounded };
  using TPrcCustomBkg =
      std::function<void(TQvFlatBoutonImage *ASender, TCanvas *ACanvas, EnumFBITypeImage AState)>;

  // The window timer of the auto-repeat, its period, and the ticks before the first repeat.
  static constexpr UINT_PTR IdTimerRepetition = 1;
  static constexpr uint32_t PeriodeRepetitionMs = 150;

  explicit TQvFlatBoutonImage(TComponent *AOwner);
  ~TQvFlatBoutonImage() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // IActionCmd: the busy state stands for the highlight.
  void SetEnabled(bool AValeur) override { TControl::SetEnabled(AValeur); }
  void SetVisible(bool AValeur) override { TControl::SetVisible(AValeur); }
  void SetOnClick(TNotifyEvent AEvenement) override { OnClick = std::move(AEvenement); }
  void SetHint(const QString &AValeur) override { TControl::SetHint(AValeur); }
  TComponent *GetControle() override { return this; }
  TComponent *SetAvantDestruction(TNotifyEvent AEvenement) override;
  void SurbrillanceOn() override { SetOccupe(true); }
  void SurbrillanceOff() override { SetOccupe(false); }
  TRect GetRectEcran() override;
  TPoint GetPointBasGaucheEcran() override;

  TEtatFBI GetEtat() const { return FEtat; }
  EnumFBITypeImage GetTypeImage() const { return FTypeImage; }
  bool EstEnfonce() const { return FEtat.Contains(FBIE_Down); }
  // Only in a group: down tells the group; up only clears the state.
  void SetEnfonce(bool AValeur);
  bool GetOccupe() const { return FOccupe; }
  // Busy: painted down, no hint, the next click swallowed.
  void SetOccupe(bool AValeur);

  // Glyph modes: the glyph and the one shown while down (repaints only when the visible one
  // changes); both adjust the size.
  void SetCaractereGlyvon(TypeCodeChar ACode, TColor ACouleur);
  void SetCaracteresGlyvon(const TypeInfoChar &ACaractere, const TypeInfoChar &ACaractereEnfonce);
  void SetCaractere(const TypeInfoChar &ACaractere);
  const TypeInfoChar &GetCaractere() const { return FCaractere; }
  const TypeInfoChar &GetCaractereEnfonce() const { return FCaractereEnfonce; }
  // The PNG resource of that name, cut into state images; a missing one gives the placeholder
  // strip.
  void ChargerImageRessource(const QString &ANom);
  // A picture given by the caller; ACopier keeps a DPI-free copy of it.
  void AffecterImage(const TQvPngImage *AImage, bool ACopier);
  const QString &GetNomRessource() const { return FNomRessource; }
  // The state image in use (nullptr in glyph modes).
  const TQvPngImage *ImageEtat(EnumFBITypeImage AType) const;
  // The size of the image in use (a glyph's square is 20 scaled pixels).
  TSize TailleImage() const;
  // The menu opened by a click on the image; without glyph, the glyph becomes the drop-down
  // arrow.
  void AffecterPopupMenu(TQvPopupMenu *AMenu);
  TQvPopupMenu *GetMenuPopup() const { return FMenuPopup; }

  TColor GetFaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor AValeur);
  TypeFlatTextLayout GetCaptionLayout() const { return FCaptionLayout; }
  void SetCaptionLayout(TypeFlatTextLayout AValeur);
  TypeButtonStates GetButtonStates() const { return FButtonStates; }
  void SetButtonStates(TypeButtonStates AValeur);
  int GetCaptionLineCount() const { return FCaptionLineCount; }
  void SetCaptionLineCount(int AValeur);
  TypeGlyvonRatio GetGlyvonRatio() const { return FGlyvonRatio; }
  void SetGlyvonRatio(TypeGlyvonRatio AValeur);
  TypeFaceStyle GetFaceStyle() const { return FFaceStyle; }
  void SetFaceStyle(TypeFaceStyle AValeur);
  bool GetDrawButtonFace() const { return FDrawButtonFace; }
  void SetDrawButtonFace(bool AValeur);
  bool GetAllowAllUp() const { return FAllowAllUp; }
  // A change tells the group, whose buttons take the same rule.
  void SetAllowAllUp(bool AValeur);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValeur) { FGroupIndex = AValeur; }
  bool GetAutosize() const { return FAutosize; }
  void SetAutoSize(bool AValeur) override;
  bool GetAutoRepeat() const { return FAutoRepeat; }
  void SetAutoRepeat(bool AValeur);
  uint8_t GetModeImage() const { return FModeImage; }
  void SetModeImage(uint8_t AValeur);
  bool GetCouleurInversee() const { return FCouleurInversee; }
  void SetCouleurInversee(bool AValeur);
  int GetCompteRepetition() const { return FCompteRepetition; }

  // The image area in client coordinates.
  TRect RectImage() const;
  // Where the picture of the current state is drawn, in client coordinates (empty in glyph
  // modes and without a picture).
  TRect RectImageDessinee() const;
  // The face area in client coordinates.
  TRect RectFace() const;
  // Whether the caption counts: not empty and not the component's name.
  bool CaptionVisible() const;

  QString HintEnfonce;
  QString HintNormal;
  TNotifyEvent OnPaint;
  TNotifyEvent OnImageClick;
  TOnHint OnHint;
  TPrcCustomBkg OnCustomBkg;
  TNotifyEvent OnAvantDestruction;

  void Click() override;
  void ChangeScale(int M, int D) override;

 protected:
  virtual bool EffacerFond() { return true; }
  virtual bool CadreFocusVisible();
  virtual int Marge() const;
  virtual bool DoCustomBkg(EnumFBITypeImage AType);
  virtual void EtatModifie() {}

  void WndProc(TMessage &Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  void ChangerEtat(EnumEtatFBI ABit, bool AValeur);
  void CalculerTypeImage();
  void NotifierGroupe();
  void GroupeNotifie(TMessage &Message);
  void DemarrerRepetition();
  void ArreterRepetition();
  void TickRepetition();
  void SurvolDepuisCurseur();
  void ConstruireImagesEtats();
  void ConstruireImageEtat(EnumFBITypeImage AType);
  void LibererImagesEtats();
  bool AutoSizeApplicable() const;
  void AjusterTaille();
  void MargesCotes(int &AGauche, int &ADroite) const;
  int HauteurBlocCaption() const;
  void PeindreFond(TCanvas &ACanvas, EnumFBITypeImage AType, TColor ACouleurTexte);
  void PeindreImage(TCanvas &ACanvas, EnumFBITypeImage AType);
  // A picture of that size in the image area AZone.
  TRect PlaceImage(const TRect &AZone, int ALargeur, int AHauteur) const;
  void PeindreCaption(TCanvas &ACanvas, TColor ACouleurTexte);
  void Repeindre();

  UINT_PTR FTimerRepetition = 0;
  int FCompteRepetition = 0;
  int FCaptionLineCount = 2;
  bool FAutoRepeat = false;
  bool FAutosize = true;
  TypeFlatTextLayout FCaptionLayout = ftlBottom;
  TypeButtonStates FButtonStates = bs6Etats;
  bool FOccupe = false;
  bool FIgnorerClic = false;
  std::unique_ptr<TQvPngImage> FImageSource;
  TGraphicsEtats FImagesEtats;
  EnumFBITypeImage FTypeImage = FBITI_Normal;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  TypeFaceStyle FFaceStyle = fsRect;
  TColor FFaceColor = clNone;
  bool FCouleurInversee = false;
  TypeGlyvonRatio FGlyvonRatio = rNormal;
  QString FNomRessource;
  TypeInfoChar FCaractere;
  TypeInfoChar FCaractereEnfonce;
  TEtatFBI FEtat{FBIE_Enabled};
  uint8_t FModeImage = ModeImagePng;
  bool FDrawButtonFace = true;
  TQvPopupMenu *FMenuPopup = nullptr;
};

// The same class under the name the spin edit's arrows know it by.
using TFlatHelper = TQvFlatBoutonImage;
