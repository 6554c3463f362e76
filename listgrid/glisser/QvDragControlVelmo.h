// The drag object of a list grid's row drag: the platform's drag of a control, carrying what the
// lists need to agree on a drop. The target grid sets the proposed action, its acceptance, the
// rectangle and drop line it highlights; source and target exchange their own data through a
// private service registry. From that state the object draws its drag image (a title box with
// the dragged text and a hint box with an icon and the action's wording) or, where the system
// shows no drag images, chooses a cursor per action. Main thread only, one object per drag.
#pragma once
#include <functional>
#include <memory>

#include <QString>

#include "drawing/QvGlyvonCombinaisons.h"
#include "listgrid/glisser/ActionsGlisser.h"
#include "platform/vcl/controles/Controls.h"

class TDictionnaireExtensions;
class TDragImageList;
class THtmlDocument;
class TCanvas;

class TDragControlVelmo : public TDragControlObject {
 public:
  using TDropLinePosition = ::TDropLinePosition;
  using enum ::TDropLinePosition;
  using TNotifyTargetChangeEvent = std::function<void(TDragControlVelmo *Sender)>;

  // A drag of AControl's rows proposing ADefaultAction away from the source. The image appears
  // once a title is set and the pointer moves (the platform asks GetDragImages then).
  TDragControlVelmo(TControl *AControl, TDragAction ADefaultAction);
  ~TDragControlVelmo() override;
  TDragControlVelmo(const TDragControlVelmo &) = delete;
  TDragControlVelmo &operator=(const TDragControlVelmo &) = delete;

  // Where the pointer is: over the source control, over no control, over another one.
  bool OnOrigin() const;
  bool NoWhere() const;
  bool SomeWhereElse() const;

  // Leaving the source keeps the source's title and width so that another list may show its
  // own; coming back (or going on to a third place) puts them back. Both start the proposal
  // afresh.
  void Backup();
  void Restore();
  // The proposal back to the default action: no hint, no icon of the owner's, not accepted.
  void Reinitialiser();

  // Rebuilds the drag image for ASender; with an empty title the previous image stays.
  void RecreateImgDrag(TControl *ASender, TDragState AState);
  // A change of target restores the title, rebuilds the image and fires OnNotifyTargetChange.
  // The answer is the action's cursor where drag images are not supported, else crDefault (the
  // image shows the action).
  int GetDragCursor(bool Accepted, int X, int Y) override;
  TDragImageList *GetDragImages() override;

  // The code of the current proposal (odd: refused, even: accepted, 0: nothing to say).
  int CodeAction() const;
  // The hint the image shows: Hint, else the default wording of the current code.
  QString TexteAide() const;

  TDragAction GetDefaultAction() const { return FDefaultAction; }
  TDragAction GetLookDragAction() const { return FDragAction; }
  void SetLookDragAction(TDragAction AValue) { FDragAction = AValue; }
  bool GetAcceptDrag() const { return FAcceptDrag; }
  void SetAcceptDrag(bool AValue) { FAcceptDrag = AValue; }
  TDictionnaireExtensions &GetDicoExtensions() const { return *FDicoExtensions; }
  TControl *GetTarget() const { return FTarget; }
  // The image list holding the last image built (empty before the first).
  const TDragImageList &ImagesGlisser() const { return *FOpaqueDragImgList; }

  // The icon of the hint box; set FCustomImg with it to keep the table's icon out.
  TypeInfoChar FIcone;
  bool FCustomImg = false;
  // The wording of the action; empty: the default wording of the action code.
  QString Hint;
  // What is dragged, plain or HTML (with the HTML marker).
  QString Title;
  // What the target grid highlights, and where its drop line goes.
  TRect OverlayRect;
  TDropLinePosition OverlayLine = dlpNone;
  // The widest a text may be, in pixels at 96 DPI.
  int DefaultWidth = 240;
  // The font size of texts given as HTML.
  int FontSize = 8;
  TNotifyTargetChangeEvent OnNotifyTargetChange;

 private:
  struct TBoite;
  TBoite MesurerBoite(TCanvas &ACanvas, const QString &ATexte, bool AGras, bool AIcone,
                      int ALargeur, int AMarge);
  void DessinerTexte(TCanvas &ACanvas, const TBoite &ABoite, const TRect &ARect, bool AGras);

  TControl *FTarget = nullptr;
  std::unique_ptr<THtmlDocument> FHtmlDoc;
  std::unique_ptr<TDragImageList> FOpaqueDragImgList;
  std::unique_ptr<TDictionnaireExtensions> FDicoExtensions;
  TDragAction FDefaultAction;
  TDragAction FDragAction = dlaAucun;
  bool FAcceptDrag = false;
  bool FBkp = false;
  int FBkpDefaultWidth = 0;
  QString FBkpTitle;
};

// The drag image list a grid shows when its drag has nothing to show: one white 1 x 1 picture
// masked by white, its hot spot at (0, -1). The grid keeps it for the drags it starts.
std::unique_ptr<TDragImageList> CreerListeImagesDragVide();
