// The whole HTTP client configuration of the program in one record: which proxy set-up applies,
// the proxies and exceptions of each set-up, the lists the configuration dialog offers, the test
// addresses, the TLS choices, the User-Agent and the proxy credentials users typed. Every change
// moves the revision, which tells the configuration thread to write the file and copies held
// elsewhere that they are stale. Read from and written to the element "Version1" of
// "ConfigClientsHttp.xcfg".
#pragma once
#include <vector>

#include <QString>
#include <QStringList>

#include "network/confighttp/TabTextesTries.h"
#include "network/http/ClientHttp.h"
#include "network/http/Type_InfoProxyHttp.h"
#include "platform/xml/Dom.h"

enum TypeGenreConfigProxyClientsHttp { gcpConfigSysteme, gcpConfigVelmo, gcpUrlConfig, gcpWpad };

// The enumeration name ("gcpConfigSysteme", ...), as the file stores it.
QString NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre);
// False for a name that is none of the four.
bool TryGenreConfigProxyDepuisNom(const QString &ANom, TypeGenreConfigProxyClientsHttp &AGenre);

// One proxy of a WinHTTP list: "http", "https" or empty (every scheme), and "host:port".
struct TypeProxyHttp {
  QString Protocole;
  QString Adresse;
  // Protocole "=" Adresse, or Adresse alone without a protocol.
  QString EnChaine() const;
};
using TypeProxiesHttp = std::vector<TypeProxyHttp>;
// The entries' texts joined with ";".
QString ProxiesHttpEnChaine(const TypeProxiesHttp &AProxies);
// Cut at every space or ";" (runs count as one); each piece split at its first "=".
TypeProxiesHttp ProxiesHttpDepuisChaine(const QString &ATexte);

// The texts of the configuration's lists: sorted, without duplicates, both under the locale's
// case-insensitive comparison; trimmed; never empty. Answers whether the text was added.
bool InsererDansTabExceptions(const QString &AException, QStringList &ATabExceptions);
// The position of the text under that comparison, or -1.
qsizetype IndexDansTab(const QStringList &ATab, const QString &ATexte);

// The test addresses that are settings of the program: the host of the built-in address (an
// HTTPS page "/trs.html" on the maker's site) and the two default addresses the configuration
// thread adds at creation. Tests point them at loopback.
struct TAdressesTestConfigClientsHttp {
  QString HoteAdresseIntegree = QStringLiteral("www.velmo.fr");
  QStringList AdressesParDefaut = {QStringLiteral("https://www.wikipedia.org/"),
                                   QStringLiteral("https://www.mozilla.org/")};
};
TAdressesTestConfigClientsHttp AdressesTestConfigClientsHttp();
void DefinirAdressesTestConfigClientsHttp(const TAdressesTestConfigClientsHttp &AAdresses);

// The four lists of texts the configuration dialog edits: the known proxies, the known
// exceptions (servers reached without proxy), the known automatic-configuration addresses and the
// user's test addresses. Each is edited by the same add, rename and delete, the kind saying what
// a deletion takes with it.
enum class TListeConnueConfigHttp { Proxies, Exceptions, UrlsConfig, UrlsTest };

// A configuration proposed by the search for a better one.
struct TypePropositionModifConfigClientsHttp {
  TypeGenreConfigProxyClientsHttp GenreConfigProxy = gcpConfigSysteme;
  QString ProxyHttpVelmo;
  QString ProxyHttpsVelmo;
  QStringList TabExceptionsProxiesVelmo;
  QString UrlConfigProxies;
  TypePropositionModifConfigClientsHttp Dupliquer() const { return *this; }
};
using TypeTabPropositionsModifConfigClientsHttp =
    std::vector<TypePropositionModifConfigClientsHttp>;

