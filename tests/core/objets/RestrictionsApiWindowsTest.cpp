/*
 * Checks how the description of a host system becomes a record of boolean restrictions. A table
 * pairs each flag's name with a pointer to its field, and VerifierDrapeaux compares the record
 * with a set of expected names, so a flag set by surprise fails just as a missing one does.
 * CalculerRestrictionsApiWindows returns a record for the host it is given, while
 * EvaluerRestrictionsApiWindows fixes the shared record that RestrictionsApiWindows reads; for
 * that reason a single test calls the latter two.
 */
#include "core/objets/RestrictionsApiWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

namespace {

// Every flag of the record by name, so that a failure names the flag.
struct TDrapeauRestriction {
  // The macro makes this text and the field pointer from the same token, so the two cannot drift
  // apart and a misspelt flag does not compile.
  const char *nom;
  // A pointer to member, so one table serves for any record. A flag added to the record is checked
  // only once it is also listed in KDrapeaux.
  bool TypeRestrictionsApiWindows::*champ;
};
// clang-format off
#define VELMO_DRAPEAU(n) TDrapeauRestriction{#n, &TypeRestrictionsApiWindows::n}
// clang-format on
const TDrapeauRestriction KDrapeaux[] = {
    VELMO_DRAPEAU(UrlEscapeAnsi),
    VELMO_DRAPEAU(SansPreferencesLinguistiquesSysteme),
    VELMO_DRAPEAU(SansPreferencesLinguistiquesUtilisateur),
    VELMO_DRAPEAU(SansPreferencesLinguistiquesProcessus),
    VELMO_DRAPEAU(UtiliserVersionsTLSDuSysteme),
    VELMO_DRAPEAU(WinhttpSansSupportTls1_3),
    VELMO_DRAPEAU(ParamProxyWinhttpSelonPlateforme),
    VELMO_DRAPEAU(SansThemeZoneNCFenetres),
    VELMO_DRAPEAU(SansSupportITaskBarList234),
    VELMO_DRAPEAU(SansSupportHttpApi),
    VELMO_DRAPEAU(SansSupportSni),
    VELMO_DRAPEAU(SansSupportDragImageList),
    VELMO_DRAPEAU(ServicesSansConsole),
    VELMO_DRAPEAU(TactilePartiel),
    VELMO_DRAPEAU(BitmapScalerNonSupporte),
    VELMO_DRAPEAU(SpellCheckerFactoryNonRecense),
    VELMO_DRAPEAU(SpellCheckerFactoryErreurCOM),
    VELMO_DRAPEAU(SansSupportPseudoHandlesBCrypt),
    VELMO_DRAPEAU(SansBCryptHash),
    VELMO_DRAPEAU(SansSupportCngOuverturePfx),
    VELMO_DRAPEAU(SansSupportPropEtenduesOuverturePfx),
    VELMO_DRAPEAU(SansSupportCertificatEcc),
    VELMO_DRAPEAU(SansSupportCertificatClientHttp),
    VELMO_DRAPEAU(PeutCorrigerVersionWindows),
    VELMO_DRAPEAU(SansGDIPlus),
    VELMO_DRAPEAU(OuvertureFichierAvecWineBrowser),
};
#undef VELMO_DRAPEAU

// Asserts every flag, one at a time: set when named in AVrais, clear otherwise.
void VerifierDrapeaux(const TypeRestrictionsApiWindows &ARestrictions,
                      const std::set<std::string> &AVrais) {
  // Catches a misspelt expectation. The loop below goes through the table alone, so an unknown
  // name would match nothing there and could pass unnoticed.
  for (const std::string &nom : AVrais)
    EXPECT_TRUE(std::any_of(std::begin(KDrapeaux), std::end(KDrapeaux),
                            [&](const TDrapeauRestriction &d) { return nom == d.nom; }))
        << nom << " is no flag of the record";
  // The name is looked up in the set, and absence means that the flag must be clear. EXPECT rather
  // than ASSERT lets one run report every flag that differs.
  for (const TDrapeauRestriction &d : KDrapeaux)
    EXPECT_EQ(ARestrictions.*d.champ, AVrais.count(d.nom) != 0) << d.nom;
}

// What Wine sets whatever its host; the macOS case adds two names to a copy. Flags left out, such
// as SansSupportSni or SansBCryptHash, are thereby asserted clear.
const std::set<std::string> KWine = {"UrlEscapeAnsi",
                                     "UtiliserVersionsTLSDuSysteme",
                                     "SansThemeZoneNCFenetres",
                                     "SansSupportITaskBarList234",
                                     "SansSupportHttpApi",
                                     "BitmapScalerNonSupporte",
                                     "SpellCheckerFactoryNonRecense",
                                     "SansGDIPlus",
                                     "OuvertureFichierAvecWineBrowser",
                                     "SansPreferencesLinguistiquesSysteme",
                                     "SansPreferencesLinguistiquesUtilisateur",
                                     "SansPreferencesLinguistiquesProcessus",
                                     "SansSupportPseudoHandlesBCrypt",
                                     "SansSupportCngOuverturePfx",
                                     "SansSupportPropEtenduesOuverturePfx",
                                     "SansSupportCertificatEcc",
                                     "SansSupportCertificatClientHttp",
                                     "PeutCorrigerVersionWindows"};

TEST(RestrictionsApiWindows, WineSurMacOsEtEvaluationUnique) {
  TypeSystemeHote wine;
  wine.SousWine = true;
  wine.NomSystemeHoteWine = QStringLiteral("Darwin");
  // High enough that the version thresholds checked in VersionsDeWindows set nothing:
  // UrlEscapeAnsi, clear on Windows from version 62 in that table, is due to Wine here.
  wine.Version = 100;
  wine.Build = 19045;
  EvaluerRestrictionsApiWindows(wine);
  EvaluerRestrictionsApiWindows();  // already evaluated: nothing changes
  const TypeRestrictionsApiWindows &r = RestrictionsApiWindows();
  EXPECT_TRUE(r.Definies);
  std::set<std::string> darwin = KWine;
  darwin.insert({"SansSupportDragImageList", "ServicesSansConsole"});
  VerifierDrapeaux(r, darwin);
  EXPECT_EQ(r.InformationsComplementairesUserAgent, QStringLiteral("WINE"));

  // The shared record is already fixed for Darwin, so the Linux host goes through the calculation
  // that returns its own record.
  wine.NomSystemeHoteWine = QStringLiteral("Linux");
  VerifierDrapeaux(CalculerRestrictionsApiWindows(wine), KWine);
}

TEST(RestrictionsApiWindows, VersionsDeWindows) {
  struct Cas {
    int version, build;
    bool avant8, sansTls13, avant10;
  };
  // Each pair of neighbouring rows crosses one threshold. From 61 to 62 the first group of flags
  // clears, from 62 to 100 the BCrypt one, and within version 100 TLS 1.3 depends on the build:
  // 18361 lacks it, 18362 has it.
  const Cas cas[] = {
      {61, 7601, true, true, true},
      {62, 9200, false, true, true},
      {100, 18361, false, true, false},
      {100, 18362, false, false, false},
  };
  for (const Cas &c : cas) {
    // Packs both values into one number for the trace: version 100, build 18361 shows as 10018361.
    SCOPED_TRACE(c.version * 100000 + c.build);
    TypeSystemeHote h;
    h.Version = c.version;
    h.Build = c.build;
    // Held at false in all rows, so the flag for process language preferences stays set at each
    // version while the system one stays clear.
    h.AvecSetProcessPreferredUILanguages = false;
    const TypeRestrictionsApiWindows r = CalculerRestrictionsApiWindows(h);
    EXPECT_EQ(r.UrlEscapeAnsi, c.avant8);
    EXPECT_EQ(r.SansSupportSni, c.avant8);
    EXPECT_EQ(r.WinhttpSansSupportTls1_3, c.sansTls13);
    EXPECT_EQ(r.SansBCryptHash, c.avant10);
    EXPECT_FALSE(r.SansPreferencesLinguistiquesSysteme);
    EXPECT_TRUE(r.SansPreferencesLinguistiquesProcessus);
    EXPECT_TRUE(r.InformationsComplementairesUserAgent.isEmpty());
  }
}

// The profile of this project's stand-ins, as the header documents it flag by flag.
TEST(RestrictionsApiWindows, ProfilLinux) {
  const TypeRestrictionsApiWindows r = CalculerRestrictionsApiWindows(SystemeHoteActuel());
  EXPECT_TRUE(r.Definies);
  // Passing the complete set also asserts that the flags not named here are clear on the actual
  // host.
  VerifierDrapeaux(r, {"SansPreferencesLinguistiquesProcessus", "SansThemeZoneNCFenetres",
                       "SansSupportITaskBarList234"});
  EXPECT_TRUE(r.InformationsComplementairesUserAgent.isEmpty());
}

}  // namespace
