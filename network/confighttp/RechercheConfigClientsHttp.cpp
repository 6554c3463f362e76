/*
 * Turns reachability tests of candidate proxies into proposed configurations, and gathers
 * candidates from the desktop settings and the Firefox profiles. The search's Traiter returns
 * without proposals until both its automatic-proxy treatments and its proxy tests report
 * completion, so it relies on being called again. It then loads the results into TMatrice and
 * proposes, in order, the system configuration, pairs of HTTP and HTTPS proxies, and configuration
 * scripts. An empty proxy name stands for the direct connection throughout, and an empty script
 * address for WPAD detection.
 */
#include "network/confighttp/RechercheConfigClientsHttp.h"

#include <map>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/donnees/FichierTexte.h"
#include "core/texte/Encodage.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/winhttp/ProxyBureau.h"

namespace {

bool MemeTexte(const QString &A, const QString &B) {
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool Contient(const QStringList &AListe, const QString &ATexte) {
  for (const QString &t : AListe)
    if (MemeTexte(t, ATexte)) return true;
  return false;
}

// What the search knows of one test address.
struct TAdresseTest {
  QString Url;
  QString Serveur;
  bool Https = false;
};

// The reachability of each test address through each candidate proxy.
class TMatrice {
 public:
  // A row holds one flag per address, in the order of AAdresses. A server error counts as reached,
  // since the proxy did get an answer through; a missing result counts as not reached.
  TMatrice(const TTraitementsTestTabProxiesClientsHttp &ATests, const QStringList &AProxies,
           const std::vector<TAdresseTest> &AAdresses) {
    for (const QString &p : AProxies) {
      const TypeTabResultatsTestsConfigClientsHttp resultats = ATests.GetTabResultatsDeProxy(p);
      std::vector<bool> ligne;
      for (const TAdresseTest &t : AAdresses) {
        TypeResultatTestConfigClientsHttp r;
        ligne.push_back(TrouverResultatTest(resultats, t.Url, r) &&
                        (r.Etat == etcErreurServeur || r.Etat == etcSucces));
      }
      // Keys are lower-cased here and in Atteint, so the lookup ignores case like MemeTexte. If
      // two proxies differ only in case, emplace keeps the first row.
      lignes_.emplace(p.toLower(), std::move(ligne));
    }
  }
  // AIndex must be a position in the address list given to the constructor; it is not checked. A
  // proxy without a row reaches nothing.
  bool Atteint(const QString &AProxy, size_t AIndex) const {
    const auto it = lignes_.find(AProxy.toLower());
    return it != lignes_.end() && it->second[AIndex];
  }

 private:
  std::map<QString, std::vector<bool>> lignes_;
};

// Whether a proxy can serve the scheme of the addresses of AHttps: every address that the
// direct connection misses, or, when it misses none, at least one.
bool Utilisable(const TMatrice &AR, const QString &AProxy, bool AHttps,
                const std::vector<TAdresseTest> &AAdresses) {
  // Example with two HTTPS addresses, the direct connection reaching only the first: a proxy
  // reaching only the second is usable, one reaching only the first is not.
  bool manqueesDirectement = false;
  for (size_t i = 0; i < AAdresses.size(); ++i)
    if (AAdresses[i].Https == AHttps && !AR.Atteint(QString(), i)) manqueesDirectement = true;
  bool auMoinsUne = false;
  for (size_t i = 0; i < AAdresses.size(); ++i) {
    if (AAdresses[i].Https != AHttps) continue;
    const bool atteinte = AR.Atteint(AProxy, i);
    // An address that the direct connection reaches may be missed by the proxy, because Traiter
    // then makes its server an exception.
    if (manqueesDirectement && !AR.Atteint(QString(), i) && !atteinte) return false;
    auMoinsUne = auMoinsUne || atteinte;
  }
  // Without any address of the scheme both flags stay false, so no proxy is usable for it.
  return manqueesDirectement || auMoinsUne;
}

// Value between an opening and a closing marker, searched from APosition; APosition moves to
// the end of the value found.
bool Extraire(const QString &ATexte, qsizetype &APosition, const QString &AOuverture,
              const QString &AFermeture, QString &AValeur) {
  // A failed search leaves APosition and AValeur untouched, so the next key is looked for from the
  // same place.
  const qsizetype debut = ATexte.indexOf(AOuverture, APosition);
  if (debut < 0) return false;
  const qsizetype debutValeur = debut + AOuverture.size();
  const qsizetype fin = ATexte.indexOf(AFermeture, debutValeur);
  if (fin < 0) return false;
  AValeur = ATexte.mid(debutValeur, fin - debutValeur);
  APosition = fin;
  return true;
}

// The closing quote of the key is part of the marker, which keeps network.proxy.http from matching
// network.proxy.http_port.
bool ExtraireTexte(const QString &ATexte, qsizetype &APosition, const QString &ACle,
                   QString &AValeur) {
  return Extraire(ATexte, APosition,
                  QStringLiteral("user_pref(\"") + ACle + QStringLiteral("\", \""),
                  QStringLiteral("\""), AValeur);
}

// Numbers are written without quotes, so the value runs up to the closing parenthesis: a line
// ending in 8080) gives 8080.
bool ExtraireNombre(const QString &ATexte, qsizetype &APosition, const QString &ACle,
                    QString &AValeur) {
  return Extraire(ATexte, APosition, QStringLiteral("user_pref(\"") + ACle + QStringLiteral("\", "),
                  QStringLiteral(")"), AValeur);
}

void LireParamBureau(TypeConfigClientsHttp &AConfig) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&ie)) return;
  // The caller owns the three strings WinHTTP returns. The destructor frees them even if an
  // addition below throws, and GlobalFree accepts null.
  struct TLiberer {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG &C;
    ~TLiberer() {
      GlobalFree(C.lpszAutoConfigUrl);
      GlobalFree(C.lpszProxy);
      GlobalFree(C.lpszProxyBypass);
    }
  } liberer{ie};
  if (ie.lpszAutoConfigUrl)
    AConfig.AjouterUrlConfigProxiesConnue(QString::fromUtf16(ie.lpszAutoConfigUrl));
  if (ie.lpszProxy)
    for (const TypeProxyHttp &p : ProxiesHttpDepuisChaine(QString::fromUtf16(ie.lpszProxy)))
      AConfig.AjouterProxyConnu(p.Adresse);
  if (ie.lpszProxyBypass) {
    // Entries are separated by semicolons or spaces: "a;b c" gives a, b and c.
    const QStringList morceaux =
        QString::fromUtf16(ie.lpszProxyBypass)
            .split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
    for (const QString &m : morceaux) AConfig.AjouterExceptionProxiesConnue(m);
  }
}

