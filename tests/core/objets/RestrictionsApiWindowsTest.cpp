#include "core/objets/RestrictionsApiWindows.h"

#include <gtest/gtest.h>

namespace {

TEST(RestrictionsApiWindows, WineSurMacOsEtEvaluationUnique) {
  TypeSystemeHote wine;
  wine.SousWine = true;
  wine.NomSystemeHoteWine = QStringLiteral("Darwin");
  wine.Version = 100;
  wine.Build = 19045;
  EvaluerRestrictionsApiWindows(wine);
  EvaluerRestrictionsApiWindows();  // already evaluated: nothing changes
  const TypeRestrictionsApiWindows &r = RestrictionsApiWindows();
  EXPECT_TRUE(r.Definies);
  for (bool drapeau : {r.UrlEscapeAnsi,
                       r.UtiliserVersionsTLSDuSysteme,
                       r.SansThemeZoneNCFenetres,
                       r.SansSupportITaskBarList234,
                       r.SansSupportHttpApi,
                       r.BitmapScalerNonSupporte,
                       r.SpellCheckerFactoryNonRecense,
                       r.SansGDIPlus,
                       r.OuvertureFichierAvecWineBrowser,
                       r.SansSupportDragImageList,
                       r.ServicesSansConsole,
                       r.SansPreferencesLinguistiquesSysteme,
                       r.SansPreferencesLinguistiquesUtilisateur,
                       r.SansPreferencesLinguistiquesProcessus,
                       r.SansSupportPseudoHandlesBCrypt,
                       r.SansSupportCngOuverturePfx,
                       r.SansSupportPropEtenduesOuverturePfx,
                       r.SansSupportCertificatEcc,
                       r.SansSupportCertificatClientHttp,
                       r.PeutCorrigerVersionWindows})
    EXPECT_TRUE(drapeau);
  EXPECT_EQ(r.InformationsComplementairesUserAgent, QStringLiteral("WINE"));
  // Not Wine flags.
  EXPECT_FALSE(r.WinhttpSansSupportTls1_3 || r.SansSupportSni || r.TactilePartiel ||
               r.SansBCryptHash || r.ParamProxyWinhttpSelonPlateforme);

  wine.NomSystemeHoteWine = QStringLiteral("Linux");
  const TypeRestrictionsApiWindows l = CalculerRestrictionsApiWindows(wine);
  EXPECT_FALSE(l.SansSupportDragImageList || l.ServicesSansConsole);
}

TEST(RestrictionsApiWindows, VersionsDeWindows) {
  struct Cas {
    int version, build;
    bool avant8, sansTls13, avant10;
  };
  const Cas cas[] = {
      {61, 7601, true, true, true},
      {62, 9200, false, true, true},
      {100, 18361, false, true, false},
      {100, 18362, false, false, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.version * 100000 + c.build);
    TypeSystemeHote h;
    h.Version = c.version;
    h.Build = c.build;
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

TEST(RestrictionsApiWindows, ProfilLinux) {
  const TypeRestrictionsApiWindows r = CalculerRestrictionsApiWindows(SystemeHoteActuel());
  EXPECT_TRUE(r.Definies);
  // The stand-ins keep the modern paths: TLS 1.3, CNG, PFX, client certificates, one-call hashes.
  EXPECT_FALSE(r.WinhttpSansSupportTls1_3 || r.UtiliserVersionsTLSDuSysteme ||
               r.SansSupportPseudoHandlesBCrypt || r.SansBCryptHash ||
               r.SansSupportCngOuverturePfx || r.SansSupportCertificatClientHttp ||
               r.UrlEscapeAnsi || r.SansSupportHttpApi);
  // The per-process language list is the framework's own emulation.
  EXPECT_TRUE(r.SansPreferencesLinguistiquesProcessus);
  EXPECT_FALSE(r.SansPreferencesLinguistiquesUtilisateur);
}

}  // namespace
