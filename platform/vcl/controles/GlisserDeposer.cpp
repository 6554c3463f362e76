// In-process drag and drop: one drag at a time on the main thread, fed by the stand-in's
// widgets with the pointer's moves, the release and Escape.
#include <QApplication>
#include <QWidget>

#include "platform/base/ALaSortie.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/WidgetControle.h"
#include "platform/vcl/fiches/ImgList.h"

namespace {
struct TGlisser {
  TControl *source = nullptr;
  std::unique_ptr<TDragObject> objetPossede;
  TDragObject *objet = nullptr;
  // A drag waiting for the pointer to move far enough.
  bool enAttente = false;
  TPoint depart;
  int seuil = 5;
};
TGlisser *GGlisser = nullptr;

// The windowed control under a screen point, then the graphic child of it there (hint windows
// are not under the pointer).
TControl *ControleSous(const TPoint &P, bool AllowDisabled = false) {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return nullptr;
  const QList<QWidget *> fenetres = QApplication::topLevelWidgets();
  for (QWidget *w : fenetres) {
    // Hint windows and the drag image's window are never under the pointer.
    if (!w->isVisible() || w->windowType() == Qt::ToolTip ||
        w->windowFlags().testFlag(Qt::WindowTransparentForInput) ||
        !w->geometry().contains(P.VersQt()))
      continue;
    QWidget *enfant = w->childAt(w->mapFromGlobal(P.VersQt()));
    TWinControl *c = FindControl(enfant ? enfant : w);
    if (!c) continue;
    if (TControl *g = c->ControlAtPos(c->ScreenToClient(P), AllowDisabled)) return g;
    return c;
  }
  return nullptr;
}

}  // namespace

TControl *FindDragTarget(const TPoint &Pos, bool AllowDisabled) {
  return ControleSous(Pos, AllowDisabled);
}

// Ends the drag: the drop (or the leave), then the source's end.
void TerminerGlisser(bool ADeposer) {
  if (!GGlisser) return;
  std::unique_ptr<TGlisser> g(GGlisser);
  GGlisser = nullptr;
  TDragObject *o = g->objet;
  TControl *cible = o->DragTarget;
  const TPoint pos = o->DragPos;
  // Hidden before anyone hears the end: the source may free the drag object and its images.
  if (TDragImageList *images = o->GetDragImages()) images->EndDrag();
  TControl *accepte = nullptr;
  if (cible) {
    const TPoint p = cible->ScreenToClient(pos);
    if (ADeposer && o->Accepte) {
      accepte = cible;
      o->Dropped = true;
      cible->DragDrop(g->source, p.X, p.Y);
    } else {
      bool a = false;
      cible->DragOver(g->source, p.X, p.Y, dsDragLeave, a);
    }
  }
  const TPoint ps = g->source->ScreenToClient(pos);
  g->source->DoEndDrag(accepte, accepte ? accepte->ScreenToClient(pos).X : ps.X,
                       accepte ? accepte->ScreenToClient(pos).Y : ps.Y);
}

namespace {
void Deplacer(const TPoint &P) {
  TDragObject *o = GGlisser->objet;
  o->DragPos = P;
  TControl *cible = ControleSous(P);
  if (cible != o->DragTarget) {
    if (TControl *ancienne = o->DragTarget) {
      bool a = false;
      const TPoint p = ancienne->ScreenToClient(P);
      ancienne->DragOver(GGlisser->source, p.X, p.Y, dsDragLeave, a);
    }
    o->DragTarget = cible;
    o->Accepte = false;
    if (cible) {
      const TPoint p = cible->ScreenToClient(P);
      cible->DragOver(GGlisser->source, p.X, p.Y, dsDragEnter, o->Accepte);
    }
  } else if (cible) {
    const TPoint p = cible->ScreenToClient(P);
    o->Accepte = false;
    cible->DragOver(GGlisser->source, p.X, p.Y, dsDragMove, o->Accepte);
  }
  const TPoint pc = cible ? cible->ScreenToClient(P) : P;
  Screen().SetCursor(o->GetDragCursor(o->Accepte, pc.X, pc.Y));
  // The image follows the pointer (the target may have rebuilt it meanwhile).
  if (TDragImageList *images = o->GetDragImages()) {
    if (images->GetDragging())
      images->DragMove(P.X, P.Y);
    else
      images->BeginDrag(nullptr, P.X, P.Y);
  }
}
}  // namespace

int TDragObject::GetDragCursor(bool Accepted, int, int) {
  if (!Accepted) return crNoDrop;
  return FControl ? FControl->GetDragCursor() : crDrag;
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (GGlisser) return;
  auto g = std::make_unique<TGlisser>();
  g->source = this;
  g->depart = GetCursorPos();
  g->seuil = Threshold < 0 ? 5 : Threshold;
  g->enAttente = !Immediate;
  GGlisser = g.release();
  if (Immediate) {
    TDragObject *objet = nullptr;
    {
      auto abandonner = ALaSortie([] {
        delete GGlisser;
        GGlisser = nullptr;
      });
      DoStartDrag(objet);
      abandonner.release();
    }
    if (!objet) {
      GGlisser->objetPossede = std::make_unique<TDragObject>();
      objet = GGlisser->objetPossede.get();
    }
    objet->SetControl(this);
    objet->DragPos = GGlisser->depart;
    GGlisser->objet = objet;
    Deplacer(GGlisser->depart);
  }
}

void TControl::EndDrag(bool Drop) {
  if (GGlisser && GGlisser->source == this) {
    if (GGlisser->enAttente) {
      delete GGlisser;
      GGlisser = nullptr;
      return;
    }
    TerminerGlisser(Drop);
    Screen().SetCursor(crDefault);
  }
}

bool TControl::Dragging() const {
  return GGlisser && GGlisser->source == this && !GGlisser->enAttente;
}

void TControl::DoStartDrag(TDragObject *&DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TControl *Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TControl *Source, int X, int Y, TDragState State, bool &Accept) {
  // Without a handler nothing is accepted.
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TControl *Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

TDragObject *DragObjetCourant() {
  return GGlisser && !GGlisser->enAttente ? GGlisser->objet : nullptr;
}

bool GlisserSouris(QEvent::Type AType, const TPoint &APositionEcran) {
  if (!GGlisser) return false;
  if (GGlisser->enAttente) {
    if (AType == QEvent::MouseButtonRelease) {
      delete GGlisser;
      GGlisser = nullptr;
      return false;  // the release goes on as a click
    }
    if (AType != QEvent::MouseMove) return false;
    const TPoint d = APositionEcran - GGlisser->depart;
    if (std::abs(d.X) < GGlisser->seuil && std::abs(d.Y) < GGlisser->seuil) return false;
    TControl *source = GGlisser->source;
    delete GGlisser;
    GGlisser = nullptr;
    // The press that began it is no click any more.
    source->SetControlState(source->GetControlState() - TControlState{csClicked});
    // The start is the first move: the control under the pointer hears dsDragEnter.
    source->BeginDrag(true);
    return true;
  }
  switch (AType) {
    case QEvent::MouseMove:
      Deplacer(APositionEcran);
      return true;
    case QEvent::MouseButtonRelease:
      GGlisser->objet->DragPos = APositionEcran;
      GGlisser->source->EndDrag(true);
      return true;
    default:
      return true;
  }
}

bool GlisserTouche(Word AKey) {
  if (!GGlisser || GGlisser->enAttente) return false;
  if (AKey == VK_ESCAPE) {
    GGlisser->objet->Cancelling = true;
    GGlisser->source->EndDrag(false);
  }
  return true;
}
