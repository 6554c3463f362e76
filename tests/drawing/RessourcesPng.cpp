#include "tests/drawing/RessourcesPng.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QResource>

#include "tests/support/TestEnv.h"

void EnregistrerRessourcesPng(const QList<QPair<QString, QImage>> &AImages) {
  const QString dossier = testenv::NouveauDossier(QStringLiteral("png"));
  QString qrc = QStringLiteral("<RCC><qresource prefix=\"/RCDATA\">");
  for (const auto &[nom, image] : AImages) {
    const QString chemin = dossier + u'/' + nom + QStringLiteral(".png");
    ASSERT_TRUE(image.save(chemin, "PNG"));
    qrc += QStringLiteral("<file alias=\"%1\">%2</file>").arg(nom, chemin);
  }
  qrc += QStringLiteral("</qresource></RCC>");
  QFile fichier(dossier + QStringLiteral("/images.qrc"));
  ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
  fichier.write(qrc.toUtf8());
  fichier.close();
  const QString rcc = dossier + QStringLiteral("/images.rcc");
  QProcess processus;
  processus.start(QStringLiteral(VELMO_RCC),
                  {QStringLiteral("-binary"), fichier.fileName(), QStringLiteral("-o"), rcc});
  ASSERT_TRUE(processus.waitForFinished(-1));
  ASSERT_EQ(processus.exitCode(), 0) << processus.readAllStandardError().constData();
  ASSERT_TRUE(QResource::registerResource(rcc));
}
