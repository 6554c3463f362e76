/*
 * Holds the identity of the running program and makes its display names, folder name and versioned
 * names from it. The constructor works out the names once from the product, kind and version, then
 * reads the deployment environment from the source its mode selects. Versioned names go from
 * GetNomVersionne through NomVersionne to NomVersionneProduit, each filling in what the caller
 * left out from the object's own values. Platforms, environments and kinds are numbers used as
 * positions in fixed tables, so the tables and the constants must keep the same order.
 */
#include "core/systeme/ImplInformationApplication.h"

#include <QFile>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/base/ResourceString.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(ImplInformationApplication_RS_Monoposte, u"Monoposte");
RESOURCESTRING(ImplInformationApplication_RS_Client, u"Client");
RESOURCESTRING(ImplInformationApplication_RS_Serveur, u"Serveur");
RESOURCESTRING(ImplInformationApplication_RS_Relais, u"Relais");
RESOURCESTRING(ImplInformationApplication_RS_PointNet, u".net");
RESOURCESTRING(ImplInformationApplication_RS_Controleur, u"Contrôleur");
RESOURCESTRING(ImplInformationApplication_RS_ServiceWeb, u"Service web");
RESOURCESTRING(ImplInformationApplication_RS_AdminServeur, u"Administration Serveur");
RESOURCESTRING(ImplInformationApplication_RS_AdminRelais, u"Administration Relais");
// The two parts touch, because the second is a suffix: name "X" and ".net" give "Administration
// X.net". The variant with a space between them serves for "Service web", which is a word of its
// own.
RESOURCESTRING(ImplInformationApplication_RS_Administration_SS, u"Administration %s%s");
RESOURCESTRING(ImplInformationApplication_RS_AdminControleur, u"Administration Contrôleur");
RESOURCESTRING(ImplInformationApplication_RS_AdministrationEspace_SS, u"Administration %s %s");
RESOURCESTRING(ImplInformationApplication_RS_Application, u"Application");
RESOURCESTRING(ImplInformationApplication_RS_Surveillant, u"Surveillant");
RESOURCESTRING(ImplInformationApplication_RS_PointData, u".data");
RESOURCESTRING(ImplInformationApplication_RS_EnvironnementInconnu_D,
               u"Environnement de déploiement inconnu (%d).");

namespace {
// Positions 1 and 2 share one text, so a platform number cannot be found again from its name.
const char *const GNomsPlateformes[] = {"32bit", "64bit", "64bit"};
// Same order as the ENVIRONNEMENT_ constants. These names are also the values stored in the
// registry, so changing one would make a stored setting read as production.
const char *const GNomsEnvironnements[] = {"production", "staging", "development"};
// One entry per value of TypeGenreApplicationVelmo, in the same order. The texts become folder
// names on disk: changing one would make the program look for its data elsewhere.
const char *const GDossiersGenres[] = {
    "MONOPOSTE",        "CLIENT",           "SERVEUR",         "RELAIS",
    "POINTNET",         "CONTROLEUR",       "SERVICEWEB",      "ADMINSERVEUR",
    "ADMINRELAIS",      "ADMINSERVEURHTTP", "ADMINCONTROLEUR", "ADMINSERVICEWEB",
    "PROFZQ",           "INDEFINI",         "SURVEILLANT",     "ADMINCLIENTECHANGEDATA",
    "CLIENTECHANGEDATA"};

const QString GCleEnvironnement = QStringLiteral("\\Software\\Velmo\\EnvironnementDeploiement");

// The number of an environment name, without regard to case; production for anything else.
Byte NumeroEnvironnement(const QString &ANom) {
  // "Staging" gives 1, while an empty or misspelt name falls through to production.
  for (Byte i = 0; i < std::size(GNomsEnvironnements); ++i)
    if (ANom.compare(QLatin1String(GNomsEnvironnements[i]), Qt::CaseInsensitive) == 0) return i;
  return ENVIRONNEMENT_PRODUCTION;
}

QString Espace(const QString &a, const QString &b) {
  return a + u' ' + b;
}
}  // namespace

