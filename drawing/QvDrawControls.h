// Pictures by name for the forms and controls (from the resources compiled into the program, or
// from the image-cache service; a missing PNG never fails: a visible red square stands in), and
// the windowless drawn controls: buttons, boxes, switches and combo boxes without a window of
// their own, which a host (the list grid, a skinned panel's title bar) creates, hands its
// canvases, positions, feeds with its mouse events and asks to paint. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QSet>
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "drawing/I_ActionCommande.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/base/Interface.h"
#include "platform/base/Set.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/standards/Listes.h"

class ITraitementImage;
class TBitmap;
class TCanvas;
class TFont;
class TJPEGImage;
class TQvPngImage;
class TStringList;
class TStrings;
// The list grid that hosts drawn controls lives in a later tier: kept, never dereferenced here.
class TVelmoListe;

// The image-cache service the windowed applications register; it keeps ownership of its
// images.
struct IGestionCacheImages : IInterface {
  DECLARE_IID(IInterface, "{5B0E6C1A-8F2D-4E57-9C3B-7A41D2E86F09}");
  // The cached picture of a resource name, built by its treatment when one is registered.
  virtual TQvPngImage *GetImage(const QString &AName) = 0;
  // The HTML image tag of a cached image.
  virtual void BaliseImageHtml(const QString &AName, const TRect &AMarges, QString &AHtml,
                               const QString &AId, const QString &ATitre) = 0;
  // The first treatment registered under a key wins.
  virtual void AjouterTraitementImage(const QString &ACle,
                                      std::shared_ptr<ITraitementImage> ATraitement) = 0;
  virtual QString CleImage(const QString &AName) = 0;
  // Drops the images that have a colour-blind variant, so that they are loaded again.
  virtual void Purger() = 0;
};

// The PNG resource of that name scaled to the screen DPI, recorded for the screen-image
// debugger; a red 20 x 20 image when it cannot be loaded. The caller owns it.
TQvPngImage *ChargerPngRessource(const QString &AImgRes);
// The resource of that name and of type "JPEG"; raises EResNotFound when there is none. The
// caller owns it.
TJPEGImage *ChargerJpegRessource(const QString &AName);
// The bitmap resource of that name; raises EResNotFound when there is none. The caller owns it.
TBitmap *ChargerBitmapRessource(const QString &AName);
// Whether the image has a variant for colour-blind users: whether the process-wide list holds the
// resource name.
bool EstImageDaltonienne(const QString &AName);
// That list (main thread). Nothing in this system fills it; tests may, to reach the purge.
QSet<QString> &ImagesDaltoniennes();
// The image-cache service's picture of that name; raises the service registry's error when the
// service is not registered.
TQvPngImage *ChercherImageCache(const QString &AName);

// --- Drawn controls ---------------------------------------------------------------------------

// "No colour" in a control's colour record.
constexpr TColor CouleurControleAucune = 0x1FFFFFFF;

// The state number of a six-state strip or button face (EnumFBITypeImage): 1 disabled; pressed
// or highlighted: 3 down, else 2; otherwise down and active look 5, down 3, active look 4, else 0.
uint8_t EtatBouton(bool AEnabled, bool AAppuyeOuSurligne, bool ABas, bool AAspectActif);

class TDrawControl;
using TDrawClickEvent = std::function<void(TDrawControl *Sender, TShiftState Shift)>;
using TDrawQueryEvent = std::function<bool(TDrawControl *Sender)>;
using TDrawNotifyEvent = std::function<void(TDrawControl *Sender)>;
using TDrawRatioEvent = std::function<double(TDrawControl *Sender)>;
using TDrawFontEvent = std::function<void(TDrawControl *Sender, TFont *AFont)>;

// The base of every drawn control: a counted object the host frees through its interface
// reference. Its drawing canvas is the alternate one while it shows its active look (hovered or
// pressed) or when it was built to always use it, else the main one. A press is remembered from
// MouseDown until MouseUp or Click; a disabled control forgets it.
class TDrawControl : public TObjetInterfacable, public IActionCmd {
  INTERFACES_OBJET(TDrawControl, TObjetInterfacable, IActionCmd);

