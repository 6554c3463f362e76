/*
 * Writes named bytes to a new folder, lists them in a qrc file, runs rcc on it and registers the
 * binary result in the running process. Images take the same path once encoded as PNG in memory.
 * The steps depend on each other, so a failed assertion leaves the registering function at once;
 * its caller still goes on.
 */
#include "tests/drawing/RessourcesPng.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QResource>

#include "tests/support/TestEnv.h"

QByteArray OctetsImage(const QImage &AImage, const char *AFormat) {
  QByteArray octets;
  QBuffer tampon(&octets);
  tampon.open(QIODevice::WriteOnly);
  EXPECT_TRUE(AImage.save(&tampon, AFormat));
  return octets;
}

void EnregistrerRessources(const QString &AType, const QList<QPair<QString, QByteArray>> &AOctets) {
  const QString dossier = testenv::NouveauDossier(QStringLiteral("ressources"));
  // The type becomes the prefix and the name the alias: "X" of type RCDATA is found at
  // ":/RCDATA/X", wherever its file lies.
  QString qrc = QStringLiteral("<RCC><qresource prefix=\"/%1\">").arg(AType);
  for (const auto &[nom, octets] : AOctets) {
    QFile fichier(dossier + u'/' + nom);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(octets);
    qrc += QStringLiteral("<file alias=\"%1\">%2</file>").arg(nom, fichier.fileName());
  }
  qrc += QStringLiteral("</qresource></RCC>");
  QFile fichier(dossier + QStringLiteral("/ressources.qrc"));
  ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
  fichier.write(qrc.toUtf8());
  // Closed by hand because the object lives on: rcc must find the whole text on disk.
  fichier.close();
  const QString rcc = dossier + QStringLiteral("/ressources.rcc");
  QProcess processus;
  processus.start(QStringLiteral(VELMO_RCC),
                  {QStringLiteral("-binary"), fichier.fileName(), QStringLiteral("-o"), rcc});
  ASSERT_TRUE(processus.waitForFinished(-1));
  ASSERT_EQ(processus.exitCode(), 0) << processus.readAllStandardError().constData();
  ASSERT_TRUE(QResource::registerResource(rcc));
}

void EnregistrerRessourcesPng(const QList<QPair<QString, QImage>> &AImages) {
  QList<QPair<QString, QByteArray>> octets;
  for (const auto &[nom, image] : AImages) octets.append({nom, OctetsImage(image, "PNG")});
  EnregistrerRessources(QStringLiteral("RCDATA"), octets);
}
