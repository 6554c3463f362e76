/*
 * Holds the HTTP client settings and answers proxy questions from them. Changes pass through
 * setters ending in a few private helpers, which compare old and new values and count a revision
 * when they differ. The text lists stay sorted under one locale comparison, since lookup and
 * insertion both rely on binary search. Loading from XML uses the same setters, so stored texts
 * are cleaned and sorted like typed ones. The record then yields either a WinHTTP proxy
 * description for a session or the proxy for one server. It takes no lock itself; only the shared
 * test addresses sit behind a mutex.
 */
#include "network/confighttp/Type_ConfigClientsHttp.h"

#include <QRegularExpression>

#include "core/donnees/XMLUtils.h"
#include "core/texte/ComparaisonLocale.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"

namespace {

// Indexed by the enumeration value, so the order must follow TypeGenreConfigProxyClientsHttp.
// These texts are also what the XML holds: changing one makes files written earlier unreadable for
// that kind.
const char *const NomsGenres[] = {"gcpConfigSysteme", "gcpConfigVelmo", "gcpUrlConfig", "gcpWpad"};

// The single ordering of all the sorted lists. Insertion and search must both use it, otherwise
// the binary search in Position could miss an entry that is present.
int Comparer(const QString &A, const QString &B) {
  return ComparerChainesLocale(A, B, NORM_IGNORECASE);
}

bool Egales(const QString &A, const QString &B) {
  return Comparer(A, B) == 0;
}

// The position where the text is, or where it would go.
qsizetype Position(const QStringList &ATab, const QString &ATexte, bool &ATrouve) {
  // The answer lies in the half-open range from bas to haut. With the list a, c and the text b:
  // milieu is 1 and c is greater, so haut becomes 1; milieu is 0 and a is smaller, so bas becomes
  // 1; the loop ends and 1 is the place to insert. An empty list gives 0, not found.
  qsizetype bas = 0, haut = ATab.size();
  while (bas < haut) {
    const qsizetype milieu = (bas + haut) / 2;
    const int c = Comparer(ATab[milieu], ATexte);
    if (c == 0) {
      ATrouve = true;
      return milieu;
    }
    if (c < 0)
      bas = milieu + 1;
    else
      haut = milieu;
  }
  ATrouve = false;
  return bas;
}

TMutex GMutexAdressesTest;
// Built on the first call and shared by the whole program. It hands out a reference, so the caller
// must hold the mutex for as long as it uses that reference.
TAdressesTestConfigClientsHttp &AdressesTest() VELMO_REQUIRES(GMutexAdressesTest) {
  static TAdressesTestConfigClientsHttp adresses;
  return adresses;
}

QStringList TextesFils(const TDomNode &ANoeud, const QString &AXPath) {
  QStringList r;
  for (const TDomNode &n : ANoeud.SelectNodes(AXPath)) r << n.Text();
  return r;
}

void AjouterListe(const TDomNode &AParent, const QString &ANom, const QString &ANomFils,
                  const QStringList &ATab) {
  const TDomNode liste = TXMLUtils::AjouterNoeudFils(AParent, ANom);
  for (const QString &t : ATab) TXMLUtils::AjouterNoeudTexte(liste, ANomFils, t);
}

}  // namespace

QString NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) {
  return QString::fromLatin1(NomsGenres[AGenre]);
}

// Upper and lower case are not distinguished. AGenre is left untouched when no name matches. The
// loop stops at gcpWpad, so a kind added after it needs both a new name in the table and a new
// bound here.
bool TryGenreConfigProxyDepuisNom(const QString &ANom, TypeGenreConfigProxyClientsHttp &AGenre) {
  for (int i = gcpConfigSysteme; i <= gcpWpad; ++i)
    if (ANom.compare(QLatin1String(NomsGenres[i]), Qt::CaseInsensitive) == 0) {
      AGenre = static_cast<TypeGenreConfigProxyClientsHttp>(i);
      return true;
    }
  return false;
}

QString TypeProxyHttp::EnChaine() const {
  return Protocole.isEmpty() ? Adresse : Protocole + u'=' + Adresse;
}

QString ProxiesHttpEnChaine(const TypeProxiesHttp &AProxies) {
  QStringList textes;
  for (const TypeProxyHttp &p : AProxies) textes << p.EnChaine();
  return textes.join(u';');
}