 public:
  // The hosts pass cursor 25 (the program's click cursor).
  TDrawControl(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne, TCanvas *ACanvasAlterne,
               TCanvas *ACanvas);
  ~TDrawControl() override;
  void AfterConstruction() override;

  // The virtual operations, in their slot order.
  virtual void CalculerTaille() {}
  virtual int GetCurseur();
  // The drawing canvas's brush colour; CouleurControleAucune when the brush is clear.
  virtual TColor GetCouleurFond();
  virtual void Peindre() = 0;
  // Fills the control's rectangle with FClientColor, else the form background.
  virtual void AppliquerCouleurFond();
  virtual TPoint GetPosition() { return FPosition; }
  virtual QString GetTexte2() { return FTexte2; }
  virtual QString GetTexte() { return FTexte; }
  virtual QString GetHint() { return FHint; }
  virtual bool GetEnabled() { return FEnabled; }
  virtual bool GetVisible() { return FVisible; }
  virtual int GetTag() { return FTag; }
  virtual int GetTag2() { return FTag2; }
  virtual int GetTag3() { return FTag3; }
  // The explicit width, else CalculerLargeur.
  virtual int GetLargeur();
  virtual int GetHauteur() { return FHauteur; }
  virtual TRect GetRect();
  virtual bool GetAuto() { return FAuto; }
  virtual int LargeurCalculee() = 0;
  virtual void SetAuto(bool AValeur) { FAuto = AValeur; }
  // Nothing when the can-move query refuses. Takes the canvas's background as client colour
  // when none was set; repaints only outside the active look and the always-alternate mode.
  virtual void SetPosition(const TPoint &APoint);
  // Repaints only when the text changes.
  virtual void SetTexte(const QString &AValeur);
  void SetHint(const QString &AValeur) override { FHint = AValeur; }
  void SetEnabled(bool AValeur) override;
  void SetVisible(bool AValeur) override;
  virtual void SetLargeur(int AValeur) { FLargeur = AValeur; }
  virtual void SetHauteur(int AValeur) { FHauteur = AValeur; }
  virtual void SetRect(const TRect &ARect);
  // End of construction and start of destruction by Free.
  virtual void Initialiser() {}
  virtual void Finaliser() {}
  // Background, then the control in the pressed look when pressed, then the after-draw
  // notification; nothing when hidden or when the can-draw query refuses.
  virtual void Redessiner();
  virtual void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  virtual void MouseMove(TShiftState AShift, int X, int Y);
  // Answers whether a press was pending.
  virtual bool MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual bool PointDans(int X, int Y);
  virtual bool AccepteFocus() { return true; }
  // Hint when set, else the text when it was truncated at the last paint, else nothing.
  virtual void GetHintPoint(int X, int Y, QString &ATexte);
  virtual int GetCurseurPoint(int X, int Y);
  // When enabled and pressed: OnClick, then the release at the press point, also when OnClick
  // raises.
  virtual void Click(TShiftState AShift);

  // Stores the reference size; when visible, sets or clears the active look and paints.
  void Dessiner(bool AAspectAppuye, const TSize &ATailleRef);
  // Draws at another position, which is put back afterwards.
  void DessinerA(const TPoint &APoint, bool AAspectAppuye);
  // The font (notification or default), then the colours that are set; CalculerTaille when the
  // font size changed since the last call.
  void PreparerCanvas();
  bool ContientPoint(int X, int Y) { return GetRect().Contains(Point(X, Y)); }
  bool UtiliseCanvas(const TCanvas *ACanvas) const { return ACanvas == FCanvas; }
  // Both canvases; the reference size is measured again.
  void SetCanvas(TCanvas *ACanvasAlterne, TCanvas *ACanvas);
  void SetBounds(int X, int Y, int ALargeur, int AHauteur);
  void AnnulerAppui();
  // The origin of the host's coordinate space on the screen.
  void SetPointSouris(const TPoint &AOrigine) { FOrigine = AOrigine; }
  TCtrlColors GetCouleurs() const { return FCouleurs; }
  void SetCouleurs(const TCtrlColors &AValeur);
  TCanvas *GetCanvas();
  void SetLargeurConception(int AValeur) { FLargeurConception = AValeur; }
  void SetTag(int AValeur) { FTag = AValeur; }
  void SetTag2(int AValeur) { FTag2 = AValeur; }
  void SetTag3(int AValeur) { FTag3 = AValeur; }
  void SetTexte2(const QString &AValeur) { FTexte2 = AValeur; }
  TVelmoListe *GetListe() const { return FListe; }
  bool GetAppuye() const { return FAppuye; }
  bool GetAspectActif() const { return FAspectActif; }
  bool GetSurbrillance() const { return FSurbrillance; }
  TSize GetTailleRef() const { return FTailleRef; }
  TRect GetRectTexte() const { return FRectTexte; }
  // A design size scaled by the size ratio (truncated).
  int AuRatio(int AValeur);
  // A design size scaled by the ratio, then to the screen DPI.
  int AuRatioDPI(int AValeur);

