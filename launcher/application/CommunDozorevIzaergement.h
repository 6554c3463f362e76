// The application information of the hosting-console launcher: the product, its console names,
// the running program's version and bitness, the deployment environment from the user's registry
// and the distribution country named by the ".distrib" file beside the executable.
#pragma once
#include <QByteArray>
#include <QString>

#include "core/systeme/ImplInformationApplication.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationQo);
DECLARE_RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationZq);
DECLARE_RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationZqPRIM);
DECLARE_RESOURCESTRING(CommunDozorevIzaergement_RS_NomApplicationKalda);

// A distribution file larger than this is not one (nothing is read of it).
constexpr qint64 TailleMaxFichierDistribution = 4096;

// The console name of a product ("Console hébergement Orlance" for 9); empty for a product that
// has no hosting console.
QString NomConsoleProduit(TypeProduitVelmo AProduit);

// A country's name in the distribution file: its enumerator's name ("SUISSE"); empty out of range.
QString NomPaysDistribution(TypePaysDistribution APays);

// The distribution file of the running program: its full path with the extension replaced by
// ".distrib".
QString FichierDistribution();
// The country named by the bytes of a distribution file: UTF-8 unless a byte-order mark says
// otherwise, trimmed of blanks and control characters at both ends, upper-cased, and equal to
// "PAYSDISTRIBUTION=" followed by one of the ten country names. False for anything else
// (including more than TailleMaxFichierDistribution bytes or undecodable text).
bool AnalyserTexteDistribution(const QByteArray &AOctets, TypePaysDistribution &APays);
// The country of the distribution file AFichier; ADefaut, with AFichierInvalide set, when the
// file is missing, unreadable, too large or names no known country.
TypePaysDistribution LirePaysDistributionFichier(const QString &AFichier,
                                                 TypePaysDistribution ADefaut,
                                                 bool &AFichierInvalide);
// The same for the running program's own distribution file.
TypePaysDistribution LirePaysDistribution(TypePaysDistribution ADefaut, bool &AFichierInvalide);

// The information common to the maker's programs built this way: the product's code name, the
// running program's version and bitness, a single-station application, and whether the
// distribution file was invalid.
class TInformationApplicationCommuneVelmo : public TInformationApplication {
 public:
  TInformationApplicationCommuneVelmo(TypeProduitVelmo AProduit, Byte AModeEnvironnement,
                                      TypePaysDistribution APays,
                                      bool AFichierDistributionInvalide);
  bool GetFichierDistributionInvalide() const { return FFichierDistributionInvalide; }

 private:
  bool FFichierDistributionInvalide;
};

class TInformationApplicationLanceur : public TInformationApplicationCommuneVelmo {
 public:
  // ALireFichierDistribution false: ADefaut, the file being neither read nor called invalid.
  TInformationApplicationLanceur(TypeProduitVelmo AProduit, bool ALireFichierDistribution,
                                 TypePaysDistribution ADefaut);
  // Both are the product's console name.
  QString GetNomApplication() override { return FNomConsole; }
  QString GetNomProduitEtAnnee() override { return FNomConsole; }

 private:
  struct TPaysLu {
    TypePaysDistribution Pays;
    bool FichierInvalide;
  };
  static TPaysLu LirePays(bool ALireFichierDistribution, TypePaysDistribution ADefaut);
  // The country comes first, the common construction after it.
  TInformationApplicationLanceur(TypeProduitVelmo AProduit, const TPaysLu &APays);

  QString FNomConsole;
};
