// What the dialog tests share: a step run on the dialog once it shows (the modal loop turns it),
// widgets found by their object names, and a capture of the dialog kept beside the test program
// for a reader to look at (never compared).
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace outils {

// Runs AEtape on the visible top-level dialog of that object name as soon as the loop that shows
// it turns (a dialog the step leaves open is cancelled); gives up (and fails) after a generous
// number of turns.
inline void PendantDialogue(const QString &ANom, std::function<void(QDialog &)> AEtape,
                            int AEssais = 2000) {
  QTimer::singleShot(0, qApp, [ANom, AEtape = std::move(AEtape), AEssais]() mutable {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *d = qobject_cast<QDialog *>(w);
      if (d && d->isVisible() && d->objectName() == ANom) {
        QPointer<QDialog> garde(d);
        AEtape(*d);
        // A step stopped by a failed assertion must not leave the modal loop turning forever.
        if (garde && garde->isVisible()) garde->reject();
        return;
      }
    }
    if (AEssais > 0) {
      PendantDialogue(ANom, std::move(AEtape), AEssais - 1);
    } else {
      ADD_FAILURE() << "dialogue " << ANom.toStdString() << " jamais affiché";
    }
  });
}

template <class T>
T *Enfant(QWidget &AParent, const QString &ANom) {
  T *w = AParent.findChild<T *>(ANom);
  EXPECT_NE(w, nullptr) << ANom.toStdString();
  return w;
}

// The capture's path, printed for the reader.
inline QString Capturer(QWidget &AWidget, const QString &ANom) {
  const QString dossier = QCoreApplication::applicationDirPath() + QStringLiteral("/captures");
  QDir().mkpath(dossier);
  const QString chemin = dossier + u'/' + ANom + QStringLiteral(".png");
  EXPECT_TRUE(AWidget.grab().save(chemin)) << chemin.toStdString();
  std::printf("capture : %s\n", qPrintable(chemin));
  return chemin;
}

}  // namespace outils