  // IActionCmd
  void SetOnClick(TNotifyEvent AEvenement) override;
  // A drawn control is no component: nil.
  TComponent *GetControle() override { return nullptr; }
  TComponent *SetAvantDestruction(TNotifyEvent AEvenement) override;
  void SurbrillanceOn() override;
  void SurbrillanceOff() override;
  TRect GetRectEcran() override;
  TPoint GetPointBasGaucheEcran() override;

  TDrawClickEvent OnClick;
  TDrawQueryEvent OnPeutDessiner;
  TDrawQueryEvent OnPeutDeplacer;
  TDrawNotifyEvent OnApresDessin;
  TDrawRatioEvent OnRatioTaille;
  TDrawFontEvent OnPolice;
  TDrawNotifyEvent OnAvantDestruction;

  // What a host binds when it registers the control, and what it places it by.
  // The host's say on the enabled state (absent: the control's own); EstActif is what the
  // control goes by for its cursor, presses, clicks and looks.
  TDrawQueryEvent OnActif;
  // Told after the control repainted itself, so that the host shows its canvas again (absent:
  // nothing, the host's own paint shows it).
  TDrawNotifyEvent OnInvalider;
  bool EstActif() { return FEnabled && (!OnActif || OnActif(this)); }
  // Where the host keeps it: 0 its cells, 1 over its cells, 2 its owner's bottom area, 3 its
  // owner's right area.
  uint8_t GetPlacement() const { return FPlacement; }
  void SetPlacement(uint8_t AValeur) { FPlacement = AValeur; }
  const QString &GetNom() const { return FNom; }
  void SetNom(const QString &AValeur) { FNom = AValeur; }
  // A cell placement keeps a half margin around a control with the margin flag, and gives a
  // control with the fill flag the whole width of its cell.
  bool GetAvecMarge() const { return FAvecMarge; }
  void SetAvecMarge(bool AValeur) { FAvecMarge = AValeur; }
  bool GetRemplirCellule() const { return FRemplirCellule; }
  void SetRemplirCellule(bool AValeur) { FRemplirCellule = AValeur; }
  bool GetToujoursAlterne() const { return FToujoursAlterne; }

 protected:
  void BeforeDestruction() override;
  // The design width scaled by DPI and ratio when above 0, else LargeurCalculee.
  int CalculerLargeur();
  void MesurerTailleRef();

  TCanvas *FCanvas;
  TCanvas *FCanvasAlterne;
  bool FToujoursAlterne;
  bool FAspectActif = false;
  TPoint FPosition;
  int FLargeur = 0;
  int FHauteur = 0;
  int FLargeurConception = 0;
  TSize FTailleTexte;
  TSize FTailleRef;
  int FDerniereTaillePolice = 0;
  TRect FRectTexte;
  QString FTexte;
  QString FTexte2;
  QString FHint;
  bool FEnabled = true;
  bool FVisible = true;
  int FCurseur;
  bool FAuto = false;
  int FTag = 0;
  int FTag2 = 0;
  int FTag3 = 0;
  bool FAppuye = false;
  TPoint FPointAppui{-1, -1};
  bool FSurbrillance = false;
  TCtrlColors FCouleurs = TCtrlColors::CreateOne(CouleurControleAucune);
  bool FCouleurClientDefinie = false;
  TPoint FOrigine;
  TVelmoListe *FListe;
  TNotifyEvent FAvantDestructionCmd;
  bool FAvantDestructionDite = false;
  // Placement, name and cell flags.
  uint8_t FPlacement = 0;
  QString FNom;
  bool FAvecMarge = false;
  bool FRemplirCellule = false;
};