// For example "http=a:80;b:90" gives two entries: protocol http with a:80, then an empty protocol
// with b:90. Only the first equals sign separates, so a later one stays in the address. An empty
// text gives an empty list.
TypeProxiesHttp ProxiesHttpDepuisChaine(const QString &ATexte) {
  TypeProxiesHttp r;
  for (const QString &morceau :
       ATexte.split(QRegularExpression(QStringLiteral("[ ;]+")), Qt::SkipEmptyParts)) {
    const qsizetype egal = morceau.indexOf(u'=');
    if (egal < 0)
      r.push_back({{}, morceau});
    else
      r.push_back({morceau.left(egal), morceau.mid(egal + 1)});
  }
  return r;
}

qsizetype IndexDansTab(const QStringList &ATab, const QString &ATexte) {
  bool trouve = false;
  const qsizetype i = Position(ATab, ATexte.trimmed(), trouve);
  // Position also returns a place for an absent text, so the flag must be checked before its
  // result is taken as an index.
  return trouve ? i : -1;
}

bool InsererDansTabExceptions(const QString &AException, QStringList &ATabExceptions) {
  const QString texte = AException.trimmed();
  if (texte.isEmpty()) return false;
  bool trouve = false;
  const qsizetype i = Position(ATabExceptions, texte, trouve);
  // A text differing only by case counts as already present, and the spelling stored first is
  // kept.
  if (trouve) return false;
  ATabExceptions.insert(i, texte);
  return true;
}

TAdressesTestConfigClientsHttp AdressesTestConfigClientsHttp() {
  TVerrou l(GMutexAdressesTest);
  // The result is copied while the lock is still held, so the caller gets its own value, which a
  // later DefinirAdressesTestConfigClientsHttp does not alter.
  return AdressesTest();
}

void DefinirAdressesTestConfigClientsHttp(const TAdressesTestConfigClientsHttp &AAdresses) {
  TVerrou l(GMutexAdressesTest);
  AdressesTest() = AAdresses;
}

void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy &ATab,
                                const TypeTabDemandesAuthProxy &AAjout) {
  for (const TypeDemandeAuthProxy &d : AAjout) {
    bool present = false;
    // ATab is scanned again for each request, including those just appended, so a proxy named
    // twice in AAjout is added once, with the scheme of its first request.
    for (const TypeDemandeAuthProxy &e : ATab)
      if (e.Proxy.compare(d.Proxy, Qt::CaseInsensitive) == 0) present = true;
    if (!present) ATab.push_back(d.Dupliquer());
  }
}

bool MemesInfoAuth(const TypeInfoAuthHttp &A, const TypeInfoAuthHttp &B) {
  return A.Schema == B.Schema && A.Identifiant.MemeValeurQue(B.Identifiant) &&
         A.MotDePasse.MemeValeurQue(B.MotDePasse);
}

QString ProxyPourServeur(const QString &AProxyHttp, const QString &AProxyHttps,
                         const QStringList &AExceptions, const QString &ANomServeur, bool AHttps) {
  // The two proxies do not stand in for each other: an HTTPS request with only an HTTP proxy set
  // gets an empty text, meaning a direct connection.
  const QString proxy = AHttps ? AProxyHttps : AProxyHttp;
  if (proxy.isEmpty()) return {};
  for (const QString &e : AExceptions) {
    if (e.compare(ANomServeur, Qt::CaseInsensitive) == 0) return {};
    // With the local entry in the list, a server named intranet is reached directly, while
    // intranet.exemple.fr still goes through the proxy unless it is listed by its full name.
    if (e == u"<local>" && !ANomServeur.contains(u'.')) return {};
  }
  return proxy;
}

// ---- setters ---------------------------------------------------------------------------------

void TypeConfigClientsHttp::AffecterTexte(QString &AChamp, const QString &AValeur) {
  const QString v = AValeur.trimmed();
  // This comparison is exact, unlike that of the lists: a change of case alone is stored and moves
  // the revision.
  if (AChamp == v) return;
  AChamp = v;
  IncRevision();
}

void TypeConfigClientsHttp::AjouterDansTab(QStringList &ATab, const QString &ATexte) {
  if (InsererDansTabExceptions(ATexte, ATab)) IncRevision();
}

void TypeConfigClientsHttp::RetirerDeTab(QStringList &ATab, const QString &ATexte) {
  const qsizetype i = IndexDansTab(ATab, ATexte);
  if (i < 0) return;
  ATab.removeAt(i);
  IncRevision();
}