QString NomPlateforme(Byte APlateforme) {
  return APlateforme < std::size(GNomsPlateformes)
             ? QString::fromLatin1(GNomsPlateformes[APlateforme])
             : QString();
}

// Judged by the size of a pointer: 8 bytes give position 1, any other size position 0. Position 2
// is not returned here.
Byte PlateformeCompilation() {
  return sizeof(void *) == 8 ? 1 : 0;
}

// Serves both as the name of this program's registry value and as the source of its folder, so
// callers share one form of the path.
QString CheminProgramme() {
  return CheminModule();
}

QString NomEnvironnementDeploiement(Byte ANumero) {
  return ANumero < std::size(GNomsEnvironnements)
             ? QString::fromLatin1(GNomsEnvironnements[ANumero])
             : QString();
}

// Byte has no negative values, so the upper bound is the only one to check; beyond the table the
// name is empty.
QString NomDossierGenre(TypeGenreApplicationVelmo AGenre) {
  return AGenre < std::size(GDossiersGenres) ? QString::fromLatin1(GDossiersGenres[AGenre])
                                             : QString();
}

// The place of the kind word depends on the kind: after the name for GAI_Monoposte ("X
// Monoposte"), before it for GAI_Client ("Client X"), and joined without a space for the ".net"
// and ".data" suffixes.
QString NomAvecGenre(const QString &ANom, TypeGenreApplicationVelmo AGenre) {
  switch (AGenre) {
    case GAI_Monoposte:
      return Espace(ANom, ImplInformationApplication_RS_Monoposte);
    case GAI_Client:
      return Espace(ImplInformationApplication_RS_Client, ANom);
    case GAI_ServeurDonnees:
      return Espace(ImplInformationApplication_RS_Serveur, ANom);
    case GAI_Relais:
      return Espace(ImplInformationApplication_RS_Relais, ANom);
    case GAI_ServeurHttp:
      return ANom + LoadResString(ImplInformationApplication_RS_PointNet);
    case GAI_Controleur:
      return Espace(ImplInformationApplication_RS_Controleur, ANom);
    case GAI_ServiceWeb:
      return Espace(ImplInformationApplication_RS_ServiceWeb, ANom);
    case GAI_AdminServeurDonnees:
      return Espace(ImplInformationApplication_RS_AdminServeur, ANom);
    case GAI_AdminRelais:
      return Espace(ImplInformationApplication_RS_AdminRelais, ANom);
    case GAI_AdminServeurHttp:
      return Format(ImplInformationApplication_RS_Administration_SS, ANom,
                    ImplInformationApplication_RS_PointNet);
    case GAI_AdminControleur:
      return Espace(ImplInformationApplication_RS_AdminControleur, ANom);
    case GAI_AdminServiceWeb:
      return Format(ImplInformationApplication_RS_AdministrationEspace_SS,
                    ImplInformationApplication_RS_ServiceWeb, ANom);
    case GAI_ProfZq:
    // An object of undefined kind does not get its own name here, since the constructor gives it
    // the product code. This case serves when a versioned name is asked for that kind by an object
    // of another kind.
    case GAI_Indefini:
      return Espace(ImplInformationApplication_RS_Application, ANom);
    case GAI_Surveillant:
      return Espace(ImplInformationApplication_RS_Surveillant, ANom);
    case GAI_AdminClientEchangeData:
      return Format(ImplInformationApplication_RS_Administration_SS, ANom,
                    ImplInformationApplication_RS_PointData);
    case GAI_ClientEchangeData:
      return ANom + LoadResString(ImplInformationApplication_RS_PointData);
  }
  return ANom;
}