// A control drawn from a six-state PNG strip or from icon-font characters (a normal one and
// one for the pressed states).
class TDrawPictoClass : public TDrawControl {
 public:
  TDrawPictoClass(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne, TCanvas *ACanvasAlterne,
                  TCanvas *ACanvas);
  ~TDrawPictoClass() override;
  // The strip of that resource as stored (a sixth of its width per state); the 16-pixel
  // placeholder strip when there is no such resource. Other errors go on.
  void ChargerImageRessource(const QString &ANom);
  // The code as a character of no colour, normal state and normal ratio; AWidth 0: AHeight.
  void SetCodeCaractere(TypeCodeChar ACode, int AHeight, int AWidth = 0);
  void SetCaractere(const TypeInfoChar &ACaractere, int AHeight, int AWidth = 0);
  void SetCaracteres(const TypeInfoChar &ACaractere, const TypeInfoChar &AAlterne, int AHeight,
                     int AWidth = 0);
  TQvPngImage *GetImage() const { return FImage.get(); }
  TSize GetTailleEtat() const { return FTailleEtat; }
  const TypeInfoChar &GetCaractere() const { return FCaractere; }

 protected:
  std::unique_ptr<TQvPngImage> FImage;
  TypeInfoChar FCaractere;
  TypeInfoChar FCaractereAlterne;
  TSize FTailleEtat;
};

// A picture: the whole strip, or a character in the control's rectangle. Takes no focus.
class TDrawImage : public TDrawPictoClass {
 public:
  using TDrawPictoClass::TDrawPictoClass;
  int LargeurCalculee() override;
  int GetHauteur() override;
  void Peindre() override;
  bool AccepteFocus() override { return false; }
};

class TPopupMenu;

// A button: a glyph (a state of the strip, a character or three dots) and a text laid out
// together and centred on its face.
class TDrawButton : public TDrawPictoClass {
 public:
  TDrawButton(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne, TCanvas *ACanvasAlterne,
              TCanvas *ACanvas);
  ~TDrawButton() override;
  // A text makes the button bordered.
  void SetTexte(const QString &AValeur) override;
  bool GetBordure() const { return FBordure; }
  void SetBordure(bool AValeur) { FBordure = AValeur; }
  // The glyph left of the text (else right of it).
  void SetGlypheAGauche(bool AValeur) { FGlypheAGauche = AValeur; }
  // Three dots instead of the glyph; also sets the ellipsis character.
  void SetEllipsis(bool AValeur);
  bool GetEllipsis() const { return FEllipsis; }
  void SetPopupMenu(TPopupMenu *AValeur) { FPopupMenu = AValeur; }
  TPopupMenu *GetPopupMenu() const { return FPopupMenu; }
  int GetMarge() const { return FMarge; }
  int LargeurCalculee() override;
  int GetHauteur() override;
  void Peindre() override;
  // The click, then the popup menu under the button when one is set.
  void Click(TShiftState AShift) override;
  // The glyph's rectangle of the last paint.
  TRect GetRectGlyphe() const { return FRectGlyphe; }

 protected:
  void CalculerTaille() override;
  // Shows the popup menu at a screen point; nothing here.
  virtual void OuvrirPopup(const TPoint &) {}

 private:
  std::array<std::unique_ptr<TQvPngImage>, 6> FEtats;
  bool FBordure = true;
  int FMarge;
  bool FGlypheAGauche = true;
  bool FEllipsis = false;
  TPopupMenu *FPopupMenu = nullptr;
  TRect FRectGlyphe;
};

// A clickable zone that draws nothing: a part of the host's own drawing made to answer clicks.
// Hidden until SetZone places it.
class TTransparentZoneClick : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Initialiser() override { FVisible = false; }
  void SetZone(int ALeft, int ATop, int ALargeur, int AHauteur);
  void Peindre() override {}
  void Redessiner() override {}
  int LargeurCalculee() override { return 0; }
};

