// A SOAP call through the whole road (typed proxy, envelope written as text and its answer read
// by the pull reader, transport over the HTTP client) against plain libcurl (one reused easy
// handle posting the same bytes with the same headers) followed by a libxml2 parse and the XPath
// of "return": 1000 sequential calls on one open HTTPS connection of the loopback server. Target:
// processor time within 1.1 times the reference, wall time within 1.2 times with the hog.
//
// Both sides run on a quiet machine (/0) and with a processor hog on the same processors (/1, see
// ConcurrenceProcesseur.h); processor time is the whole process's (the loopback server's threads
// are in it, the same on both sides), and commutations_par_appel counts the context switches of
// the process per call, its wake-ups. The road's session is asynchronous (second argument 0: its
// waiting caller drives the HTTP layer's transfers itself), synchronous (1: driven on the
// caller's thread), asynchronous behind a wait the caller cannot drive (2: each request handed
// to the HTTP layer's worker thread and back), or under the main thread's message-pumping wait
// (3: the wait that keeps windows alive, see AttentesBanc.h).
//
// The envelope alone (EnveloppeSoap against EnveloppeLibxml, no transport): what the runtime adds
// to an HTTP request, the request written and the answer read, against libxml2's parse and XPath
// of the same answer (the reference posts bytes it already holds).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "bench/Cibles.h"
#include "bench/ConcurrenceProcesseur.h"
#include "bench/web/AttentesBanc.h"
#include "launcher/soap/TransportSoapWinHTTP.h"
#include "network/http/ClientHttp.h"
#include "network/soap/ConvertisseurSoap.h"
#include "platform/rtti/Descriptions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace {
struct IServiceBench : IInterface {
  DECLARE_IID(IInterface, "{8C4F2A61-3E7B-4D09-A5C2-71B6E9D03F15}");
  virtual QString DemanderUrl(const QString &ANumero, const QString &AEmail,
                              const QString &AMotDePasse, const QString &APays,
                              const QString &ALangue) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IServiceBench);
RTTI_DECRIRE_TYPE(IServiceBench, t) {
  DecrireInterface<IServiceBench>(t, "IServiceBench")
      .Methode("DemanderUrl", &IServiceBench::DemanderUrl,
               {{"ANumeroHebergement", {pfConst}},
                {"AAdresseEmail", {pfConst}},
                {"AMotDePasse", {pfConst}},
                {"APaysDistribution", {pfConst}},
                {"ALangue", {pfConst}}});
}
VELMO_INTERFACE_INVOCABLE(IServiceBench, TTalonServiceBench, &IServiceBench::DemanderUrl);
class TTalonServiceBench final : public TTalonInterface<IServiceBench> {
 public:
  using TTalonInterface::TTalonInterface;
  QString DemanderUrl(const QString &ANumero, const QString &AEmail, const QString &AMotDePasse,
                      const QString &APays, const QString &ALangue) override {
    return Transmettre<&IServiceBench::DemanderUrl>(ANumero, AEmail, AMotDePasse, APays, ALangue);
  }
};