// The new list is rebuilt one insertion at a time, so AValeur may come in any order, with blanks,
// empty texts or duplicates. AConnues is null when the list being replaced is itself a known list.
void TypeConfigClientsHttp::RemplacerTab(QStringList &ATab, const QStringList &AValeur,
                                         TTabTextesTries *AConnues) {
  QStringList nouvelle;
  for (const QString &t : AValeur) InsererDansTabExceptions(t, nouvelle);
  // Compared after cleaning, so the same texts given in another order leave the revision alone.
  if (nouvelle != ATab) {
    ATab = nouvelle;
    IncRevision();
  }
  // The known list is only placed when something goes into it: the system's empty exceptions at
  // start leave the defaults waiting.
  if (AConnues)
    for (const QString &t : nouvelle) AjouterDansTab(AConnues->AModifier(), t);
}

void TypeConfigClientsHttp::SetUserAgent(const QString &AValeur) {
  AffecterTexte(FUserAgent, AValeur);
}

// Generates one setter per boolean field; the field name must be F followed by the name given to
// the macro.
#define VELMO_SETTER_BOOL(Nom)                         \
  void TypeConfigClientsHttp::Set##Nom(bool AValeur) { \
    if (F##Nom == AValeur) return;                     \
    F##Nom = AValeur;                                  \
    IncRevision();                                     \
  }
VELMO_SETTER_BOOL(UtiliserVersionsTLSDuSysteme)
VELMO_SETTER_BOOL(SansSupportTls1_3)
VELMO_SETTER_BOOL(AnciennesVersionsTLS)
#undef VELMO_SETTER_BOOL

void TypeConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  if (FGenreConfigProxy == AValeur) return;
  FGenreConfigProxy = AValeur;
  IncRevision();
}

void TypeConfigClientsHttp::SetProxyHttpSysteme(const QString &AValeur) {
  AffecterTexte(FProxyHttpSysteme, AValeur);
  // Done even when the field did not change, so a proxy missing from the known list comes back to
  // it. An empty value clears the field and adds nothing. One call can move the revision twice, so
  // the revision is to be compared for difference and not read as a number of calls.
  AjouterDansTab(FTabProxiesConnus, AValeur);
}

void TypeConfigClientsHttp::SetProxyHttpsSysteme(const QString &AValeur) {
  AffecterTexte(FProxyHttpsSysteme, AValeur);
  AjouterDansTab(FTabProxiesConnus, AValeur);
}

void TypeConfigClientsHttp::SetProxyHttpVelmo(const QString &AValeur) {
  AffecterTexte(FProxyHttpVelmo, AValeur);
  AjouterDansTab(FTabProxiesConnus, AValeur);
}

void TypeConfigClientsHttp::SetProxyHttpsVelmo(const QString &AValeur) {
  AffecterTexte(FProxyHttpsVelmo, AValeur);
  AjouterDansTab(FTabProxiesConnus, AValeur);
}

void TypeConfigClientsHttp::SetUrlConfigProxies(const QString &AValeur) {
  AffecterTexte(FUrlConfigProxies, AValeur);
  AjouterDansTab(FTabUrlConfigProxiesConnues, AValeur);
}

void TypeConfigClientsHttp::SetTabExceptionsProxiesSysteme(const QStringList &AValeur) {
  RemplacerTab(FTabExceptionsProxiesSysteme, AValeur, &FTabExceptionsProxiesConnues);
}

void TypeConfigClientsHttp::SetTabExceptionsProxiesVelmo(const QStringList &AValeur) {
  RemplacerTab(FTabExceptionsProxiesVelmo, AValeur, &FTabExceptionsProxiesConnues);
}

void TypeConfigClientsHttp::SetTabProxiesConnus(const QStringList &AValeur) {
  RemplacerTab(FTabProxiesConnus, AValeur, nullptr);
}

void TypeConfigClientsHttp::SetTabExceptionsProxiesConnues(const QStringList &AValeur) {
  RemplacerTab(FTabExceptionsProxiesConnues.AModifier(), AValeur, nullptr);
}

void TypeConfigClientsHttp::SetTabUrlConfigProxiesConnues(const QStringList &AValeur) {
  RemplacerTab(FTabUrlConfigProxiesConnues, AValeur, nullptr);
}

void TypeConfigClientsHttp::SetTabUrlTest(const QStringList &AValeur) {
  RemplacerTab(FTabUrlTest.AModifier(), AValeur, nullptr);
}

// ---- list operations -------------------------------------------------------------------------