// A box (check box or radio button) followed by its text.
class TDrawCBRB : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  bool GetChecked() const { return FChecked; }
  virtual void SetChecked(bool AValeur);
  int LargeurCalculee() override;
  int GetHauteur() override;
  void Peindre() override;
  // The box side at the DPI and the ratio.
  virtual int TailleCase() = 0;

 protected:
  virtual void PeindreCase(const TRect &ACase) = 0;
  void CalculerTaille() override;
  bool FChecked = false;
};

class TDrawCheckbox : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  int TailleCase() override { return AuRatioDPI(11); }
  // Toggles, tells OnClick, releases and repaints.
  void Click(TShiftState AShift) override;

 protected:
  void PeindreCase(const TRect &ACase) override;
};

using TDrawCheckedEvent = std::function<void(TDrawControl *Sender)>;

class TDrawRadioButton : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  int TailleCase() override { return AuRatioDPI(13); }
  // Checks, tells OnClick, releases and repaints.
  void Click(TShiftState AShift) override;
  // Tells OnChecked when assigned (the group's owner unchecks the others), else repaints.
  void SetChecked(bool AValeur) override;
  int GetGroupe() const { return FGroupe; }
  // Stores the group and applies the check state again.
  void SetGroupe(int AValeur);
  TDrawCheckedEvent OnChecked;

 protected:
  void PeindreCase(const TRect &ACase) override;

 private:
  int FGroupe = 0;
};

// A toggle switch with a label on each side; the label of the current side is bold.
class TDrawToggleSwitch : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool AValeur);
  void SetLibelles(const QString &AGauche, const QString &ADroite);
  // The label of the unchecked side (left) and of the checked side (right).
  const QString &GetLibelleGauche() const { return FGauche; }
  const QString &GetLibelleDroite() const { return FDroite; }
  int LargeurCalculee() override;
  int GetHauteur() override { return AuRatioDPI(14); }
  void Peindre() override;
  void Click(TShiftState AShift) override;
  void GetHintPoint(int X, int Y, QString &ATexte) override;
  // The rectangles of the last paint, empty when not drawn.
  TRect GetRectLibelleGauche() const { return FRectGauche; }
  TRect GetRectLibelleDroite() const { return FRectDroite; }
  TRect GetRectInterrupteur() const { return FRectInterrupteur; }

 protected:
  void CalculerTaille() override;

 private:
  bool FChecked = false;
  QString FGauche;
  QString FDroite;
  TSize FGaucheNormal, FGaucheGras, FDroiteNormal, FDroiteGras;
  TRect FRectGauche, FRectDroite, FRectInterrupteur;
};

// The drop-down list a drawn combo box borrows from its host; the controls' library implements
// it. Its operations, in their slot order.
class TAbstractAutoCloseListBox {
 public:
  virtual ~TAbstractAutoCloseListBox() = default;
  virtual TNotifyEvent GetOnCloseAccept() = 0;
  virtual void SetOnCloseAccept(TNotifyEvent AValeur) = 0;
  virtual TNotifyEvent GetOnHide() = 0;
  virtual void SetOnHide(TNotifyEvent AValeur) = 0;
  virtual TDrawItemEvent GetOnDrawItem() = 0;
  virtual void SetOnDrawItem(TDrawItemEvent AValeur) = 0;
  virtual int GetItemIndex() = 0;
  virtual void SetItemIndex(int AValeur) = 0;
  virtual TFont *GetFont() = 0;
  virtual TCanvas *GetCanvas() = 0;
  virtual void SetDropDownCount(int AValeur) = 0;
  // The screen bounds the shown list keeps.
  virtual void SetBoundsRect(const TRect &AValeur) = 0;
  // The owner's field (its client coordinates) where a press does not count as leaving.
  virtual void SetComboRect(const TRect &AValeur) = 0;
  virtual bool DroppedDown() = 0;
  virtual void Hide() = 0;
  // APos: the reference cell's top-left in the owner's client coordinates.
  virtual void DropDown(const TPoint &APos, TStrings *AItems, int ARefWidth, int ARefHeight,
                        int AItemIndex) = 0;
};

using TDrawComboChangeEvent = std::function<void(TDrawControl *Sender, int AIndex)>;
// State 0 for the closed box, 1 in the list.
using TDrawComboItemEvent = std::function<void(TDrawControl *Sender, uint8_t AEtat,
                                               const TRect &ARect, int AIndex, TCanvas *ACanvas)>;