namespace {
constexpr int kAppels = 1000;
const char *const kEspaceNoms = "http://essai.test/frahtm/UrlBench.html";
const std::string kReponse =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
    "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><DemanderUrlResponse "
    "xmlns=\"http://essai.test/frahtm/UrlBench.html\"><return>https://console.test/hebergement/"
    "12345</return></DemanderUrlResponse></s:Body></s:Envelope>";

struct TBanc {
  TBanc() {
    testenv::Initialiser();
    opts.CertificatServeur = &serveurCert;
    serveur = std::make_unique<testhttp::TServeurTest>(opts);
    serveur->Http().Post("/svc", [this](const httplib::Request &req, httplib::Response &res) {
      dernier = req.body;
      res.set_content(kReponse, "application/soap+xml; charset=utf-8");
    });
    serveur->Demarrer();
    WinHttpDefinirAutoritesSupplementaires(autorite.Certificat().Pem());
    interfaceSoap = &EnregistrerInterfaceSoap<IServiceBench>(
        QString::fromLatin1(kEspaceNoms), QStringLiteral("UTF-8"),
        QStringLiteral("urn:bench#%operationName%"), {ioDocument, ioSOAP12});
  }
  ~TBanc() {
    serveur.reset();
    testenv::Terminer();
  }
  QString Url() const { return QStringLiteral("https://127.0.0.1:%1/svc").arg(serveur->Port()); }
  testpki::TAutorite autorite = testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Bench SOAP"));
  testpki::TCertificat serveurCert = autorite.EmettreServeur();
  testhttp::TOptionsServeur opts;
  std::unique_ptr<testhttp::TServeurTest> serveur;
  std::string dernier;  // the last request's body, which the reference sends in its turn
  const TInfoInterfaceSoap *interfaceSoap = nullptr;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

void CompterCommutations(benchmark::State &state, long commutations) {
  state.counters["commutations_par_appel"] =
      static_cast<double>(commutations) / static_cast<double>(state.iterations() * kAppels);
}

size_t Ajouter(char *data, size_t taille, size_t n, void *p) {
  static_cast<std::string *>(p)->append(data, taille * n);
  return taille * n;
}

TypeInfoCreationSessionClientsHttp InfoSession(bool synchrone = false) {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("bench");
  info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
  info.Synchrone = synchrone;
  return info;
}

ComPtr<IServiceBench> NouveauProxy(TSessionClientsHttp &session, int64_t mode = 0) {
  const ComPtr<IAttente> attente = banc::NouvelleAttente(mode);
  return Supports<IServiceBench>(TFabriqueInvocateursSoapWinHttp::CreerInvocateur(
      IServiceBench::IID, Banc().Url(), &session, attente, {}, {}, {}, {}, false, {}));
}

QString Appeler(IServiceBench &proxy) {
  return proxy.DemanderUrl(QStringLiteral("12345"), QStringLiteral("gestion@ecole.test"),
                           QStringLiteral("m0t de passe"), QStringLiteral("FR"),
                           QStringLiteral("fr-FR"));
}

std::string LireRetour(const std::string &reponse) {
  std::string valeur;
  xmlDocPtr doc = xmlReadMemory(reponse.data(), static_cast<int>(reponse.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  if (!doc) return valeur;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr r =
      ctx ? xmlXPathEvalExpression(BAD_CAST "//*[local-name()='return']", ctx) : nullptr;
  if (r && r->nodesetval && r->nodesetval->nodeNr > 0) {
    xmlChar *texte = xmlNodeGetContent(r->nodesetval->nodeTab[0]);
    if (texte) valeur = reinterpret_cast<const char *>(texte);
    xmlFree(texte);
  }
  xmlXPathFreeObject(r);
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return valeur;
}

void ReferenceLibcurl(benchmark::State &state) {
  TBanc &b = Banc();
  {
    // The request's bytes are the road's own.
    TSessionClientsHttp session(InfoSession());
    Appeler(*NouveauProxy(session));
  }
  const std::string corps = b.dernier;
  const QByteArray url = b.Url().toUtf8();
  const QByteArray pem = b.autorite.Certificat().Pem();
  CURL *e = curl_easy_init();
  curl_blob ca{const_cast<char *>(pem.constData()), static_cast<size_t>(pem.size()),
               CURL_BLOB_COPY};
  curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &ca);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_URL, url.constData());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Ajouter);
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, corps.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(corps.size()));
  curl_slist *entetes = curl_slist_append(
      nullptr,
      "Content-Type: application/soap+xml; charset=utf-8;action=\"urn:bench#DemanderUrl\"");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, entetes);
  std::string reponse;
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &reponse);
  if (curl_easy_perform(e) != CURLE_OK) state.SkipWithError("libcurl");
  const TConcurrentsProcesseur concurrents(state.range(0) != 0);
  const long avant = ChangementsContexte();
  for (auto _ : state) {
    for (int i = 0; i < kAppels; ++i) {
      reponse.clear();
      if (curl_easy_perform(e) != CURLE_OK ||
          LireRetour(reponse) != "https://console.test/hebergement/12345")
        state.SkipWithError("libcurl");
    }
  }
  CompterCommutations(state, ChangementsContexte() - avant);
  curl_slist_free_all(entetes);
  curl_easy_cleanup(e);
}