// The initialisers set the product, version and mode first, because the calls in the body read
// them from the fields.
TInformationApplication::TInformationApplication(const QString &ACodeProduit,
                                                 Byte AModeEnvironnement,
                                                 TypePaysDistribution APays, Byte APlateforme,
                                                 const TypeVersion &AVersion,
                                                 TypeGenreApplicationVelmo AGenre,
                                                 TypeProduitVelmo AProduit)
    : TObjetInterfacable(true),
      FCodeProduit(ACodeProduit),
      FProduit(AProduit),
      FGenre(AGenre),
      FVersion(AVersion),
      FPlateforme(APlateforme),
      FPays(APays),
      FModeEnvironnement(AModeEnvironnement) {
  // An undefined kind shows the bare product code under both names and leaves the folder name
  // empty, so its paths have no application level.
  if (AGenre == GAI_Indefini) {
    FNomProduit = ACodeProduit;
    FNomApplication = ACodeProduit;
  } else {
    FNomProduit = LibelleTypeProduit(AProduit);
    FNomApplication = NomAvecGenre(FNomProduit, AGenre);
    FNomDossierApplication = NomDossierGenre(AGenre);
  }
  FNomProduitEtAnnee = FNomProduit;
  // Without version numbers the year stays empty and the product name gets no trailing space.
  // During construction the virtual call below runs this class's version, even when a derived
  // class overrides it.
  if (!FVersion.Numeros.empty()) {
    FAnneeVersion = AnneeDeVersionEnChaine(static_cast<int>(FVersion.Numeros.front()));
    FNomProduitEtAnnee += u' ' + FAnneeVersion;
  }
  LireEnvironnement();
}

// Starts from production and returns to it on any exception, so an unreadable setting does not
// stop the program from starting.
void TInformationApplication::LireEnvironnement() {
  FEnvironnement = ENVIRONNEMENT_PRODUCTION;
  try {
    if (FModeEnvironnement == MODE_ENVIRONNEMENT_REGISTRE) {
      TRegistry r(KEY_READ);
      r.SetRootKey(HKEY_CURRENT_USER);
      // The value is named after the full path of the executable: two copies in different folders
      // have separate settings, and a moved program starts again from production.
      const QString nom = CheminProgramme();
      if (r.OpenKeyReadOnly(GCleEnvironnement) && r.ValueExists(nom))
        FEnvironnement = NumeroEnvironnement(r.ReadString(nom));
    } else if (FModeEnvironnement == MODE_ENVIRONNEMENT_VARIABLE) {
      const QString valeur = qEnvironmentVariable("QV_ENVIRONNEMENT");
      if (!valeur.isEmpty()) FEnvironnement = NumeroEnvironnement(valeur);
    }
  } catch (const std::exception &) {
    FEnvironnement = ENVIRONNEMENT_PRODUCTION;
  }
}

void TInformationApplication::SetEnvironnementDeploiement(Byte ANumero) {
  const QString nom = NomEnvironnementDeploiement(ANumero);
  // The registry would otherwise receive a name that no reading recognises.
  if (nom.isEmpty())
    throw EArgumentOutOfRangeException(
        Format(ImplInformationApplication_RS_EnvironnementInconnu_D, ANumero));
  // Reached only with a known number, so a refused one leaves both the field and the registry as
  // they were.
  FEnvironnement = ANumero;
  if (FModeEnvironnement == MODE_ENVIRONNEMENT_REGISTRE) {
    TRegistry r;
    r.SetRootKey(HKEY_CURRENT_USER);
    // Passing true lets the key be created on first use. The name is stored rather than the
    // number, as LireEnvironnement expects.
    if (r.OpenKey(GCleEnvironnement, true)) r.WriteString(CheminProgramme(), nom);
  }
}

QString TInformationApplication::GetNomVersionne(int ANbNumeros, Byte AOptions) {
  return NomVersionne(FVersion, ANbNumeros, AOptions);
}

// Keeps the object's own kind and product, so AVersion may be another version of the same program.
QString TInformationApplication::NomVersionne(const TypeVersion &AVersion, int ANbNumeros,
                                              Byte AOptions) {
  return NomVersionneProduit(AVersion, ANbNumeros, FGenre, FProduit, AOptions);
}