QStringList &TypeConfigClientsHttp::TabTextesConnusAModifier(TListeConnueConfigHttp AListe) {
  switch (AListe) {
    case TListeConnueConfigHttp::Proxies:
      return FTabProxiesConnus;
    case TListeConnueConfigHttp::Exceptions:
      return FTabExceptionsProxiesConnues.AModifier();
    case TListeConnueConfigHttp::UrlsConfig:
      return FTabUrlConfigProxiesConnues;
    case TListeConnueConfigHttp::UrlsTest:
      break;
  }
  // Serves UrlsTest, which leaves the switch by break, so that every path returns a list.
  return FTabUrlTest.AModifier();
}

void TypeConfigClientsHttp::AjouterTexteConnu(TListeConnueConfigHttp AListe,
                                              const QString &ATexte) {
  AjouterDansTab(TabTextesConnusAModifier(AListe), ATexte);
}

void TypeConfigClientsHttp::AjouterExceptionProxiesConnueSansComparer(const QString &AException) {
  if (FTabExceptionsProxiesConnues.AjouterSansComparer(AException)) IncRevision();
}

void TypeConfigClientsHttp::AjouterUrlTestSansComparer(const QString &AUrl) {
  if (FTabUrlTest.AjouterSansComparer(AUrl)) IncRevision();
}

// An empty text is refused for proxies but accepted for exceptions. That has no effect on
// deletion, which then finds no such entry in the lists.
bool TypeConfigClientsHttp::TexteConnuModifiable(TListeConnueConfigHttp AListe,
                                                 const QString &ATexte) const {
  const QString t = ATexte.trimmed();
  switch (AListe) {
    case TListeConnueConfigHttp::Proxies:
      return !t.isEmpty() && !Egales(t, FProxyHttpSysteme) && !Egales(t, FProxyHttpsSysteme);
    case TListeConnueConfigHttp::Exceptions:
      return IndexDansTab(FTabExceptionsProxiesSysteme, t) < 0;
    case TListeConnueConfigHttp::UrlsConfig:
      return true;
    case TListeConnueConfigHttp::UrlsTest:
      break;
  }
  return IndexDansTab(FTabUrlTest, t) >= 0;
}

void TypeConfigClientsHttp::SupprimerTexteConnu(TListeConnueConfigHttp AListe,
                                                const QString &ATexte) {
  // The check comes first because the steps below also clear settings in use; a proxy of the
  // system must keep both its known entry and its credentials.
  if (!TexteConnuModifiable(AListe, ATexte)) return;
  // A separate copy: ATexte may refer to an element of the very list the next call shortens, and
  // the text is still needed after that.
  const QString t = ATexte.trimmed();
  RetirerDeTab(TabTextesConnusAModifier(AListe), t);
  switch (AListe) {
    case TListeConnueConfigHttp::Proxies:
      // Both fields are tested because one proxy can serve HTTP and HTTPS at once; leaving either
      // would keep in use a proxy that has been deleted.
      if (Egales(FProxyHttpVelmo, t)) AffecterTexte(FProxyHttpVelmo, {});
      if (Egales(FProxyHttpsVelmo, t)) AffecterTexte(FProxyHttpsVelmo, {});
      SupprimerInfoAuthDeProxy(t);
      break;
    case TListeConnueConfigHttp::Exceptions:
      RetirerDeTab(FTabExceptionsProxiesVelmo, t);
      break;
    case TListeConnueConfigHttp::UrlsConfig:
      if (Egales(FUrlConfigProxies, t)) AffecterTexte(FUrlConfigProxies, {});
      break;
    case TListeConnueConfigHttp::UrlsTest:
      break;
  }
}

// The host is read at each call, so a change made through DefinirAdressesTestConfigClientsHttp
// shows at the next call.
QString TypeConfigClientsHttp::UrlTestIntegree() {
  return QStringLiteral("https://") + AdressesTestConfigClientsHttp().HoteAdresseIntegree +
         QStringLiteral("/trs.html");
}

QStringList TypeConfigClientsHttp::GetTabUrlTestPlusBuiltIn() const {
  return QStringList{UrlTestIntegree()} + FTabUrlTest.Textes();
}

// ---- credentials -----------------------------------------------------------------------------

