#include "apps/MesureDemarrage.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
class TFiltreMesureDemarrage : public QObject {
 public:
  TFiltreMesureDemarrage(QObject *AParent, bool AContinuer)
      : QObject(AParent), continuer_(AContinuer) {}

  bool eventFilter(QObject *AObjet, QEvent *AEvenement) override {
    if (AEvenement->type() != QEvent::Paint || signale_) return false;
    auto *widget = qobject_cast<QWidget *>(AObjet);
    TCustomForm *principale = Application ? Application->GetMainForm() : nullptr;
    if (!widget || !principale || !principale->GetWidget() ||
        widget->window() != principale->GetWidget()->window())
      return false;
    signale_ = true;
    // Queued: the window's children paint and the window is flushed within this same update
    // before the call runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Nothing of the hook stays in the way of the program that goes on.
          qApp->removeEventFilter(this);
          std::fputs("identification affichée\n", stdout);
          std::fflush(stdout);
          if (!continuer_) std::_Exit(0);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  const bool continuer_;
  bool signale_ = false;
};
}  // namespace

void InstallerMesureDemarrageSiDemandee() {
  if (qEnvironmentVariableIsEmpty("VELMO_MESURE_DEMARRAGE")) return;
  qApp->installEventFilter(new TFiltreMesureDemarrage(
      qApp, qEnvironmentVariable("VELMO_MESURE_DEMARRAGE") == QLatin1String("continuer")));
}