// Puts together three optional parts: name, version, platform. For product "X" and version 12.3.1,
// two numbers and the platform option on a 64-bit build give "X - 12.3 (64bit)".
QString TInformationApplication::NomVersionneProduit(const TypeVersion &AVersion, int ANbNumeros,
                                                     TypeGenreApplicationVelmo AGenre,
                                                     TypeProduitVelmo AProduit, Byte AOptions) {
  TypeProduitVelmo p = AProduit;
  // A suite's version stands for one of its products: this object's own one when it is one.
  if (p == PQV_SUITE &&
      (FProduit == PQV_PRODUIT2 || FProduit == PQV_PRODUIT3 || FProduit == PQV_PRODUIT11))
    p = FProduit;

  QString nom;
  // The name stays empty, but the version part keeps its leading separator: 12.3 with two numbers
  // gives " - 12.3".
  if (AOptions & OPTION_NOM_VERSIONNE_SANS_NOM) {
  } else if (AOptions & OPTION_NOM_VERSIONNE_AVEC_GENRE) {
    // The stored names describe only this object's product, so another product's name is built
    // from its label.
    if (p != FProduit)
      nom = NomAvecGenre(LibelleTypeProduit(p), AGenre);
    else if (AGenre == FGenre)
      // The name the application gives itself, which a kind may replace (the launcher does).
      nom = GetNomApplication();
    else
      nom = NomAvecGenre(FNomProduit, AGenre);
  } else {
    nom = p == FProduit ? FNomProduit : LibelleTypeProduit(p);
  }

  if (ANbNumeros > 0) {
    // A version without numbers counts as 0 and so takes the numbered form below.
    const int premier = AVersion.Numeros.empty() ? 0 : static_cast<int>(AVersion.Numeros.front());
    const int annee = AnneeDeVersionProduit(p, premier, 0);
    // The value tells the two forms apart: below 2001 it is an ordinary version number, from 2001
    // on it is shown as a year. First number 12 gives " - 12", and 2015 gives " 2015".
    if (annee < 2001) {
      QStringList numeros;
      // Exactly ANbNumeros numbers are written, with zeros for those missing: version 12 with
      // three numbers gives " - 12.0.0".
      for (int i = 0; i < ANbNumeros; ++i)
        numeros.append(QString::number(
            i < static_cast<int>(AVersion.Numeros.size()) ? AVersion.Numeros[i] : 0));
      nom += QStringLiteral(" - ") + numeros.join(u'.');
    } else {
      nom += u' ' + QString::number(annee);
      if (ANbNumeros > 1)
        for (size_t i = 1; i < AVersion.Numeros.size(); ++i)
          nom += u'.' + QString::number(AVersion.Numeros[i]);
    }
  }
  // Uses the platform given at construction, even when the version or product asked for is another
  // one.
  if (AOptions & OPTION_NOM_VERSIONNE_PLATEFORME)
    nom += QStringLiteral(" (") + NomPlateforme(FPlateforme) + u')';
  return nom;
}

int TInformationApplication::AnneeDeVersionProduit(TypeProduitVelmo AProduit, int ANumero,
                                                   int ADecalage) {
  // The products whose versions are years are not part of this system: a version number is
  // its own "year" here.
  (void)AProduit;
  // Number 12 with offset 1 gives 13. NomVersionneProduit compares this result with 2001, so
  // another rule here would also change the form of the versioned names.
  return ANumero + ADecalage;
}

int TInformationApplication::AnneeDeVersion(int ANumero) {
  return AnneeDeVersionProduit(FProduit, ANumero, 0);
}

// Goes through AnneeDeVersion, so the text follows the same rule as the number. The constructor
// uses it for the year that CheminDossier compares with the first version number.
QString TInformationApplication::AnneeDeVersionEnChaine(int ANumero) {
  return QString::number(AnneeDeVersion(ANumero));
}