// A proxy that asked for credentials during a test, and the scheme to ask them for.
struct TypeDemandeAuthProxy {
  QString Proxy;
  Cardinal SchemaRetenu = 0;
  static TypeDemandeAuthProxy Create(const QString &AProxy, Cardinal ASchemaRetenu) {
    return {AProxy, ASchemaRetenu};
  }
  TypeDemandeAuthProxy Dupliquer() const { return *this; }
};
using TypeTabDemandesAuthProxy = std::vector<TypeDemandeAuthProxy>;
// Appends to ATab the requests of AAjout whose proxy (case-insensitive) it does not hold yet.
void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy &ATab,
                                const TypeTabDemandesAuthProxy &AAjout);

// Two credentials compared as a whole: scheme, login and password.
bool MemesInfoAuth(const TypeInfoAuthHttp &A, const TypeInfoAuthHttp &B);

class TypeConfigClientsHttp {
 public:
  int FRevision = 0;
  QString FUserAgent;
  bool FUtiliserVersionsTLSDuSysteme = false;
  bool FSansSupportTls1_3 = false;
  bool FAnciennesVersionsTLS = false;
  TypeGenreConfigProxyClientsHttp FGenreConfigProxy = gcpConfigSysteme;
  QString FProxyHttpSysteme;
  QString FProxyHttpsSysteme;
  QStringList FTabExceptionsProxiesSysteme;
  QString FProxyHttpVelmo;
  QString FProxyHttpsVelmo;
  QStringList FTabExceptionsProxiesVelmo;
  QString FUrlConfigProxies;
  QStringList FTabProxiesConnus;
  TTabTextesTries FTabExceptionsProxiesConnues;
  QStringList FTabUrlConfigProxiesConnues;
  TTabTextesTries FTabUrlTest;
  QStringList FTabProxiesAvecInfoAuth;
  TypeTabInfoAuthHttp FTabInfoAuth;

