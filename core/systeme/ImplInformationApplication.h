// TInformationApplication: the application information built by the program entry before it
// chooses the application kind. Immutable after creation except for the deployment environment.
#pragma once
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/I_InformationApplication.h"

// The platform texts; GetPlateforme is a position in this list.
QString NomPlateforme(Byte APlateforme);
// The position of this build: "64bit" for a 64-bit build.
Byte PlateformeCompilation();
// The full path of the running executable (the registry names values after it).
QString CheminProgramme();

// The kind word joined to a name ("Client X", "X.net", ...); a kind above 16 gives ANom.
QString NomAvecGenre(const QString &ANom, TypeGenreApplicationVelmo AGenre);
// The kind's folder name ("CLIENT", "POINTNET", ...).
QString NomDossierGenre(TypeGenreApplicationVelmo AGenre);
// The name of a deployment environment ("production", "staging", "development"); empty when
// out of range.
QString NomEnvironnementDeploiement(Byte ANumero);

class TInformationApplication : public TObjetInterfacable, public IInformationApplication {
  INTERFACES_OBJET(TInformationApplication, TObjetInterfacable, IInformationApplication);

 public:
  TInformationApplication(const QString &ACodeProduit, Byte AModeEnvironnement,
                          TypePaysDistribution APays, Byte APlateforme, const TypeVersion &AVersion,
                          TypeGenreApplicationVelmo AGenre, TypeProduitVelmo AProduit);

  TypeVersion GetVersion() override { return FVersion; }
  QString GetNomProduit() override { return FNomProduit; }
  QString GetNomApplication() override { return FNomApplication; }
  QString GetNomProduitEtAnnee() override { return FNomProduitEtAnnee; }
  QString GetCodeProduit() override { return FCodeProduit; }
  QString GetNomDossierApplication() override { return FNomDossierApplication; }
  TypePaysDistribution GetPaysDistribution() override { return FPays; }
  QString GetAnneeVersion() override { return FAnneeVersion; }
  TypeProduitVelmo GetTypeProduit() override { return FProduit; }
  Byte GetPlateforme() override { return FPlateforme; }
  TypeGenreApplicationVelmo GetGenreApplication() override { return FGenre; }
  Byte GetAttributApplication() override { return FAttributApplication; }
  Byte GetEnvironnementDeploiement() override { return FEnvironnement; }
  // In registry mode also writes it for this program. A number that names no environment
  // raises EArgumentOutOfRangeException and changes nothing.
  void SetEnvironnementDeploiement(Byte ANumero) override;
  QString GetNomVersionne(int ANbNumeros, Byte AOptions) override;
  QString NomVersionne(const TypeVersion &AVersion, int ANbNumeros, Byte AOptions) override;
  QString NomVersionneProduit(const TypeVersion &AVersion, int ANbNumeros,
                              TypeGenreApplicationVelmo AGenre, TypeProduitVelmo AProduit,
                              Byte AOptions) override;
  int AnneeDeVersionProduit(TypeProduitVelmo AProduit, int ANumero, int ADecalage) override;
  int AnneeDeVersion(int ANumero) override;
  QString AnneeDeVersionEnChaine(int ANumero) override;
  bool EnvironnementConfigurable() override {
    return FModeEnvironnement != MODE_ENVIRONNEMENT_FIXE;
  }

 protected:
  // Set by the application kind.
  void SetAttributApplication(Byte AAttribut) { FAttributApplication = AAttribut; }

 private:
  void LireEnvironnement();

  QString FCodeProduit;
  TypeProduitVelmo FProduit;
  TypeGenreApplicationVelmo FGenre;
  TypeVersion FVersion;
  Byte FPlateforme;
  TypePaysDistribution FPays;
  Byte FEnvironnement = ENVIRONNEMENT_PRODUCTION;
  Byte FModeEnvironnement;
  QString FAnneeVersion, FNomProduit, FNomApplication, FNomProduitEtAnnee, FNomDossierApplication;
  Byte FAttributApplication = 0;
};
