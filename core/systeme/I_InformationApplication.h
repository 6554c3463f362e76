// The application information service: which product and which kind of application this is,
// its version, display names, distribution country, platform and deployment environment.
#pragma once
#include <QString>

#include "core/donnees/Version.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "core/systeme/Type_ProduitVelmo.h"
#include "platform/base/Interface.h"

// The values are used as positions in the folder name table GDossiersGenres, so order matters:
// GAI_ServeurHttp is 4 and gives "POINTNET". A value inserted in the middle would shift the folder
// names of those after it, and with them the data folders. A new kind goes at the end, with its
// entry in that table and its case in NomAvecGenre.
enum TypeGenreApplicationVelmo : Byte {
  GAI_Monoposte,
  GAI_Client,
  GAI_ServeurDonnees,
  GAI_Relais,
  GAI_ServeurHttp,
  GAI_Controleur,
  GAI_ServiceWeb,
  GAI_AdminServeurDonnees,
  GAI_AdminRelais,
  GAI_AdminServeurHttp,
  GAI_AdminControleur,
  GAI_AdminServiceWeb,
  GAI_ProfZq,
  GAI_Indefini,
  GAI_Surveillant,
  GAI_AdminClientEchangeData,
  GAI_ClientEchangeData,
};

// Deployment environments.
constexpr Byte ENVIRONNEMENT_PRODUCTION = 0;
// These numbers are positions in GNomsEnvironnements, so 1 must stay the place of "staging" there.
constexpr Byte ENVIRONNEMENT_STAGING = 1;
constexpr Byte ENVIRONNEMENT_DEVELOPPEMENT = 2;

// Where the deployment environment comes from.
constexpr Byte MODE_ENVIRONNEMENT_FIXE = 0;      // always production
constexpr Byte MODE_ENVIRONNEMENT_REGISTRE = 1;  // the user's registry, value per program
// In this mode a change through SetEnvironnementDeploiement lasts only as long as the object: the
// variable is read, not written.
constexpr Byte MODE_ENVIRONNEMENT_VARIABLE = 2;  // the variable QV_ENVIRONNEMENT

// Options of the versioned names.
constexpr Byte OPTION_NOM_VERSIONNE_SANS_NOM = 0x01;
// The options are bits and combine: 0x12 gives the name with its kind, then the platform.
// OPTION_NOM_VERSIONNE_SANS_NOM is tested first, so it wins over this one.
constexpr Byte OPTION_NOM_VERSIONNE_AVEC_GENRE = 0x02;
constexpr Byte OPTION_NOM_VERSIONNE_PLATEFORME = 0x10;

struct IInformationApplication : IInterface {
  DECLARE_IID(IInterface, "{BA438C2C-D1FB-4457-82B3-52BF1C57E4E1}");
  virtual TypeVersion GetVersion() = 0;
  virtual QString GetNomProduit() = 0;
  virtual QString GetNomApplication() = 0;
  virtual QString GetNomProduitEtAnnee() = 0;
  virtual QString GetCodeProduit() = 0;
  virtual QString GetNomDossierApplication() = 0;
  virtual TypePaysDistribution GetPaysDistribution() = 0;
  virtual QString GetAnneeVersion() = 0;
  virtual TypeProduitVelmo GetTypeProduit() = 0;
  virtual Byte GetPlateforme() = 0;
  virtual TypeGenreApplicationVelmo GetGenreApplication() = 0;
  virtual Byte GetAttributApplication() = 0;
  virtual Byte GetEnvironnementDeploiement() = 0;
  virtual void SetEnvironnementDeploiement(Byte ANumero) = 0;
  // ANbNumeros is how many version numbers to show; zero or less leaves the version out.
  virtual QString GetNomVersionne(int ANbNumeros, Byte AOptions) = 0;
  virtual QString NomVersionne(const TypeVersion &AVersion, int ANbNumeros, Byte AOptions) = 0;
  virtual QString NomVersionneProduit(const TypeVersion &AVersion, int ANbNumeros,
                                      TypeGenreApplicationVelmo AGenre, TypeProduitVelmo AProduit,
                                      Byte AOptions) = 0;
  virtual int AnneeDeVersionProduit(TypeProduitVelmo AProduit, int ANumero, int ADecalage) = 0;
  virtual int AnneeDeVersion(int ANumero) = 0;
  virtual QString AnneeDeVersionEnChaine(int ANumero) = 0;
  virtual bool EnvironnementConfigurable() = 0;
};