  // Setters: each trims, compares, and moves the revision only when something changed.
  void SetUserAgent(const QString &AValeur);
  void SetUtiliserVersionsTLSDuSysteme(bool AValeur);
  void SetSansSupportTls1_3(bool AValeur);
  void SetAnciennesVersionsTLS(bool AValeur);
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur);
  // The proxies and the configuration address also land in their known list.
  void SetProxyHttpSysteme(const QString &AValeur);
  void SetProxyHttpsSysteme(const QString &AValeur);
  void SetProxyHttpVelmo(const QString &AValeur);
  void SetProxyHttpsVelmo(const QString &AValeur);
  void SetUrlConfigProxies(const QString &AValeur);
  // Each element also lands in the known exceptions.
  void SetTabExceptionsProxiesSysteme(const QStringList &AValeur);
  void SetTabExceptionsProxiesVelmo(const QStringList &AValeur);
  void SetTabProxiesConnus(const QStringList &AValeur);
  void SetTabExceptionsProxiesConnues(const QStringList &AValeur);
  void SetTabUrlConfigProxiesConnues(const QStringList &AValeur);
  void SetTabUrlTest(const QStringList &AValeur);

  // The lists the dialog edits. Adding: the trimmed text, when not empty and absent, at its
  // sorted place.
  void AjouterTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte);
  // Whether the text may be renamed and deleted: a proxy neither empty nor one of the system's
  // two, an exception not among the system's, a test address of the user's own (the built-in one
  // is not), any configuration address.
  bool TexteConnuModifiable(TListeConnueConfigHttp AListe, const QString &ATexte) const;
  // A modifiable text leaves its list with what names it: a proxy the program's proxies equal to
  // it and its credentials, an exception the program's bypass list, a configuration address the
  // address in use equal to it.
  void SupprimerTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte);

  void AjouterProxyConnu(const QString &AProxy) {
    AjouterTexteConnu(TListeConnueConfigHttp::Proxies, AProxy);
  }
  void AjouterExceptionProxiesConnue(const QString &AException) {
    AjouterTexteConnu(TListeConnueConfigHttp::Exceptions, AException);
  }
  void AjouterUrlConfigProxiesConnue(const QString &AUrl) {
    AjouterTexteConnu(TListeConnueConfigHttp::UrlsConfig, AUrl);
  }
  void AjouterUrlTest(const QString &AUrl) {
    AjouterTexteConnu(TListeConnueConfigHttp::UrlsTest, AUrl);
  }
  bool ProxyConnuModifiable(const QString &AProxy) const {
    return TexteConnuModifiable(TListeConnueConfigHttp::Proxies, AProxy);
  }
  void SupprimerProxyConnu(const QString &AProxy) {
    SupprimerTexteConnu(TListeConnueConfigHttp::Proxies, AProxy);
  }
  bool ExceptionProxiesConnueModifiable(const QString &AException) const {
    return TexteConnuModifiable(TListeConnueConfigHttp::Exceptions, AException);
  }
  void SupprimerExceptionProxiesConnue(const QString &AException) {
    SupprimerTexteConnu(TListeConnueConfigHttp::Exceptions, AException);
  }
  bool UrlTestModifiable(const QString &AUrl) const {
    return TexteConnuModifiable(TListeConnueConfigHttp::UrlsTest, AUrl);
  }
  // As the two adds above, the text placed in its list when the list is first read
  // (TTabTextesTries): for a new configuration's defaults. The revision moves for any text not
  // empty.
  void AjouterExceptionProxiesConnueSansComparer(const QString &AException);
  void AjouterUrlTestSansComparer(const QString &AUrl);
  // The built-in test address followed by FTabUrlTest.
  QStringList GetTabUrlTestPlusBuiltIn() const;
  static QString UrlTestIntegree();

  // Credentials (see the rules in the .cpp). AInfoAuth holds, on entry, the credentials the
  // caller has just presented: equal stored ones are not offered again.
  bool TryGetInfoAuthProxy(const QString &AProxy, Cardinal ASchemas, Cardinal APremierSchema,
                           Cardinal &ASchemaRetenu, TypeInfoAuthHttp &AInfoAuth);
  void SetInfoAuthProxy(const QString &AProxy, const TypeInfoAuthHttp &AInfoAuth);
  QStringList GetTabProxiesAvecInfoAuth() const { return FTabProxiesAvecInfoAuth; }
  void SupprimerInfoAuthDeProxy(const QString &AProxy);

  // A copy for another thread: same revision, no credentials.
  TypeConfigClientsHttp Dupliquer() const;
  // Without AAnomalies a malformed entry raises (conversion error, deciphering error); with it,
  // the entry is skipped and a line describing it appended there.
  void LireXml(const TDomNode &ANoeudRacine, QStringList *AAnomalies = nullptr);
  void EcrireXml(const TDomNode &ANoeudRacine) const;

  TypeInfoProxyHttp ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const;
  TypeInfoProxyHttp ConstruireInfoProxy() const {
    return ConstruireInfoProxyDeGenre(FGenreConfigProxy);
  }
  TypeInfoCreationSessionClientsHttp ConstruireInfoCreation(bool AAnciennesVersionsTLS) const;
  void AffecterInfoProxySysteme(const TypeInfoProxyHttp &AInfoProxy);
  void AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp &AProposition);
  void IncRevision() { ++FRevision; }

  // False: the proxy is left to the automatic proxy treatment (AUrlAutoProxy: the script's
  // address, empty for detection).
  bool TryGetProxyEffectif(const QString &ANomServeur, bool AHttps, QString &AProxy,
                           QString &AUrlAutoProxy) const;
  QString GetProxyEffectifConfigSysteme(const QString &ANomServeur, bool AHttps) const;

 private:
  void AffecterTexte(QString &AChamp, const QString &AValeur);
  void AjouterDansTab(QStringList &ATab, const QString &ATexte);
  void RemplacerTab(QStringList &ATab, const QStringList &AValeur, TTabTextesTries *AConnues);
  void RetirerDeTab(QStringList &ATab, const QString &ATexte);
  QStringList &TabTextesConnusAModifier(TListeConnueConfigHttp AListe);
};

// The proxy of one server from an HTTP proxy, an HTTPS proxy and a bypass list: empty for a
// direct connection (an exception equal to the name, case-insensitive and without wildcards, or
// "<local>" for a name without ".").
QString ProxyPourServeur(const QString &AProxyHttp, const QString &AProxyHttps,
                         const QStringList &AExceptions, const QString &ANomServeur, bool AHttps);