bool TypeConfigClientsHttp::TryGetInfoAuthProxy(const QString &AProxy, Cardinal ASchemas,
                                                Cardinal APremierSchema, Cardinal &ASchemaRetenu,
                                                TypeInfoAuthHttp &AInfoAuth) {
  // Chooses the scheme: the first one if it is Digest or Basic, otherwise Digest before Basic
  // among those offered. If the proxy offers Basic and Digest and names NTLM first, Digest is
  // kept. The choice is made before the lookup, so the caller knows which scheme to ask the user
  // for even when the answer is false.
  if (APremierSchema == WINHTTP_AUTH_SCHEME_DIGEST || APremierSchema == WINHTTP_AUTH_SCHEME_BASIC)
    ASchemaRetenu = APremierSchema;
  else if (ASchemas & WINHTTP_AUTH_SCHEME_DIGEST)
    ASchemaRetenu = WINHTTP_AUTH_SCHEME_DIGEST;
  else if (ASchemas & WINHTTP_AUTH_SCHEME_BASIC)
    ASchemaRetenu = WINHTTP_AUTH_SCHEME_BASIC;
  else
    ASchemaRetenu = 0;
  const qsizetype i = IndexDansTab(FTabProxiesAvecInfoAuth, AProxy);
  if (i < 0) return false;
  TypeInfoAuthHttp &stockees = FTabInfoAuth[static_cast<size_t>(i)];
  // No usable scheme was announced, so the one stored with the credentials decides, provided it is
  // Digest or Basic.
  if (ASchemaRetenu == 0) {
    if (stockees.Schema != WINHTTP_AUTH_SCHEME_DIGEST &&
        stockees.Schema != WINHTTP_AUTH_SCHEME_BASIC)
      return false;
    ASchemaRetenu = stockees.Schema;
  } else if (stockees.Schema == ASchemaRetenu) {
    // The credentials the caller has just presented and the proxy refused are not offered
    // again: the request ends with its 407 instead of asking for ever.
    if (MemesInfoAuth(stockees, AInfoAuth)) return false;
  } else {
    // The same login is tried under the new scheme, which is stored. If the proxy refuses it again
    // with that scheme, the next call reaches the comparison above and stops there.
    stockees.Schema = ASchemaRetenu;
    IncRevision();
  }
  AInfoAuth = stockees.Dupliquer();
  return true;
}

void TypeConfigClientsHttp::SetInfoAuthProxy(const QString &AProxy,
                                             const TypeInfoAuthHttp &AInfoAuth) {
  const QString proxy = AProxy.trimmed();
  if (proxy.isEmpty()) return;
  bool trouve = false;
  // FTabProxiesAvecInfoAuth and FTabInfoAuth are parallel: the credentials of a proxy sit at the
  // index of its name. Every insertion and removal must touch both at the same index, or a proxy
  // would be given the login of another.
  const qsizetype i = Position(FTabProxiesAvecInfoAuth, proxy, trouve);
  if (trouve) {
    if (MemesInfoAuth(FTabInfoAuth[static_cast<size_t>(i)], AInfoAuth)) return;
    FTabInfoAuth[static_cast<size_t>(i)] = AInfoAuth.Dupliquer();
  } else {
    FTabProxiesAvecInfoAuth.insert(i, proxy);
    FTabInfoAuth.insert(FTabInfoAuth.begin() + i, AInfoAuth.Dupliquer());
  }
  IncRevision();
}

void TypeConfigClientsHttp::SupprimerInfoAuthDeProxy(const QString &AProxy) {
  const qsizetype i = IndexDansTab(FTabProxiesAvecInfoAuth, AProxy);
  if (i < 0) return;
  FTabProxiesAvecInfoAuth.removeAt(i);
  FTabInfoAuth.erase(FTabInfoAuth.begin() + i);
  IncRevision();
}

// ---- whole record ----------------------------------------------------------------------------

TypeConfigClientsHttp TypeConfigClientsHttp::Dupliquer() const {
  TypeConfigClientsHttp r = *this;
  // Cleared directly and not through SupprimerInfoAuthDeProxy, which would move the revision: the
  // copy must keep the same number to be comparable with its source. Both lists are emptied
  // together to stay parallel.
  r.FTabProxiesAvecInfoAuth.clear();
  r.FTabInfoAuth.clear();
  return r;
}

