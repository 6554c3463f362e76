// The contact data of the maker and of its distributors for the distribution country of the
// running application: the company the about box shows, the support addresses the support letter
// goes to, the support-contact web service and the support-intervention web service. Which
// country fills which field is fixed here; the values are the maker's and come from the
// deployment file "$VELMO_MACHINE_ROOT/etc/velmo/infos-velmo.json" (no file: every field empty).
//
// The file, outside text read with care (at most 64 KiB, anything else refused):
//   {"Pays": {"FRANCE": {"Nom", "Adresse1", "Adresse2", "SiteWEB", "Telephone", "Fax",
//                        "SiteWEBML", "AdresseMailSAV", "AdresseMailSAVPrimaire",
//                        "HoteAssistance", "HoteIntervention"}, "ITALIE": {...}, ...},
//    "AdresseRapportsErreurs": "https://...",
//    "HoteTestInternet": "host[:port]", "AdressesTestInternet": ["https://...", ...]}
// Every member is optional text; a host is a DNS name or an IPv4 address, with an optional port.
#pragma once
#include <array>
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/systeme/Type_PaysDistribution.h"
#include "core/systeme/Type_ProduitVelmo.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Interface.h"

struct IInformationApplication;

DECLARE_EXCEPTION(EInfosVelmo, Exception);

// The maker's product kinds the support addresses are kept for. The hosting consoles are the
// launcher's own kinds; the products stand on the first free values.
constexpr TypeProduitVelmo PQV_ORLANCE = PQV_PRODUIT2;
constexpr TypeProduitVelmo PQV_SCRIVANE = PQV_PRODUIT3;
constexpr TypeProduitVelmo PQV_KALDA = PQV_PRODUIT4;
constexpr TypeProduitVelmo PQV_SCRIVANE_PRIMAIRE = PQV_PRODUIT5;
constexpr TypeProduitVelmo PQV_CONSOLE_ORLANCE = PQV_DOZOREVIZAQO;
constexpr TypeProduitVelmo PQV_CONSOLE_SCRIVANE = PQV_PRODUIT10;
constexpr TypeProduitVelmo PQV_CONSOLE_SCRIVANE_PRIMAIRE = PQV_PRODUIT12;
constexpr TypeProduitVelmo PQV_CONSOLE_KALDA = PQV_PRODUIT16;

struct TypeInfosVelmo {
  QString Nom;
  QString Adresse1;
  QString Adresse2;
  QString SiteWEB;
  QString Telephone;
  QString Fax;
  std::array<QString, NombreProduitsVelmo> AdresseMailSAV;
  QString SiteWEBML;
  QString UrlAssistance;
  QString UrlServiceWebRGPD;
};

// One country's entry of the deployment file, as written there.
struct TypeEntreeInfosVelmo {
  QString Nom, Adresse1, Adresse2, SiteWEB, Telephone, Fax, SiteWEBML;
  QString AdresseMailSAV, AdresseMailSAVPrimaire;
  QString HoteAssistance, HoteIntervention;
};

struct TypeFichierInfosVelmo {
  std::map<TypePaysDistribution, TypeEntreeInfosVelmo> Pays;
  // Where the error reports go (read by the error reports' sender); may be empty.
  QString AdresseRapportsErreurs;
  // The Internet check's addresses: the host of the page it always tries on the maker's site
  // (empty: the program's own), and the other addresses it starts with (absent: the program's
  // own; present, possibly empty: these, each an http or https address).
  QString HoteTestInternet;
  std::optional<QStringList> AdressesTestInternet;
};

constexpr qsizetype TailleMaxFichierInfosVelmo = 64 * 1024;

// The deployment file's path under the machine root.
QString CheminFichierInfosVelmo();
// Raises EInfosVelmo with the reason for a text that is not such a file.
TypeFichierInfosVelmo LireFichierInfosVelmo(const QByteArray &AJson);
// The file of the machine: empty when there is none; EInfosVelmo when it cannot be read or is
// malformed.
TypeFichierInfosVelmo ChargerFichierInfosVelmo();

// The record of APays from AFichier, with only the fields the country fills.
TypeInfosVelmo InfosVelmoDuPays(const TypeFichierInfosVelmo &AFichier, TypePaysDistribution APays);

// The record for the application's distribution country. EInfosVelmo when the deployment file
// is malformed.
void ObtenirInfosVelmo(const ComPtr<IInformationApplication> &AInformationApplication,
                       TypeInfosVelmo &AInfos);