using TDrawAvantDeroulerEvent = std::function<void(TDrawControl *Sender, TPoint &APosition)>;

// A combo box drawn in a cell: its list drops down through the host's self-closing list.
class TDrawCombobox : public TDrawControl {
 public:
  TDrawCombobox(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne, TCanvas *ACanvasAlterne,
                TCanvas *ACanvas);
  ~TDrawCombobox() override;
  TStringList *GetItems() { return FItems.get(); }
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValeur);
  // Out of range: false or empty.
  bool GetChecked(int AIndex) const;
  QString GetCaption(int AIndex) const;
  // The selected item's text, empty when none.
  QString GetTexte() override;
  int GetLargeurCaracteres() const { return FLargeurCaracteres; }
  void SetLargeurCaracteres(int AValeur) { FLargeurCaracteres = AValeur; }
  // The host's list, not owned.
  void SetListeDeroulante(TAbstractAutoCloseListBox *AValeur) { FListeDeroulante = AValeur; }
  bool GetDroppedDown() const { return FDroppedDown; }
  int LargeurCalculee() override;
  int GetHauteur() override;
  void Peindre() override;
  // Drops the list down under the control, then releases.
  void Click(TShiftState AShift) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void GetHintPoint(int X, int Y, QString &ATexte) override;
  // The arrow square of the last paint.
  TRect GetRectFleche() const { return FRectFleche; }

  TDrawComboChangeEvent OnChange;
  TDrawComboItemEvent OnDrawItem;
  TDrawAvantDeroulerEvent OnAvantDerouler;

 private:
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  int FLargeurCaracteres = 15;
  TAbstractAutoCloseListBox *FListeDeroulante = nullptr;
  bool FDroppedDown = false;
  TRect FRectFleche;
};

// --- Rows of toggle buttons ---

enum TGroupButtonColor : uint8_t {
  clrRed,
  clrLightRed,
  clrOrange,
  clrLightOrange,
  clrGreen,
  clrLightGreen,
  clrBlue,
  clrLightBlue,
  clrGray,
};
TColor CouleurGroupButton(TGroupButtonColor ACouleur);

struct TGroupButton {
  TRect FRect;
  TRect FDrawTextRect;
  TGroupButtonColor FActiveClr = clrBlue;
  QString FCaption;
  QString FHint;
  bool FEnabled = true;
  bool FChecked = false;
  uint32_t FNumero = 0;
  int FTag = 0;
  void *FData = nullptr;
  // Above 0: " x<n>" is drawn after the caption.
  int FCompteurMulti = 0;
};

using TGroupButtonsChangeEvent =
    std::function<void(TDrawControl *Sender, int AButton, bool &AAccept)>;

// A row of toggle buttons side by side. Mode 0: at most one checked, a click toggles it; mode 1:
// exactly one checked, a click checks; mode 2: each toggles on its own.
class TDrawGroupButtons : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  // Answers the new button's number.
  int AjouterBouton(const QString &ACaption, TGroupButtonColor ACouleur, const QString &AHint = {});
  TGroupButton &GetBouton(int AIndex) { return FBoutons.at(static_cast<size_t>(AIndex)); }
  int NombreBoutons() const { return static_cast<int>(FBoutons.size()); }
  uint8_t GetModeSelection() const { return FModeSelection; }
  void SetModeSelection(uint8_t AValeur) { FModeSelection = AValeur; }
  // Nothing out of range or unchanged; outside mode 2 the others are unchecked first, and in
  // mode 1 the value is always true.
  void SetChecked(int AIndex, bool AValeur);
  bool GetChecked(int AIndex) const;
  QString GetCaption(int AIndex) const;
  // The buttons' rectangles for the control's current place and width.
  void Disposer();
  int LargeurCalculee() override;
  int GetHauteur() override;
  void AppliquerCouleurFond() override;
  void Peindre() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  int GetCurseurPoint(int X, int Y) override;
  void GetHintPoint(int X, int Y, QString &ATexte) override;
  // The enabled button under the point, -1 when none.
  int BoutonA(int X, int Y);

  TGroupButtonsChangeEvent OnChange;

 private:
  QString TexteBouton(const TGroupButton &ABouton) const;
  std::vector<TGroupButton> FBoutons;
  uint8_t FModeSelection = 0;
  int FSurvole = -1;
};

