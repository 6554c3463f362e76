// The data-folder service: the folders where the program keeps its data, one level per maker,
// product, application and version, under the machine-wide data folder, the user's documents
// or the temporary folder; and the folder override table it reads from the machine registry.
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/Interface.h"
#include "platform/base/Types.h"

enum TypeNiveauDossierSpecial : Byte {
  NDS_Societe,
  NDS_Produit,
  NDS_Application,
  NDS_ApplicationCommun,
  NDS_AppliVersionnee,
};

// Roots of the folder operations.
constexpr int RACINE_DONNEES_COMMUNES = 0;
constexpr int RACINE_DOCUMENTS = 1;
constexpr int RACINE_TEMPORAIRE = 2;

// Options of the folder operations.
constexpr Byte OPTION_DOSSIER_CREER = 0x01;
constexpr Byte OPTION_DOSSIER_PAYS = 0x02;

// The folder overrides that the application object collects (name -> path) and the folder
// service copies into the machine registry.
struct ISurchargeRepertoiresWindows : IInterface {
  DECLARE_IID(IInterface, "{FF8041E9-5993-4B71-9F0B-0012AAB871B3}");
  // Adds only a name not present yet (the first value wins); whether it was added.
  virtual bool AjouterSurcharge(const QString &ANom, const QString &AChemin) = 0;
  virtual QStringList GetNomsSurcharges() = 0;
  // An unknown name raises.
  virtual QString GetSurcharge(const QString &ANom) = 0;
};

// An execution context of the data folders. No implementation exists in this system: callers
// pass none. The service only asks for its name and its kind (0 servers, 1 plannings,
// 2 installations, 3 the application's own folder).
struct IContexteExecution : IInterface {
  DECLARE_IID(IInterface, "{E6DCE300-4977-43EE-B67C-2FAC5A354AB8}");
  virtual QString GetNom() = 0;
  virtual int GetGenre() = 0;
};

struct IDossierSpecial : IInterface {
  DECLARE_IID(IInterface, "{97D44588-E77B-4674-AF7C-41BC63C241CF}");
  // CheminDossier with the application's folder name.
  virtual void CheminDossierApplication(int ARacine, TypeNiveauDossierSpecial ANiveau,
                                        QString &AChemin, const QString &ASousChemin,
                                        Byte AOptions) = 0;
  // The folder, with its trailing separator; OPTION_DOSSIER_CREER creates it (and raises when
  // it cannot), OPTION_DOSSIER_PAYS adds the distribution country level.
  virtual void CheminDossier(const QString &ANomApplication, int ARacine, QString &AChemin,
                             const QString &ASousChemin, Byte AOptions,
                             TypeNiveauDossierSpecial ANiveau) = 0;
  virtual QString CheminDossierDonnees(const ComPtr<IContexteExecution> &AContexte) = 0;
  virtual QString GetDossierTravail() = 0;
  virtual void SetDossierTravail(const QString &AChemin) = 0;
};