void AppelsSoap(benchmark::State &state) {
  Banc();
  TSessionClientsHttp session(InfoSession(state.range(1) == 1));
  const ComPtr<IServiceBench> proxy = NouveauProxy(session, state.range(1));
  Appeler(*proxy);  // the connection is open before the clock runs
  const TConcurrentsProcesseur concurrents(state.range(0) != 0);
  const long avant = ChangementsContexte();
  for (auto _ : state)
    for (int i = 0; i < kAppels; ++i)
      if (Appeler(*proxy) != QStringLiteral("https://console.test/hebergement/12345"))
        state.SkipWithError("soap");
  CompterCommutations(state, ChangementsContexte() - avant);
}

// The envelope alone, without the transport: the road writes the request and reads the answer
// (what the SOAP runtime adds to an HTTP request); the reference posts bytes it already holds and
// reads the answer with libxml2 and its XPath.
void EnveloppeLibxml(benchmark::State &state) {
  const std::string reponse = kReponse;
  for (auto _ : state)
    for (int i = 0; i < kAppels; ++i)
      if (LireRetour(reponse) != "https://console.test/hebergement/12345")
        state.SkipWithError("libxml2");
}

void EnveloppeSoap(benchmark::State &state) {
  const TInfoInterfaceSoap &interface = *Banc().interfaceSoap;
  const TInfoMethodeSoap &methode = interface.Methodes.front();
  const QByteArray reponse = QByteArray::fromStdString(kReponse);
  const TConvertisseurSoapDom convertisseur;
  QString numero = QStringLiteral("12345"), email = QStringLiteral("gestion@ecole.test"),
          motDePasse = QStringLiteral("m0t de passe"), pays = QStringLiteral("FR"),
          langue = QStringLiteral("fr-FR"), resultat;
  void *const cadre[] = {&resultat, &numero, &email, &motDePasse, &pays, &langue};
  for (auto _ : state) {
    for (int i = 0; i < kAppels; ++i) {
      benchmark::DoNotOptimize(convertisseur.EcrireRequete(interface, methode, cadre));
      convertisseur.LireReponse(interface, methode, reponse, cadre);
      if (resultat != QStringLiteral("https://console.test/hebergement/12345"))
        state.SkipWithError("soap");
    }
  }
}
}  // namespace

// Quiet, then with the hog: each case on both sides one after the other.
void Reglages(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
}
BENCHMARK(ReferenceLibcurl)->Arg(0)->Apply(Reglages);
BENCHMARK(AppelsSoap)->Args({0, 0})->Args({0, 1})->Args({0, 2})->Args({0, 3})->Apply(Reglages);
BENCHMARK(ReferenceLibcurl)->Arg(1)->Apply(Reglages);
BENCHMARK(AppelsSoap)->Args({1, 0})->Args({1, 1})->Args({1, 2})->Args({1, 3})->Apply(Reglages);
BENCHMARK(EnveloppeLibxml)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(EnveloppeSoap)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);

namespace {
// Every road against the reference: processor time quiet (/0) and with the hog (/1), wall time
// with the hog.
[[maybe_unused]] const int GCibles = [] {
  for (const std::string machine : {"0", "1"})
    for (const char *attente : {"0", "1", "2", "3"})
      cibles::Ratio({"AppelsSoap/" + machine + '/' + attente, {}, true},
                    {"ReferenceLibcurl/" + machine, {}, true}, 1.1);
  for (const char *attente : {"0", "1", "2", "3"})
    cibles::Ratio({std::string("AppelsSoap/1/") + attente}, {"ReferenceLibcurl/1"}, 1.2);
  return 0;
}();
}  // namespace