// --- Rows of clickable zones ---

enum TZoneState : uint8_t { zsSelected, zsDisabled, zsInvisible, zsFerie };
DECLARER_BORNES_ENUM(TZoneState, zsSelected, zsFerie);
using TZoneStates = TSet<TZoneState>;

struct TZoneRect {
  TRect FRect;
  TColor FColor = clNone;
  QString FCaption;
  QString FNumCaption;
  QString FHint;
  TypeInfoChar FGlyvon;
  TZoneStates FStates;
  double FValue = 0;
  int FNumeroAffiche = 0;
  uint32_t FNumero = 0;
  int FTag = 0;
  void *FData = nullptr;
};

using TZoneSelectEvent =
    std::function<void(TDrawControl *Sender, int AFirst, bool ASelected, int ALast)>;
using TZoneClickEvent = std::function<void(TDrawControl *Sender, int AZone)>;

// A row of zones (proportional to their values, of a reference text's width, or equal), chosen
// by the mouse. Selection mode 0 none, 1 one zone, 2 a range dragged from the pressed zone,
// 3 each click toggles one zone. An embedded control may sit right of the zones (equal widths).
class TDrawZoneRects : public TDrawControl {
 public:
  TDrawZoneRects(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne, TCanvas *ACanvasAlterne,
                 TCanvas *ACanvas);
  ~TDrawZoneRects() override;
  // Answers the new zone's number.
  int AjouterZone(double AValeur, TColor ACouleur, const QString &AHint = {});
  TZoneRect &GetZone(int AIndex) { return FZones.at(static_cast<size_t>(AIndex)); }
  int NombreZones() const { return static_cast<int>(FZones.size()); }
  void SetModeSelection(uint8_t AValeur) { FModeSelection = AValeur; }
  // 0 proportional to the values, 1 the width of the reference text, 2 equal.
  void SetModeLargeur(uint8_t AValeur) { FModeLargeur = AValeur; }
  void SetTexteReference(const QString &AValeur) { FTexteReference = AValeur; }
  void SetNumerotation(bool AValeur) { FNumerotation = AValeur; }
  // The captions are rebuilt from the values at each paint.
  void SetLibellesDepuisValeurs(bool AValeur) { FLibellesDepuisValeurs = AValeur; }
  // The two alternating colours of equal zones.
  void SetCouleursAlternees(TColor APremiere, TColor ASeconde);
  void SetControleInclus(const ComPtr<TDrawControl> &AValeur) { FControleInclus = AValeur; }
  double GetTotal() const { return FTotal; }
  // The sum of the values' magnitudes, then each caption as its share ("25%", "33,3%"), or the
  // zone's number with numbering on.
  void CalculerLibellesDepuisValeurs();
  // The zones' rectangles for the control's place and width mode.
  void Disposer();
  // The first zone holding the point; -1 when none or when it is disabled or invisible.
  int ZoneA(int X, int Y);
  int LargeurCalculee() override;
  int GetHauteur() override;
  void Peindre() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  bool MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Within the zones' overall extent (one pixel inside); false without zones.
  bool PointDans(int X, int Y) override;
  int GetCurseurPoint(int X, int Y) override;
  void GetHintPoint(int X, int Y, QString &ATexte) override;

  TZoneSelectEvent OnSelect;
  TZoneClickEvent OnZoneClick;

 private:
  void EncadrerZone(int AIndex, TColor ACouleur);
  TColor CouleurZone(int AIndex);

  std::vector<TZoneRect> FZones;
  std::vector<TZoneRect> FZonesCopie;
  uint8_t FModeSelection = 0;
  uint8_t FModeLargeur = 0;
  int FSurvolee = -1;
  int FAppuyee = -1;
  double FTotal = 0;
  QString FTexteReference;
  bool FNumerotation = false;
  bool FLibellesDepuisValeurs = false;
  TColor FCouleur1 = clNone;
  TColor FCouleur2 = clNone;
  ComPtr<TDrawControl> FControleInclus;
  TRect FRectControleInclus;
};
