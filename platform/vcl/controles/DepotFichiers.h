// Drops from other programs onto a control: the drop-target interface a control registers for
// its window (RegisterDragDrop), the data a drag carries as the target sees it (the file list of
// the shell's format, file URLs in Qt's drag), and the key state and drop effects of the calls.
// The widget of a registered control turns Qt's drag events into the target's calls: a drag
// entering, moving over, leaving or dropped on it. Main thread only.
#pragma once
#include <cstdint>

#include <QStringList>

#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

class QEvent;
class QMimeData;
class QWidget;
class TWinControl;

// Clipboard formats a drag may offer.
constexpr uint16_t CF_UNICODETEXT = 13;
constexpr uint16_t CF_HDROP = 15;

// Drop effects (the values of Qt's drop actions).
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

// Key state of the drag calls besides the MK_ flags of Entrees.h.
constexpr DWORD MK_ALT = 0x0020;

// What a drag carries.
class IDataObject {
 public:
  // Whether the drag offers data in that clipboard format.
  virtual bool QueryGetData(uint16_t AFormat) const = 0;
  // CF_HDROP: the paths of the files offered, in their order; empty when there are none.
  virtual QStringList DragQueryFiles() const = 0;

 protected:
  ~IDataObject() = default;
};

// A Qt drag's data: the local files of its URLs are its file list, its text its CF_UNICODETEXT.
class TDataObjectQt final : public IDataObject {
 public:
  explicit TDataObjectQt(const QMimeData *AData) : FData(AData) {}
  bool QueryGetData(uint16_t AFormat) const override;
  QStringList DragQueryFiles() const override;

 private:
  const QMimeData *FData;
};

// The calls a drop target hears; APoint in screen coordinates, AKeyState of MK_ flags. AEffect
// comes in as the effects the source allows and goes out as the one the target would take
// (DROPEFFECT_NONE: no drop here). A DragEnter answered other than S_OK refuses the drag: no
// DragOver, DragLeave nor Drop follows until the next one enters. A release where the last call
// answered DROPEFFECT_NONE (or an effect the source does not allow) is a DragLeave, not a Drop.
struct IDropTarget : IInterface {
  DECLARE_IID(IInterface, "{00000122-0000-0000-C000-000000000046}");
  virtual HRESULT DragEnter(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint,
                            DWORD &AEffect) = 0;
  virtual HRESULT DragOver(DWORD AKeyState, TPoint APoint, DWORD &AEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint, DWORD &AEffect) = 0;
};

constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

// Makes ATarget hear the drags over the control's window until RevokeDragDrop or the window's
// end; controls are not counted, so the target must outlive its registration.
HRESULT RegisterDragDrop(TWinControl *AControl, IDropTarget *ATarget);
HRESULT RevokeDragDrop(TWinControl *AControl);

// From a control's widget: a Qt drag event (enter, move, leave, drop) for the target registered
// for AWidget, answered on the event. False when none is registered.
bool TraiterGlisserExterne(QWidget *AWidget, QEvent *AEvent);
