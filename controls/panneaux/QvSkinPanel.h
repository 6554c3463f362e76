// The skinned panel, base of the program's composite controls: the toolkit's panel with a
// caption of its own drawn by the caption drawer, a skin holder, an activation relay that passes
// the enabled state to the descendants when asked (GestionActivation), pre- and post-resize
// events, a drop target for files dragged from other programs (veiled while a drag is over it),
// the toast calls and its debug commands and information. Whoever wants file drops on a panel
// registers it (RegisterDragDrop); nothing here does. Main thread only.
#pragma once
#include <functional>
#include <memory>

#include <QStringList>

#include "controls/fiches/ComportementsCommuns.h"
#include "controls/fiches/QvShowCaption.h"
#include "controls/panneaux/I_Toast.h"
#include "controls/panneaux/QvTransmetteurActivation.h"
#include "controls/skin/QvSkinnable.h"
#include "core/parametres/I_InfoDebug.h"
#include "platform/vcl/controles/DepotFichiers.h"
#include "platform/vcl/standards/Cadres.h"

class TQvCustomSkinPanel : public TCustomPanel,
                           public ICommandesDebug,
                           public IInfoDebug,
                           public IDropTarget,
                           public TTransmetteurActivableDelegue,
                           public TSkinnableDelegue {
 public:
  enum TDragCursor { dcCopy, dcLink, dcMove };
  using TFileDragAction = std::function<bool(TComponent *ASender, const TShiftState &AShiftState,
                                             const TPoint &AMousePos, TDragCursor &ACursor)>;
  using TFileDragOver = TFileDragAction;
  using TFileDragLeave = std::function<bool(TComponent *ASender)>;
  using TFileCustomDrag =
      std::function<void(TComponent *ASender, const TPoint &AMousePos, TRect &ADragRect)>;

  // The form's background, no bevel nor border, the default font as its own, the toolkit's
  // caption off, the parent's colour.
  explicit TQvCustomSkinPanel(TComponent *AOwner);
  // Releases the toast, then frees the skin holder and the relay.
  ~TQvCustomSkinPanel() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // The panel's own caption (the toolkit's stays empty); the panel's name is ignored, so a
  // default caption never shows. Drawn while the toolkit's ShowCaption is on.
  const QString &GetCaption() const { return FCaption; }
  void SetCaption(const QString &AValue);
  TypePCaptionFormat GetCaptionFormat() const { return FCaptionFormat; }
  void SetCaptionFormat(TypePCaptionFormat AValue);
  // Where the caption was last drawn, empty when it was not.
  const TRect &GetRectCaption() const { return FRectCaption; }

  TQvCustomSkinnable *GetQvSkinInformations() const { return FQvSkinInformations.get(); }
  bool GetGestionActivation() const { return FGestionActivation; }
  void SetGestionActivation(bool AValue) { FGestionActivation = AValue; }
  // The toolkit's, then with GestionActivation the descendants take the state.
  void SetEnabled(bool AValue) override;
  // At run time, a new parent gives the skin of the nearest initialised skinned ancestor.
  void SetParent(TWinControl *AParent) override;

  // The toast bound to this panel, asked of the provider on first use; nothing without one.
  void AfficherToast(int ACode, const QString &AMessage, bool AFlag);
  void MasquerToast();
  bool ToastVisible();

  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override;
  std::unique_ptr<TypeDicoDebug> GetInfosDebug() override;

  // The drop target: files collected from the drag (only existing ones), the handlers asked,
  // the veil shown on the feedback rectangle.
  HRESULT DragEnter(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint, DWORD &AEffect) override;
  HRESULT DragOver(DWORD AKeyState, TPoint APoint, DWORD &AEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint, DWORD &AEffect) override;
  // The existing files of the drag in progress (or of the last one).
  const QStringList &GetFichiers() const { return FFichiers; }
  // The veil shown now (empty: none) and whether it shows an acceptance.
  const TRect &GetRectDrag() const { return FRectDrag; }
  bool GetDragAccepte() const { return FDragAccepte; }
  // The drop protocol's pieces for a skinned control that takes drops without being a panel
  // (the skinned list): the existing files a drag carries, the drag's key state as a shift
  // state, and the drop effect a handler's cursor asks for.
  static QStringList FichiersExistants(IDataObject *ADataObj);
  static TShiftState EtatTouchesDepot(DWORD AKeyState);
  static DWORD EffetDepot(TDragCursor ACursor);

  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;
  // Sender: the skin data, at each assignment of skin data.
  TNotifyEvent OnPostInitSkinData;
  TNotifyEvent OnPaint;
  TFileDragAction OnFileDragEnter;
  TFileDragAction OnFileDrop;
  TFileDragOver OnFileDragOver;
  TFileDragLeave OnFileDragLeave;
  TFileCustomDrag OnFileCustomDrag;

 protected:
  // The handlers (true without one); AFeedback false: no veil.
  virtual bool DoFileDragEnter(const TShiftState &AShift, const TPoint &APoint,
                               TDragCursor &ACursor);
  virtual bool DoFileDrop(const TShiftState &AShift, const TPoint &APoint, TDragCursor &ACursor);
  virtual bool DoFileDragOver(const TShiftState &AShift, const TPoint &APoint, bool &AFeedback,
                              TDragCursor &ACursor);
  virtual bool DoFileDragLeave();
  virtual void SurInitialisationSkinData(TQvSkinData *ASkinData);
  // Takes the skin when it has none (before each erase).
  virtual void VerifierSkin();
  virtual void DoPreResize();
  virtual void DoPostResize();
  // Once, when the window is first made.
  virtual void ApresCreationFenetre() {}

  void Paint() override;
  void WndProc(TMessage &Message) override;
  void Resize() override;
  void CreateWnd() override;
  void ChangeScale(int M, int D) override;
  TQvTransmetteurActivation *Transmetteur() const override { return FTransmetteurActivation.get(); }
  TQvCustomSkinnable *SkinHolder() const override { return FQvSkinInformations.get(); }

 private:
  void CollecterFichiers(IDataObject *ADataObj);
  void EffacerRectDrag();

  QString FCaption;
  TypePCaptionFormat FCaptionFormat = pcfDefault;
  TRect FRectCaption;
  ComPtr<IToast> FToast;
  std::unique_ptr<TQvCustomSkinnable> FQvSkinInformations;
  std::unique_ptr<TQvTransmetteurActivation> FTransmetteurActivation;
  bool FGestionActivation = false;
  bool FFenetreCreee = false;
  // A DPI change scales the font: that is no font of the user's.
  bool FMiseAEchelle = false;
  TSize FTailleConnue;
  TRect FRectDrag;
  bool FDragAccepte = false;
  QStringList FFichiers;
  TComportementsCommuns FCommun{this, [this] { DoPostResize(); }};
};

class TQvSkinPanel : public TQvCustomSkinPanel {
 public:
  using TQvCustomSkinPanel::TQvCustomSkinPanel;
};
