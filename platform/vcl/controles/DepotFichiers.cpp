#include "platform/vcl/controles/DepotFichiers.h"

#include <unordered_map>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/controles/Controls.h"

bool TDataObjectQt::QueryGetData(uint16_t AFormat) const {
  if (!FData) return false;
  if (AFormat == CF_UNICODETEXT) return FData->hasText();
  if (AFormat == CF_HDROP) return !DragQueryFiles().isEmpty();
  return false;
}

QStringList TDataObjectQt::DragQueryFiles() const {
  QStringList fichiers;
  if (!FData || !FData->hasUrls()) return fichiers;
  // Only what names a local path is a file; other addresses are not dropped as files.
  for (const QUrl &url : FData->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) fichiers.append(url.toLocalFile());
  return fichiers;
}

namespace {
struct TInscription {
  IDropTarget *cible;
  // The last DragEnter was accepted: the drag's next calls go to the target.
  bool dedans = false;
  // The effect of the last call: none makes a release leave rather than drop.
  DWORD effet = DROPEFFECT_NONE;
};

std::unordered_map<const QWidget *, TInscription> &Inscriptions() {
  static std::unordered_map<const QWidget *, TInscription> inscriptions;
  return inscriptions;
}

DWORD EtatTouchesDepot(const QDropEvent &AEvent) {
  DWORD etat = 0;
  const Qt::KeyboardModifiers m = AEvent.modifiers();
  const Qt::MouseButtons b = AEvent.buttons();
  if (m & Qt::ShiftModifier) etat |= MK_SHIFT;
  if (m & Qt::ControlModifier) etat |= MK_CONTROL;
  if (m & Qt::AltModifier) etat |= MK_ALT;
  if (b & Qt::LeftButton) etat |= MK_LBUTTON;
  if (b & Qt::RightButton) etat |= MK_RBUTTON;
  if (b & Qt::MiddleButton) etat |= MK_MBUTTON;
  return etat;
}

// The target's answer on the Qt event: the effect it took, when the source allows it. Returns
// that effect, DROPEFFECT_NONE when nothing would be taken.
DWORD Repondre(QDropEvent &AEvent, HRESULT AResultat, DWORD AEffet) {
  const auto action = static_cast<Qt::DropAction>(AEffet);
  const bool permise =
      AEffet == DROPEFFECT_COPY || AEffet == DROPEFFECT_MOVE || AEffet == DROPEFFECT_LINK;
  if (AResultat == S_OK && permise && (AEvent.possibleActions() & action)) {
    AEvent.setDropAction(action);
    AEvent.accept();
    return AEffet;
  }
  AEvent.setDropAction(Qt::IgnoreAction);
  AEvent.ignore();
  return DROPEFFECT_NONE;
}
}  // namespace

HRESULT RegisterDragDrop(TWinControl *AControl, IDropTarget *ATarget) {
  if (!AControl || !ATarget) return DRAGDROP_E_INVALIDHWND;
  QWidget *widget = AControl->GetWidget();
  if (!widget) return DRAGDROP_E_INVALIDHWND;
  auto &inscriptions = Inscriptions();
  if (inscriptions.contains(widget)) return DRAGDROP_E_ALREADYREGISTERED;
  inscriptions.emplace(widget, TInscription{ATarget});
  // The registration ends with the window.
  QObject::connect(widget, &QObject::destroyed, [widget] { Inscriptions().erase(widget); });
  widget->setAcceptDrops(true);
  return S_OK;
}

HRESULT RevokeDragDrop(TWinControl *AControl) {
  if (!AControl || !AControl->GetWidget()) return DRAGDROP_E_INVALIDHWND;
  QWidget *widget = AControl->GetWidget();
  if (Inscriptions().erase(widget) == 0) return DRAGDROP_E_NOTREGISTERED;
  widget->setAcceptDrops(false);
  return S_OK;
}

bool TraiterGlisserExterne(QWidget *AWidget, QEvent *AEvent) {
  auto &inscriptions = Inscriptions();
  auto it = inscriptions.find(AWidget);
  if (it == inscriptions.end()) return false;
  // The target's calls may revoke the registration: work on a copy of the pointer.
  IDropTarget *cible = it->second.cible;
  auto marquer = [AWidget](bool ADedans, DWORD AEffet) {
    auto i = Inscriptions().find(AWidget);
    if (i == Inscriptions().end()) return;
    i->second.dedans = ADedans;
    i->second.effet = AEffet;
  };
  if (AEvent->type() == QEvent::DragLeave) {
    if (!it->second.dedans) return true;
    marquer(false, DROPEFFECT_NONE);
    cible->DragLeave();
    return true;
  }
  auto &e = static_cast<QDropEvent &>(*AEvent);
  const TPoint point(AWidget->mapToGlobal(e.position().toPoint()));
  const DWORD touches = EtatTouchesDepot(e);
  DWORD effet = static_cast<DWORD>(e.possibleActions().toInt()) &
                (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  switch (AEvent->type()) {
    case QEvent::DragEnter: {
      TDataObjectQt donnees(e.mimeData());
      const HRESULT r = cible->DragEnter(&donnees, touches, point, effet);
      marquer(r == S_OK, Repondre(e, r, effet));
      return true;
    }
    case QEvent::DragMove: {
      if (!it->second.dedans) {
        e.ignore();
        return true;
      }
      const HRESULT r = cible->DragOver(touches, point, effet);
      marquer(true, Repondre(e, r, effet));
      return true;
    }
    case QEvent::Drop: {
      if (!it->second.dedans) {
        e.ignore();
        return true;
      }
      const DWORD dernier = it->second.effet;
      marquer(false, DROPEFFECT_NONE);
      // Released where the target takes nothing: the drag leaves instead.
      if (dernier == DROPEFFECT_NONE) {
        cible->DragLeave();
        e.ignore();
        return true;
      }
      TDataObjectQt donnees(e.mimeData());
      const HRESULT r = cible->Drop(&donnees, touches, point, effet);
      Repondre(e, r, effet);
      return true;
    }
    default:
      return false;
  }
}
