/*
 * Follows the pointer during a row drag and keeps the drag image matched to the control under it.
 * GetDragCursor drives the work: when the target changes it saves or restores the title and width,
 * resets the proposal, rebuilds the image and then raises the target-change event. The action code
 * is not stored but worked out on demand from the proposal, the target and its answer, so the
 * wording and the fallback cursor agree.
 */
#include "listgrid/glisser/QvDragControlVelmo.h"

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/graphique/Bitmap.h"

TDragControlVelmo::TDragControlVelmo(TControl *AControl, TDragAction ADefaultAction)
    : TDragControlObject(AControl),
      FTarget(AControl),
      FHtmlDoc(std::make_unique<THtmlDocument>()),
      FOpaqueDragImgList(std::make_unique<TDragImageList>()),
      FDicoExtensions(std::make_unique<TDictionnaireExtensions>()),
      FDefaultAction(ADefaultAction) {
  AlwaysShowDragImages = true;
  FIcone.Reset();
  // Nothing to show yet: the title is empty until the owner's drag-creation event sets it.
  RecreateImgDrag(AControl, dsDragEnter);
}

TDragControlVelmo::~TDragControlVelmo() {
  // The services the source and the target left are released before the registry goes.
  FDicoExtensions->Vider();
}

// The null test matters when the drag has no source control: without it, being over nothing would
// count as being over the origin.
bool TDragControlVelmo::OnOrigin() const {
  return DragTarget != nullptr && DragTarget == GetControl();
}

bool TDragControlVelmo::NoWhere() const {
  return DragTarget == nullptr;
}

bool TDragControlVelmo::SomeWhereElse() const {
  return !OnOrigin() && !NoWhere();
}

// Saves the source's title and width once; later calls return at once, so the first saved values
// are the ones Restore puts back.
void TDragControlVelmo::Backup() {
  if (FBkp) return;
  FBkpTitle = Title;
  FBkpDefaultWidth = DefaultWidth;
  FBkp = true;
  Reinitialiser();
}

// The proposal is reset even when nothing was saved, so one target's hint, icon and answer don't
// carry over to the next.
void TDragControlVelmo::Restore() {
  if (FBkp) {
    Title = FBkpTitle;
    DefaultWidth = FBkpDefaultWidth;
  }
  Reinitialiser();
}

void TDragControlVelmo::Reinitialiser() {
  FDragAction = FDefaultAction;
  Hint.clear();
  FCustomImg = false;
  FAcceptDrag = false;
  FIcone.Reset();
}

int TDragControlVelmo::CodeAction() const {
  return CalculerCodeAction(FDragAction, !NoWhere(), OnOrigin(), FAcceptDrag);
}

QString TDragControlVelmo::TexteAide() const {
  // A hint set explicitly takes precedence over the default wording of the code.
  return Hint.isEmpty() ? LibelleCodeAction(CodeAction(), OverlayLine) : Hint;
}

int TDragControlVelmo::GetDragCursor(bool, int, int) {
  if (DragTarget != FTarget) {
    // FTarget still holds the control being left: leaving the source saves its settings, leaving
    // another control or empty space brings them back.
    if (FTarget != nullptr && FTarget == GetControl())
      Backup();
    else
      Restore();
    // Needed even though RecreateImgDrag also sets FTarget: that method returns early on an empty
    // title, and the change would then be detected again at each call.
    FTarget = DragTarget;
    RecreateImgDrag(DragTarget, dsDragLeave);
    if (OnNotifyTargetChange) OnNotifyTargetChange(this);
  }
  if (RestrictionsApiWindows().SansSupportDragImageList) return CurseurCodeAction(CodeAction());
  return crDefault;
}

// The drag object keeps ownership; the pointer must not be deleted by the caller.
TDragImageList *TDragControlVelmo::GetDragImages() {
  return FOpaqueDragImgList.get();
}

// Builds a one-pixel image whose only colour is also its mask colour, so nothing of it shows. The
// caller owns the list.
std::unique_ptr<TDragImageList> CreerListeImagesDragVide() {
  auto liste = std::make_unique<TDragImageList>(1, 1);
  TBitmap blanc;
  blanc.SetSize(1, 1);
  blanc.GetCanvas()->GetBrush()->SetColor(clWhite);
  blanc.GetCanvas()->FillRect(Rect(0, 0, 1, 1));
  liste->AddMasked(blanc, clWhite);
  liste->SetDragImage(0, 0, -1);
  return liste;
}