void TypeConfigClientsHttp::EcrireXml(const TDomNode &ANoeudRacine) const {
  // The previous element goes first, so that the root holds one Version1 for LireXml to find;
  // other children of the root are left alone.
  if (const TDomNode ancien = ANoeudRacine.SelectNode(QStringLiteral("Version1")))
    TXMLUtils::SupprimerNoeud(ancien);
  const TDomNode v = TXMLUtils::AjouterNoeudFils(ANoeudRacine, QStringLiteral("Version1"));
  TXMLUtils::AjouterNoeudTexte(
      v, QStringLiteral("UtiliserVersionsTLSDuSysteme"),
      FAnciennesVersionsTLS ? QStringLiteral("true") : QStringLiteral("false"));
  TXMLUtils::AjouterNoeudTexte(v, QStringLiteral("GenreConfigProxy"),
                               NomGenreConfigProxy(FGenreConfigProxy));
  TXMLUtils::AjouterNoeudTexte(v, QStringLiteral("ProxyHttpVelmo"), FProxyHttpVelmo);
  TXMLUtils::AjouterNoeudTexte(v, QStringLiteral("ProxyHttpsVelmo"), FProxyHttpsVelmo);
  AjouterListe(v, QStringLiteral("ExceptionsProxiesVelmo"), QStringLiteral("Exception"),
               FTabExceptionsProxiesVelmo);
  TXMLUtils::AjouterNoeudTexte(v, QStringLiteral("UrlConfigProxies"), FUrlConfigProxies);
  AjouterListe(v, QStringLiteral("ProxiesConnus"), QStringLiteral("Proxy"), FTabProxiesConnus);
  AjouterListe(v, QStringLiteral("ExceptionsProxiesConnues"), QStringLiteral("Exception"),
               FTabExceptionsProxiesConnues);
  AjouterListe(v, QStringLiteral("UrlConfigProxiesConnues"), QStringLiteral("Url"),
               FTabUrlConfigProxiesConnues);
  AjouterListe(v, QStringLiteral("UrlTest"), QStringLiteral("Url"), FTabUrlTest);
  const TDomNode infos = TXMLUtils::AjouterNoeudFils(v, QStringLiteral("InfoAuthProxies"));
  for (qsizetype i = 0; i < FTabProxiesAvecInfoAuth.size(); ++i) {
    const TypeInfoAuthHttp &info = FTabInfoAuth[static_cast<size_t>(i)];
    const TDomNode n = TXMLUtils::AjouterNoeudFils(infos, QStringLiteral("InfoAuthProxy"));
    TXMLUtils::AffecterAttribut(n, QStringLiteral("Proxy"), FTabProxiesAvecInfoAuth[i]);
    TXMLUtils::AjouterNoeudTexte(n, QStringLiteral("Schema"), QString::number(info.Schema));
    // Login and password are written in their hexadecimal form, the one SetValeurHexa takes back
    // in LireXml, and not as clear text.
    TXMLUtils::AjouterNoeudTexte(n, QStringLiteral("Identifiant"),
                                 info.Identifiant.GetValeurHexa());
    TXMLUtils::AjouterNoeudTexte(n, QStringLiteral("MotDePasse"), info.MotDePasse.GetValeurHexa());
  }
}

