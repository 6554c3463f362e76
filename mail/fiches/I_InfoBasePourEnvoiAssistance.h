// What a support letter asks of the program about the user's database: whether one is open, its
// file, version, school and customer data, and its zipped copy for the maker's support. No
// implementation exists in this program; the caller of the support letter supplies one or none.
#pragma once
#include <QByteArray>
#include <QString>

#include "core/donnees/Version.h"
#include "platform/base/Interface.h"

struct IInfoBasePourEnvoiAssistance : IInterface {
  DECLARE_IID(IInterface, "{E4B8AE22-3C96-4BB9-BF31-47E61B9D4EB9}");
  virtual bool BaseOuverte() = 0;
  virtual QString NomFichierBase() = 0;
  virtual TypeVersion VersionBase() = 0;
  virtual QString NomEtablissement() = 0;
  virtual QString RneEtablissement() = 0;
  virtual QString TypeDeVersion() = 0;
  virtual QString NumeroClient() = 0;
  virtual bool VersionHebergee() = 0;
  // The zipped copy of the open database, readable for ANbJours days; true on success.
  virtual bool ZipperBaseOuverte(int ANbJours, const QString &ADossierTravail,
                                 QByteArray &AOctets) = 0;
  // The same for a database file.
  virtual bool ZipperFichierBase(int ANbJours, const QString &ANomFichier, QByteArray &AOctets,
                                 bool AOption, const QString &ADossierTravail) = 0;
  // The database file extension, default location and search filter of an open dialog.
  virtual void InfosRechercheBase(QString &AExtension, QString &AEmplacementParDefaut,
                                  QString &AFiltreRecherche) = 0;
};