void LireProfilsFirefox(TypeConfigClientsHttp &AConfig) {
  for (const QString &dossier : DossiersProfilsFirefox()) {
    const QStringList profils = QDir(dossier).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &profil : profils) {
      // No separator is inserted after the folder, so DossiersProfilsFirefox has to return paths
      // that end with one.
      const QString fichier = dossier + profil + QStringLiteral("/prefs.js");
      if (!QFileInfo(fichier).isFile()) continue;
      try {
        QString texte;
        TFichierTexte(fichier, TFichierTexte::TMode::Lecture).LireContenu(texte, TEncoding::UTF8());
        ExtrairePrefsFirefox(texte, AConfig);
      } catch (const Exception &) {
        // This profile only.
      }
    }
  }
}

}  // namespace

// ---- search --------------------------------------------------------------------------------

void TTraitementRechercheAutresConfigClientsHttp::Traiter(TypeConfigClientsHttp &AConfig) {
  if (EstAcheve()) return;
  QStringList urlsConfig = AConfig.FTabUrlConfigProxiesConnues;
  urlsConfig << QString();
  const QStringList urlsTest = AConfig.GetTabUrlTestPlusBuiltIn();
  const bool autoProxyAcheve =
      FTraitementsAutoProxy.EffectuerTraitements(urlsConfig, urlsTest, AConfig);
  // Taken after the automatic-proxy treatments, which may have added proxies.
  QStringList proxies{QString()};
  proxies << AConfig.FTabProxiesConnus;
  // Runs even while the automatic-proxy treatments are unfinished, so both groups progress at each
  // call.
  const bool testsAcheves = FTraitementsTest.EffectuerTraitements(proxies, urlsTest, AConfig);
  if (!autoProxyAcheve || !testsAcheves) return;

  std::vector<TAdresseTest> adresses;
  for (const QString &u : urlsTest) {
    // An address that cannot be cracked keeps an empty server and counts as HTTP.
    TAdresseTest t{u, {}, false};
    TypeUrlDecomposee d;
    if (d.TrySetUrlComplete(u)) {
      t.Serveur = d.NomServeur;
      t.Https = d.Https;
    }
    adresses.push_back(t);
  }
  const TMatrice r(FTraitementsTest, proxies, adresses);
  FTabPropositions.clear();

  bool systemeFonctionne = true;
  for (size_t i = 0; i < adresses.size(); ++i) {
    const QString q = AConfig.GetProxyEffectifConfigSysteme(adresses[i].Serveur, adresses[i].Https);
    // A system proxy outside the tested list has no row in the matrix, so it is ignored here
    // instead of being taken for a failure.
    if (Contient(proxies, q) && !r.Atteint(q, i)) systemeFonctionne = false;
  }
  if (systemeFonctionne) {
    TypePropositionModifConfigClientsHttp p;
    p.GenreConfigProxy = gcpConfigSysteme;
    FTabPropositions.push_back(p);
  }

  // Once per proxy and scheme, not once per pair.
  std::vector<bool> utilisableHttp, utilisableHttps;
  for (const QString &p : proxies) {
    utilisableHttp.push_back(Utilisable(r, p, false, adresses));
    utilisableHttps.push_back(Utilisable(r, p, true, adresses));
  }
  for (qsizetype ih = 0; ih < proxies.size(); ++ih) {
    if (!utilisableHttp[static_cast<size_t>(ih)]) continue;
    const QString &h = proxies[ih];
    for (qsizetype ik = 0; ik < proxies.size(); ++ik) {
      if (!utilisableHttps[static_cast<size_t>(ik)]) continue;
      const QString &k = proxies[ik];
      // Two different proxies are paired only when neither can do the other's work. If P1 serves
      // both schemes and P2 only HTTPS, P1 with P1 is proposed and P1 with P2 is skipped.
      if (!MemeTexte(h, k) &&
          (utilisableHttps[static_cast<size_t>(ih)] || utilisableHttp[static_cast<size_t>(ik)]))
        continue;
      // This pair would repeat the system configuration already proposed above.
      if (systemeFonctionne && MemeTexte(h, AConfig.FProxyHttpSysteme) &&
          MemeTexte(k, AConfig.FProxyHttpsSysteme))
        continue;
      TypePropositionModifConfigClientsHttp p;
      p.GenreConfigProxy = gcpConfigVelmo;
      p.ProxyHttpVelmo = h;
      p.ProxyHttpsVelmo = k;
      // Utilisable guarantees that the chosen proxy reaches what the direct connection misses, so
      // the addresses left over are reached directly and their servers become exceptions.
      for (size_t i = 0; i < adresses.size(); ++i)
        if (r.Atteint(QString(), i) && !r.Atteint(adresses[i].Https ? k : h, i))
          InsererDansTabExceptions(adresses[i].Serveur, p.TabExceptionsProxiesVelmo);
      FTabPropositions.push_back(p);
    }
  }

  for (const QString &u : urlsConfig) {
    const QStringList trouves = FTraitementsAutoProxy.GetProxiesTrouves(u, urlsTest);
    // The proxies found are matched to the addresses by index, which needs exactly one per
    // address.
    if (trouves.size() != static_cast<qsizetype>(adresses.size())) continue;
    bool accepte = true;
    // The script is accepted only if each address is reached through the very proxy the script
    // gave for it, and that proxy was tested.
    for (size_t i = 0; i < adresses.size(); ++i)
      accepte = accepte && Contient(proxies, trouves[static_cast<qsizetype>(i)]) &&
                r.Atteint(trouves[static_cast<qsizetype>(i)], i);
    if (!accepte) continue;
    TypePropositionModifConfigClientsHttp p;
    p.GenreConfigProxy = u.isEmpty() ? gcpWpad : gcpUrlConfig;
    p.UrlConfigProxies = u;
    FTabPropositions.push_back(p);
  }

  // Filled before Achever, so the results are complete once the treatment reads as finished.
  FTabDemandesAuthProxy = FTraitementsTest.GetTabDemandesAuthProxy();
  Achever();
}