void TypeConfigClientsHttp::LireXml(const TDomNode &ANoeudRacine, QStringList *AAnomalies) {
  const TDomNode v = ANoeudRacine.SelectNode(QStringLiteral("Version1"));
  if (!v) return;
  // A malformed entry: raised as the reading rules say, or skipped and described.
  auto anomalie = [&](const QString &AEntree, const Exception &AErreur) {
    // Rethrows the exception being handled, so this lambda may only be called from inside a catch
    // block; anywhere else the bare throw would end the program.
    if (!AAnomalies) throw;
    *AAnomalies << AEntree + QStringLiteral(" : ") + AErreur.Message();
  };
  // The known lists are replaced before the proxies, exceptions and address in use are set,
  // because those setters add their value to the known lists. In the opposite order, a value in
  // use but missing from a stored known list would be wiped out of it.
  SetTabProxiesConnus(TextesFils(v, QStringLiteral("ProxiesConnus/Proxy")));
  SetTabExceptionsProxiesConnues(
      TextesFils(v, QStringLiteral("ExceptionsProxiesConnues/Exception")));
  SetTabUrlConfigProxiesConnues(TextesFils(v, QStringLiteral("UrlConfigProxiesConnues/Url")));
  if (NoeudXPathExiste(v, QStringLiteral("UtiliserVersionsTLSDuSysteme"))) {
    try {
      SetAnciennesVersionsTLS(XsdBooleanVersBooleen(
          TXMLUtils::ValeurTexte(v, QStringLiteral("UtiliserVersionsTLSDuSysteme"))));
    } catch (const Exception &e) {
      anomalie(QStringLiteral("UtiliserVersionsTLSDuSysteme"), e);
    }
  }
  // Also the value kept when the element is absent, so an earlier choice does not survive the
  // reading.
  TypeGenreConfigProxyClientsHttp genre = gcpConfigSysteme;
  if (NoeudXPathExiste(v, QStringLiteral("GenreConfigProxy"))) {
    const QString nom = TXMLUtils::ValeurTexte(v, QStringLiteral("GenreConfigProxy"));
    if (!TryGenreConfigProxyDepuisNom(nom, genre)) {
      genre = gcpConfigSysteme;
      const EConvertError erreur(
          QStringLiteral("'%1' n'est pas une valeur de TypeGenreConfigProxyClientsHttp").arg(nom));
      // Thrown here and not through the lambda, since no exception is being handled at this point.
      if (!AAnomalies) throw erreur;
      *AAnomalies << QStringLiteral("GenreConfigProxy : ") + erreur.Message();
    }
  }
  SetGenreConfigProxy(genre);
  SetProxyHttpVelmo(TXMLUtils::ValeurTexte(v, QStringLiteral("ProxyHttpVelmo")));
  SetProxyHttpsVelmo(TXMLUtils::ValeurTexte(v, QStringLiteral("ProxyHttpsVelmo")));
  SetTabExceptionsProxiesVelmo(TextesFils(v, QStringLiteral("ExceptionsProxiesVelmo/Exception")));
  SetUrlConfigProxies(TXMLUtils::ValeurTexte(v, QStringLiteral("UrlConfigProxies")));
  SetTabUrlTest(TextesFils(v, QStringLiteral("UrlTest/Url")));

  // Walks a copy, because each call removes an element from the list itself. Emptying first means
  // that credentials absent from the file do not outlive the reading.
  for (const QString &p : QStringList(FTabProxiesAvecInfoAuth)) SupprimerInfoAuthDeProxy(p);
  for (const TDomNode &n : v.SelectNodes(QStringLiteral("InfoAuthProxies/InfoAuthProxy"))) {
    const QString proxy = TXMLUtils::ValeurAttribut(n, QStringLiteral("Proxy"));
    try {
      TypeInfoAuthHttp info;
      bool ok = false;
      const QString schema = TXMLUtils::ValeurTexte(n, QStringLiteral("Schema"));
      info.Schema = schema.toUInt(&ok, 10);
      if (!ok)
        throw EConvertError(QStringLiteral("'%1' n'est pas un nombre entier valide").arg(schema));
      info.Identifiant.SetValeurHexa(TXMLUtils::ValeurTexte(n, QStringLiteral("Identifiant")));
      info.MotDePasse.SetValeurHexa(TXMLUtils::ValeurTexte(n, QStringLiteral("MotDePasse")));
      // Skipping damaged entries, the values must also decipher: one that does not would only
      // fail later, at the request that presents it.
      if (AAnomalies) {
        (void)info.Identifiant.GetEnClair();
        (void)info.MotDePasse.GetEnClair();
      }
      // Reached only when the whole entry could be read, so no partly filled credentials are
      // stored. An entry with an empty proxy name is ignored, and a second entry for the same
      // proxy replaces the first.
      SetInfoAuthProxy(proxy, info);
    } catch (const Exception &e) {
      anomalie(QStringLiteral("InfoAuthProxy ") + proxy, e);
    }
  }
}

TypeInfoProxyHttp TypeConfigClientsHttp::ConstruireInfoProxyDeGenre(
    TypeGenreConfigProxyClientsHttp AGenre) const {
  QString http, https;
  QStringList exceptions;
  // The two automatic kinds match neither branch, so their session is created without a proxy;
  // TryGetProxyEffectif reports that the proxy must then be found automatically.
  if (AGenre == gcpConfigSysteme) {
    http = FProxyHttpSysteme;
    https = FProxyHttpsSysteme;
    exceptions = FTabExceptionsProxiesSysteme;
  } else if (AGenre == gcpConfigVelmo) {
    http = FProxyHttpVelmo;
    https = FProxyHttpsVelmo;
    exceptions = FTabExceptionsProxiesVelmo;
  }
  TypeProxiesHttp proxies;
  // One proxy for both is written without a protocol: p:80 twice gives "p:80". With a:80 and b:90
  // the text is "http=a:80;https=b:90", and with a:80 for HTTP alone it is "http=a:80".
  if (!http.isEmpty() && !https.isEmpty() && http == https) {
    proxies.push_back({{}, http});
  } else {
    if (!http.isEmpty()) proxies.push_back({QStringLiteral("http"), http});
    if (!https.isEmpty()) proxies.push_back({QStringLiteral("https"), https});
  }
  if (proxies.empty()) return {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  return {WINHTTP_ACCESS_TYPE_NAMED_PROXY, ProxiesHttpEnChaine(proxies), exceptions.join(u';')};
}

TypeInfoCreationSessionClientsHttp TypeConfigClientsHttp::ConstruireInfoCreation(
    bool AAnciennesVersionsTLS) const {
  TypeInfoCreationSessionClientsHttp r;
  r.UserAgent = FUserAgent;
  r.InfoProxy = ConstruireInfoProxy();
  r.UtiliserVersionsTLSDuSysteme = FUtiliserVersionsTLSDuSysteme;
  r.SansSupportTls1_3 = FSansSupportTls1_3;
  // Taken from the parameter and not from FAnciennesVersionsTLS, so the caller decides for each
  // session.
  r.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  return r;
}

// Splits the system's proxy text into one HTTP and one HTTPS proxy. The first entry that fits wins
// for each: "http=a:80;b:90" gives a:80 for HTTP and b:90 for HTTPS, while "p:80" alone serves
// both. Entries for other protocols only join the known proxies.
void TypeConfigClientsHttp::AffecterInfoProxySysteme(const TypeInfoProxyHttp &AInfoProxy) {
  if (AInfoProxy.GenreConfig == WINHTTP_ACCESS_TYPE_NO_PROXY) {
    AffecterTexte(FProxyHttpSysteme, {});
    AffecterTexte(FProxyHttpsSysteme, {});
    SetTabExceptionsProxiesSysteme({});
    return;
  }
  const TypeProxiesHttp proxies = ProxiesHttpDepuisChaine(AInfoProxy.ServeurProxy);
  QString http, https;
  bool httpTrouve = false, httpsTrouve = false;
  for (const TypeProxyHttp &p : proxies) {
    AjouterProxyConnu(p.Adresse);
    const bool pourTous = p.Protocole.isEmpty();
    if (!httpTrouve && (pourTous || p.Protocole.compare(u"http", Qt::CaseInsensitive) == 0)) {
      http = p.Adresse;
      httpTrouve = true;
    }
    if (!httpsTrouve && (pourTous || p.Protocole.compare(u"https", Qt::CaseInsensitive) == 0)) {
      https = p.Adresse;
      httpsTrouve = true;
    }
  }
  // The plain helper is enough here, as the loop has already put every address in the known list.
  // A protocol without an entry gets an empty text, which clears the earlier value.
  AffecterTexte(FProxyHttpSysteme, http);
  AffecterTexte(FProxyHttpsSysteme, https);
  SetTabExceptionsProxiesSysteme(AInfoProxy.PasDeProxyPour.split(
      QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts));
}

void TypeConfigClientsHttp::AppliquerPropositionModif(
    const TypePropositionModifConfigClientsHttp &AProposition) {
  // Only the fields belonging to the proposed kind are copied; those of the other kinds keep their
  // values, so the user finds them again when switching back.
  SetGenreConfigProxy(AProposition.GenreConfigProxy);
  if (AProposition.GenreConfigProxy == gcpConfigVelmo) {
    SetProxyHttpVelmo(AProposition.ProxyHttpVelmo);
    SetProxyHttpsVelmo(AProposition.ProxyHttpsVelmo);
    SetTabExceptionsProxiesVelmo(AProposition.TabExceptionsProxiesVelmo);
  } else if (AProposition.GenreConfigProxy == gcpUrlConfig) {
    SetUrlConfigProxies(AProposition.UrlConfigProxies);
  }
}

bool TypeConfigClientsHttp::TryGetProxyEffectif(const QString &ANomServeur, bool AHttps,
                                                QString &AProxy, QString &AUrlAutoProxy) const {
  AProxy.clear();
  AUrlAutoProxy.clear();
  switch (FGenreConfigProxy) {
    case gcpConfigSysteme:
      AProxy = GetProxyEffectifConfigSysteme(ANomServeur, AHttps);
      return true;
    case gcpConfigVelmo:
      AProxy = ProxyPourServeur(FProxyHttpVelmo, FProxyHttpsVelmo, FTabExceptionsProxiesVelmo,
                                ANomServeur, AHttps);
      return true;
    case gcpUrlConfig:
      // Without an address there is no script to run: the answer is true with an empty proxy, a
      // direct connection. Returning false with an empty address would ask for detection instead,
      // as gcpWpad does.
      if (FUrlConfigProxies.isEmpty()) return true;
      AUrlAutoProxy = FUrlConfigProxies;
      return false;
    case gcpWpad:
    default:
      return false;
  }
}

QString TypeConfigClientsHttp::GetProxyEffectifConfigSysteme(const QString &ANomServeur,
                                                             bool AHttps) const {
  return ProxyPourServeur(FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme,
                          ANomServeur, AHttps);
}