TypeTabPropositionsModifConfigClientsHttp
TTraitementRechercheAutresConfigClientsHttp::GetTabPropositions() {
  TypeTabPropositionsModifConfigClientsHttp r;
  for (const auto &p : FTabPropositions) r.push_back(p.Dupliquer());
  return r;
}

TypeTabDemandesAuthProxy TTraitementRechercheAutresConfigClientsHttp::GetTabDemandesAuthProxy() {
  TypeTabDemandesAuthProxy r;
  for (const auto &d : FTabDemandesAuthProxy) r.push_back(d.Dupliquer());
  return r;
}

// ---- browsers ------------------------------------------------------------------------------

void ExtrairePrefsFirefox(const QString &ATexte, TypeConfigClientsHttp &AConfig) {
  // The position is shared by all the extractions and only moves forward. The keys are therefore
  // sought in alphabetical order, and a new one must be inserted at its alphabetical place.
  qsizetype position = 0;
  QString valeur, port;
  if (ExtraireTexte(ATexte, position, QStringLiteral("network.proxy.autoconfig_url"), valeur))
    AConfig.AjouterUrlConfigProxiesConnue(valeur);
  // Host and port are joined as host:port, for example proxy.lan:8080. A host without a port adds
  // nothing, yet the position has moved past it.
  if (ExtraireTexte(ATexte, position, QStringLiteral("network.proxy.http"), valeur) &&
      ExtraireNombre(ATexte, position, QStringLiteral("network.proxy.http_port"), port))
    AConfig.AjouterProxyConnu(valeur + u':' + port);
  if (ExtraireTexte(ATexte, position, QStringLiteral("network.proxy.no_proxies_on"), valeur)) {
    const QStringList morceaux = valeur.split(u',');
    for (const QString &m : morceaux)
      if (!m.trimmed().isEmpty()) AConfig.AjouterExceptionProxiesConnue(m.trimmed());
  }
  if (ExtraireTexte(ATexte, position, QStringLiteral("network.proxy.ssl"), valeur) &&
      ExtraireNombre(ATexte, position, QStringLiteral("network.proxy.ssl_port"), port))
    AConfig.AjouterProxyConnu(valeur + u':' + port);
}

void TTraitementRechercheParamProxyNavigateurs::Traiter(TypeConfigClientsHttp &AConfig) {
  if (EstAcheve()) return;
  // Settings added before an exception stay in AConfig, and Achever is reached in either case, so
  // a failed read is not retried.
  try {
    LireParamBureau(AConfig);
  } catch (...) {
    // The next step still runs.
  }
  try {
    LireProfilsFirefox(AConfig);
  } catch (...) {
    // Ends the step silently.
  }
  Achever();
}
