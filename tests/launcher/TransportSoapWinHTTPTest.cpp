/*
 * Exercises the WinHTTP SOAP transport end to end: a proxy turns a C++ call into an envelope,
 * sends it to a local HTTPS server and turns the answer into a result or an exception. The server
 * answers from a canvas that the test fills, and records the request there under a mutex, since it
 * runs on other threads. The first call to Pki() makes the certificates, trusts their authority
 * and registers the SOAP types, and must come before a proxy is made; TServeurSoap's constructor
 * calls it, and tests that begin without a server call it themselves.
 */
#include "launcher/soap/TransportSoapWinHTTP.h"

#include <condition_variable>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>

#include "core/objets/AttenteBloquante.h"
#include "launcher/soap/GestionException.h"
#include "network/http/ClientHttp.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/rtti/Descriptions.h"
#include "security/certificats/Certificat.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace Qt::StringLiterals;

namespace transportsoaptest {
class TResultatTransport : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TResultatTransport";
  QByteArray Certificat;
  QString MotDePasse;
};
// Fault carried as an exception: when a fault's detail holds an element of this name in the
// registered namespace, the caller catches this type with Titre filled.
class REAvecTitre : public ERemotableException {
  DECLARER_FAUTE_SOAP(REAvecTitre, ERemotableException);
  QString Titre;
};
struct IServiceTransport : IInterface {
  DECLARE_IID(IInterface, "{2F8A6C14-0B9E-4D73-8A51-6E3C9B7D2F08}");
  virtual QString DemanderUrl(const QString &ANumero, const QString &ALangue) = 0;
  virtual std::unique_ptr<TResultatTransport> Telecharger(const QString &AIdentifiant) = 0;
};
// Has an identifier but is never described or registered, which makes it the factory's unknown
// interface.
struct INonEnregistree : IInterface {
  DECLARE_IID(IInterface, "{5A0C3E97-8D21-4B6F-B4E8-19F7A2C65D30}");
};
}  // namespace transportsoaptest

using transportsoaptest::IServiceTransport;
RTTI_DECLARER_TYPE(IServiceTransport);
// C++ keeps no parameter names at run time, so methods and parameters are named here as text, in
// the order of the signatures. The request tested below shows the same names as XML elements,
// ANumero and ALangue.
RTTI_DECRIRE_TYPE(IServiceTransport, t) {
  DecrireInterface<IServiceTransport>(t, "IServiceTransport")
      .Methode("DemanderUrl", &IServiceTransport::DemanderUrl,
               {{"ANumero", {pfConst}}, {"ALangue", {pfConst}}})
      .Methode("Telecharger", &IServiceTransport::Telecharger, {{"AIdentifiant", {pfConst}}});
}
VELMO_INTERFACE_INVOCABLE(IServiceTransport, TTalonServiceTransport,
                          &IServiceTransport::DemanderUrl, &IServiceTransport::Telecharger);
// Client side of the interface: an override does nothing but pass its arguments on, with its own
// method pointer as template argument to say which operation is called. A new method of the
// interface needs its override here and its entry in the two lists above.
class TTalonServiceTransport final : public TTalonInterface<IServiceTransport> {
 public:
  using TTalonInterface::TTalonInterface;
  QString DemanderUrl(const QString &ANumero, const QString &ALangue) override {
    return Transmettre<&IServiceTransport::DemanderUrl>(ANumero, ALangue);
  }
  std::unique_ptr<transportsoaptest::TResultatTransport> Telecharger(
      const QString &AIdentifiant) override {
    return Transmettre<&IServiceTransport::Telecharger>(AIdentifiant);
  }
};

namespace transportsoaptest {

// The fixed answers and the expected request below repeat this namespace literally, so a change
// here must be made there too.
const QString EspaceNoms = u"http://essai.test/frahtm/LanceurEssai.html"_s;

// %operationName% is replaced by the method's name: DemanderUrl goes out with the action
// urn:essai-PortTransport#DemanderUrl. ioSOAP12 selects the 2003 envelope and places the action in
// the content type.
void Enregistrer() {
  EnregistrerInterfaceSoap<IServiceTransport>(
      EspaceNoms, u"UTF-8"_s, u"urn:essai-PortTransport#%operationName%"_s, {ioDocument, ioSOAP12});
  EnregistrerClasseDistante<TResultatTransport>(EspaceNoms)
      .Propriete("Certificat", &TResultatTransport::Certificat)
      .Propriete("MotDePasse", &TResultatTransport::MotDePasse);
  EnregistrerFauteDistante<REAvecTitre>(EspaceNoms).Propriete("Titre", &REAvecTitre::Titre);
}

// Members are built in the order of their declaration, so the authority must stay first: the other
// two are issued from it. The constructor body runs last and finds the authority ready.
struct TPki {
  testpki::TAutorite Autorite = testpki::TAutorite::Creer(u"CN=Velmo Test CA Transport SOAP"_s);
  testpki::TCertificat Serveur = Autorite.EmettreServeur();
  testpki::TCertificat Client = Autorite.EmettreClient(u"4242"_s);
  TPki() {
    testhttp::FaireConfianceMachine(Autorite.Certificat());
    Enregistrer();
  }
};

// Built on the first call and kept until the program ends, so trust and registration happen once
// however many tests ask, and the addresses given to servers stay valid.
TPki &Pki() {
  static TPki pki;
  return pki;
}

TypeInfoCreationSessionClientsHttp InfoSession() {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = u"Velmo tests (Linux 64 bits)"_s;
  // Direct access, so a proxy configured on the machine cannot come between the test and
  // 127.0.0.1.
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  return info;
}

// What the server answers on /svc, and what it saw of the last request.
struct TCanevas {
  std::mutex Verrou;
  int Statut = 200;
  QByteArray TypeContenu = "application/soap+xml; charset=utf-8";
  QByteArray Corps;
  qint64 TailleGeneree = 0;  // > 0: a streamed body of that size instead of Corps
  bool PoserCookie = false;
  // Held until the test lets the answer go.
  bool Retenir = false;
  bool Relache = false;
  std::condition_variable Relachement;
  QByteArray RecuCorps, RecuTypeContenu, RecuCible, RecuCookie, RecuClient;
  // Presence is kept apart from the value because an absent header and an empty one both read as
  // an empty string.
  bool RecuSoapAction = false;
  QByteArray RecuValeurSoapAction;
  int Requetes = 0;
};

// An HTTPS server of the test PKI answering /svc from the canvas.
class TServeurSoap {
 public:
  explicit TServeurSoap(
      testhttp::TModeCertificatClient mode = testhttp::TModeCertificatClient::Aucun) {
    testhttp::TOptionsServeur o;
    o.CertificatServeur = &Pki().Serveur;
    o.AutoriteClients = &Pki().Autorite.Certificat();
    o.ModeClient = mode;
    serveur_ = std::make_unique<testhttp::TServeurTest>(o);
    serveur_->Http().Post("/svc", [this](const httplib::Request &req, httplib::Response &res) {
      std::unique_lock<std::mutex> verrou(Canevas.Verrou);
      ++Canevas.Requetes;
      Canevas.RecuCorps = QByteArray::fromStdString(req.body);
      Canevas.RecuTypeContenu = QByteArray::fromStdString(req.get_header_value("Content-Type"));
      Canevas.RecuCible = QByteArray::fromStdString(req.target);
      Canevas.RecuCookie = QByteArray::fromStdString(req.get_header_value("Cookie"));
      Canevas.RecuSoapAction = req.has_header("SOAPAction");
      Canevas.RecuValeurSoapAction = QByteArray::fromStdString(req.get_header_value("SOAPAction"));
      // Returns at once unless Retenir is set. The wait releases the mutex, so the test can still
      // take it while an answer is held; the request has already been recorded by then.
      Canevas.Relachement.wait(verrou, [this] { return !Canevas.Retenir || Canevas.Relache; });
      res.status = Canevas.Statut;
      if (Canevas.PoserCookie) res.set_header("Set-Cookie", "jeton=abc; Path=/");
      if (Canevas.TailleGeneree > 0) {
        // httplib calls the provider after this handler has returned and the lock is gone, hence a
        // copy of the size and a lambda that captures nothing.
        const qint64 taille = Canevas.TailleGeneree;
        res.set_content_provider(static_cast<size_t>(taille), Canevas.TypeContenu.toStdString(),
                                 [](size_t position, size_t longueur, httplib::DataSink &sink) {
                                   const std::string morceau(std::min<size_t>(longueur, 65536),
                                                             'x');
                                   (void)position;
                                   return sink.write(morceau.data(), morceau.size());
                                 });
      } else {
        res.set_content(Canevas.Corps.toStdString(), Canevas.TypeContenu.toStdString());
      }
    });
    serveur_->Demarrer();
  }
  // A handler still held would keep the server from stopping, so it is released first: this body
  // runs before the members are destroyed.
  ~TServeurSoap() {
    {
      std::lock_guard<std::mutex> verrou(Canevas.Verrou);
      Canevas.Relache = true;
    }
    Canevas.Relachement.notify_all();
  }
  QString Url(const QString &suite = {}) const {
    return u"https://127.0.0.1:%1/svc"_s.arg(serveur_->Port()) + suite;
  }
  // Sets the streamed size back to 0, so a test that wants a generated body must set TailleGeneree
  // after this call. The cookie and hold flags are left as they are.
  void Repondre(int statut, const QByteArray &type, const QByteArray &corps) {
    std::lock_guard<std::mutex> verrou(Canevas.Verrou);
    Canevas.Statut = statut;
    Canevas.TypeContenu = type;
    Canevas.Corps = corps;
    Canevas.TailleGeneree = 0;
  }
  // Declared before serveur_ and so destroyed after it: the handler refers to the canvas for as
  // long as the server runs.
  TCanevas Canevas;

 private:
  std::unique_ptr<testhttp::TServeurTest> serveur_;
};

// The factory returns a general invoker, which Supports asks for the service interface. The
// session is passed by address and must outlive the proxy.
ComPtr<IServiceTransport> Proxy(const QString &url, TSessionClientsHttp &session,
                                const ComPtr<ICertificat> &certificat = {},
                                bool sansCookies = false,
                                const ComPtr<IPatcheurAppelSoap> &patcheur = {},
                                const TypeTimeOutsHttp &timeOuts = {}) {
  return Supports<IServiceTransport>(TFabriqueInvocateursSoapWinHttp::CreerInvocateur(
      IServiceTransport::IID, url, &session, NouvelleAttenteBloquante(), timeOuts, {}, {},
      certificat, sansCookies, patcheur));
}

QByteArray Reponse(const QByteArray &corps) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
         "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>" +
         corps + "</s:Body></s:Envelope>";
}
const QByteArray ReponseUrl = Reponse(
    "<DemanderUrlResponse xmlns=\"http://essai.test/frahtm/LanceurEssai.html\"><return>"
    "https://console.test/</return></DemanderUrlResponse>");
// The reason gives the exception's message and the detail gives its class and fields; the two
// texts differ so that a test can tell which one it received.
const QByteArray FauteTitre = Reponse(
    "<s:Fault><s:Code><s:Value>s:Sender</s:Value></s:Code><s:Reason><s:Text xml:lang=\"fr\">"
    "Compte bloqué</s:Text></s:Reason><s:Detail><REAvecTitre "
    "xmlns=\"http://essai.test/frahtm/LanceurEssai.html\"><Titre>Accès refusé</Titre>"
    "</REAvecTitre></s:Detail></s:Fault>");

TEST(TransportSoapWinHTTP, LaRequeteEstEnvoyeeOctetPourOctet) {
  TServeurSoap serveur;
  serveur.Repondre(200, "application/soap+xml; charset=utf-8", ReponseUrl);
  TSessionClientsHttp session(InfoSession());
  const ComPtr<IServiceTransport> proxy = Proxy(serveur.Url(u"?site=1"_s), session);
  ASSERT_TRUE(proxy);
  // The ampersand checks the escaping: it has to reach the server as an entity, or the body would
  // not be well-formed XML.
  EXPECT_EQ(proxy->DemanderUrl(u"12 & 3"_s, u"fr-FR"_s), u"https://console.test/"_s);
  std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
  EXPECT_EQ(serveur.Canevas.RecuCorps,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
            "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body><NS1:DemanderUrl "
            "xmlns:NS1=\"http://essai.test/frahtm/LanceurEssai.html\"><ANumero>12 &amp; 3"
            "</ANumero><ALangue>fr-FR</ALangue></NS1:DemanderUrl></soap:Body></soap:Envelope>");
  EXPECT_EQ(serveur.Canevas.RecuTypeContenu,
            "application/soap+xml; charset=utf-8;action=\"urn:essai-PortTransport#DemanderUrl\"");
  EXPECT_FALSE(serveur.Canevas.RecuSoapAction);
  EXPECT_EQ(serveur.Canevas.RecuCible, "/svc?site=1");
}

TEST(TransportSoapWinHTTP, LesEntetesSuiventLaVersionSoapEtLAction) {
  Pki();
  TSessionClientsHttp session(InfoSession());
  struct TCas {
    bool Soap12;
    QString Action;
    QString Supplementaires;
    QString Entetes;
  };
  // Version 1.1 puts the action in its own header. Its text is put between quotes, an empty action
  // leaves the header without a value, and one that is already a pair of quotes is not quoted
  // again. Additional headers come last, exactly as given, without a line end being added.
  const std::vector<TCas> cas = {
      {true,
       u"urn:a#Op"_s,
       {},
       u"Content-Type: application/soap+xml; charset=utf-8;action=\"urn:a#Op\"\r\n"_s},
      {false,
       u"urn:a#Op"_s,
       {},
       u"Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"urn:a#Op\"\r\n"_s},
      {false, {}, {}, u"Content-Type: text/xml; charset=utf-8\r\nSOAPAction:\r\n"_s},
      {false, u"\"\""_s, u"X-Un: 1\r\nX-Deux: 2"_s,
       u"Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"\"\r\nX-Un: 1\r\nX-Deux: 2"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Entetes.toStdString());
    auto *transport = Creer<TTransportSoapWinHTTP>(
        u"https://127.0.0.1/svc"_s, &session, NouvelleAttenteBloquante(), c.Supplementaires,
        ComPtr<ICertificat>(), false, ComPtr<IPatcheurAppelSoap>(), TypeTimeOutsHttp{});
    // The guard holds the reference that keeps the object alive; the plain pointer is kept for
    // TexteEntetes and the setters, called on the class itself.
    const ComPtr<IWebNode> garde(transport);
    transport->SetOptionsWebNode(c.Soap12 ? TOptionsWebNode{wnoSOAP12} : TOptionsWebNode{});
    transport->SetActionSoap(c.Action);
    EXPECT_EQ(transport->TexteEntetes(), c.Entetes);
  }

  // The SOAP 1.1 branch on the wire, through the web node's first operation.
  TServeurSoap serveur;
  serveur.Repondre(200, "text/xml", "<ok/>");
  auto *transport = Creer<TTransportSoapWinHTTP>(
      serveur.Url(), &session, NouvelleAttenteBloquante(), QString(), ComPtr<ICertificat>(), false,
      ComPtr<IPatcheurAppelSoap>(), TypeTimeOutsHttp{});
  const ComPtr<IWebNode> garde(transport);
  transport->SetActionSoap(u"\"\""_s);
  QBuffer reponse;
  reponse.open(QIODevice::ReadWrite);
  garde->Executer(u"<é/>"_s, reponse);
  EXPECT_EQ(reponse.data(), "<ok/>");
  // The stream form replaces what the answer stream held; the MIME boundary is only kept.
  QByteArray octets("<é/>");
  QBuffer requete(&octets);
  requete.open(QIODevice::ReadOnly);
  QBuffer ancienne;
  // Longer than the five bytes of the answer, so a stream that was overwritten but not shortened
  // would show a leftover tail.
  ancienne.setData("un contenu plus long que la réponse");
  ancienne.open(QIODevice::ReadWrite);
  garde->ExecuterFlux(requete, ancienne);
  EXPECT_EQ(ancienne.data(), "<ok/>");
  EXPECT_EQ(ancienne.pos(), 0);
  garde->SetLimiteMime(u"limite-42"_s);
  EXPECT_EQ(garde->GetLimiteMime(), u"limite-42"_s);
  std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
  EXPECT_EQ(serveur.Canevas.RecuCorps, "<\xC3\xA9/>");
  EXPECT_EQ(serveur.Canevas.RecuTypeContenu, "text/xml; charset=utf-8");
  EXPECT_TRUE(serveur.Canevas.RecuSoapAction);
  EXPECT_EQ(serveur.Canevas.RecuValeurSoapAction, "\"\"");
}

// Counts the requests opened and closed on it.
class TSessionComptee : public TSessionClientsHttp {
 public:
  TSessionComptee() : TSessionClientsHttp(InfoSession()) {}
  void DebuterRequete() override { ++Debuts; }
  void TerminerRequete() override { ++Fins; }
  int Debuts = 0, Fins = 0;
};

// Every answer gives a message, never a crash; the message box's text is built for each, and the
// request is closed whatever happened.
TEST(TransportSoapWinHTTP, ChaqueReponseDonneUnResultatOuUnMessage) {
  TServeurSoap serveur;
  TSessionComptee session;
  // Three thousand opening tags with no closing one: the reader has to give an error instead of
  // exhausting the stack through recursion.
  QByteArray profond = "<?xml version=\"1.0\"?>";
  for (int i = 0; i < 3000; ++i) profond += "<a>";
  struct TCas {
    const char *Nom;
    int Statut;
    QByteArray Type;
    QByteArray Corps;
    qint64 Taille;
    const char *Classe;  // nullptr: the call succeeds
    QString Extrait;     // in the message box's text
  };
  // With status 200 the body decides, so a valid envelope sent as text/html still succeeds. With
  // 500 the type counts too: the same fault is read as a fault under application/soap+xml but
  // shown as escaped text under text/html. An error page's text follows its declared charset;
  // without one it is read as UTF-8 or, when the bytes are not valid UTF-8, such as EA and E9
  // here, as Windows-1252. The final e of arrêtée stands in its own literal because a hexadecimal
  // escape would absorb it as a further digit.
  const std::vector<TCas> cas = {
      {"200 valide", 200, "application/soap+xml", ReponseUrl, 0, nullptr, {}},
      {"200 valide sous un autre type", 200, "text/html", ReponseUrl, 0, nullptr, {}},
      {"200 page HTML", 200, "text/html", "<html><body>Maintenance</body></html>", 0,
       "EExceptionSoap", u"pas une enveloppe SOAP 1.2"_s},
      {"200 page HTML mal formée", 200, "text/html", "<html><body><p>Maintenance<br></body>", 0,
       "EExceptionSoap", u"document XML lisible"_s},
      {"200 vide", 200, "application/soap+xml", "", 0, "EExceptionSoap", u"document XML lisible"_s},
      {"200 portant une faute", 200, "application/soap+xml", FauteTitre, 0, "REAvecTitre",
       u"Compte bloqué"_s},
      {"500 page HTML", 500, "text/html", "<html><b>Erreur</b></html>", 0, "EExceptionSoapWinhttp",
       u"Code Statut : 500<br/>&lt;html&gt;&lt;b&gt;Erreur"_s},
      {"500 faute SOAP 1.2", 500, "application/soap+xml; charset=utf-8", FauteTitre, 0,
       "REAvecTitre", u"Compte bloqué"_s},
      {"500 faute envoyée en text/html", 500, "text/html", FauteTitre, 0, "EExceptionSoapWinhttp",
       u"&lt;s:Fault&gt;"_s},
      {"tronquée", 200, "application/soap+xml", ReponseUrl.left(ReponseUrl.size() / 2), 0,
       "EExceptionSoap", u"document XML lisible"_s},
      {"64 Mio",
       200,
       "application/soap+xml",
       {},
       64 * 1024 * 1024,
       "EExceptionWinhttp",
       u"taille maximale"_s},
      {"entités", 200, "application/soap+xml",
       "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaa\">]><l>&a;</l>", 0, "EExceptionSoap",
       u"entités"_s},
      {"imbrication profonde", 200, "application/soap+xml", profond, 0, "EExceptionSoap",
       u"document XML lisible"_s},
      {"UTF-8 invalide", 200, "application/soap+xml",
       Reponse("<DemanderUrlResponse xmlns=\"http://essai.test/frahtm/LanceurEssai.html\">"
               "<return>\xFF\xFE</return></DemanderUrlResponse>"),
       0, "EExceptionSoap", u"document XML lisible"_s},
      {"502 UTF-8 sans charset", 502, "text/plain",
       "Passerelle arr\xC3\xAAt\xC3\xA9"
       "e",
       0, "EExceptionSoapWinhttp", u"Passerelle arrêtée"_s},
      {"502 en 1252", 502, "text/plain",
       "Passerelle arr\xEAt\xE9"
       "e",
       0, "EExceptionSoapWinhttp", u"Passerelle arrêtée"_s},
      {"502 latin-1 déclaré", 502, "text/plain; charset=ISO-8859-1", "\xE9t\xE9", 0,
       "EExceptionSoapWinhttp", u"été"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    serveur.Repondre(c.Statut, c.Type, c.Corps);
    {
      std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
      // Set after Repondre, which has just put it back to 0.
      serveur.Canevas.TailleGeneree = c.Taille;
    }
    const ComPtr<IServiceTransport> proxy = Proxy(serveur.Url(), session);
    try {
      EXPECT_EQ(proxy->DemanderUrl(u"1"_s, u"fr-FR"_s), u"https://console.test/"_s);
      EXPECT_EQ(c.Classe, nullptr);
    } catch (const Exception &e) {
      ASSERT_NE(c.Classe, nullptr) << e.what();
      EXPECT_STREQ(e.ClassName(), c.Classe) << e.what();
      if (const auto *soap = dynamic_cast<const EExceptionSoapWinhttp *>(&e)) {
        EXPECT_EQ(soap->CodeHttp, c.Statut);
      }
      if (const auto *winhttp = dynamic_cast<const EExceptionWinhttp *>(&e)) {
        EXPECT_EQ(winhttp->FCode, ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW);
      }
      const QString texte = MessageErreurConnexion(e);
      EXPECT_TRUE(texte.contains(c.Extrait)) << texte.toStdString();
      // The text itself holds markup such as line breaks, so a server's page may appear in it only
      // in escaped form.
      EXPECT_FALSE(texte.contains(u"<html"_s)) << texte.toStdString();
    }
    EXPECT_EQ(session.Fins, session.Debuts);
  }
  // One request per case: no failure is retried.
  EXPECT_EQ(session.Debuts, static_cast<int>(cas.size()));
}

TEST(TransportSoapWinHTTP, UneFauteRendueAuRuntimeGardeSesChamps) {
  TServeurSoap serveur;
  serveur.Repondre(500, "application/soap+xml", FauteTitre);
  TSessionClientsHttp session(InfoSession());
  try {
    Proxy(serveur.Url(), session)->DemanderUrl(u"1"_s, u"fr"_s);
    ADD_FAILURE() << "pas de faute";
  } catch (const REAvecTitre &e) {
    // Three parts of the fault land in three places: the detail in Titre, the reason in the
    // message and the code, with its prefix, in FaultCode.
    EXPECT_EQ(e.Titre, u"Accès refusé"_s);
    EXPECT_EQ(e.Message(), u"Compte bloqué"_s);
    EXPECT_EQ(e.FaultCode, u"s:Sender"_s);
  }
}

class TPatcheurEssai : public TObjetInterfacable, public IPatcheurAppelSoap {
  INTERFACES_OBJET(TPatcheurEssai, TObjetInterfacable, IPatcheurAppelSoap);

 public:
  TPatcheurEssai() : TObjetInterfacable(true) {}
  // Each hook leaves a trace of its own, the language in the request, the host in the answer and
  // the suffix on the action, so a hook that is not called fails its own check.
  void ModifierRequete(QByteArray &ARequete) override { ARequete.replace("fr-FR", "en-GB"); }
  void ModifierReponse(QByteArray &AReponse) override {
    ++Reponses;
    AReponse.replace("console.test", "patch.test");
  }
  QString ModifierAction(const QString &AAction) override { return AAction + u"-v2"_s; }
  int Reponses = 0;
};

TEST(TransportSoapWinHTTP, LeCrochetReecritRequeteReponseEtAction) {
  TServeurSoap serveur;
  serveur.Repondre(200, "application/soap+xml", ReponseUrl);
  TSessionClientsHttp session(InfoSession());
  auto *patcheur = Creer<TPatcheurEssai>();
  const ComPtr<IPatcheurAppelSoap> garde(patcheur);
  const ComPtr<IServiceTransport> proxy = Proxy(serveur.Url(), session, {}, false, garde);
  EXPECT_EQ(proxy->DemanderUrl(u"1"_s, u"fr-FR"_s), u"https://patch.test/"_s);
  {
    std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
    EXPECT_TRUE(serveur.Canevas.RecuCorps.contains("<ALangue>en-GB</ALangue>"));
    // The suffix follows DemanderUrl, which shows that the hook receives the action with the
    // operation's name already put in.
    EXPECT_EQ(serveur.Canevas.RecuTypeContenu,
              "application/soap+xml; charset=utf-8;action=\"urn:essai-PortTransport#"
              "DemanderUrl-v2\"");
  }
  EXPECT_EQ(patcheur->Reponses, 1);
  // An empty answer is not handed to the hook.
  serveur.Repondre(200, "application/soap+xml", "");
  EXPECT_THROW(proxy->DemanderUrl(u"1"_s, u"fr-FR"_s), EExceptionSoap);
  EXPECT_EQ(patcheur->Reponses, 1);
}

TEST(TransportSoapWinHTTP, CertificatClientCookiesEtDelaiDeReception) {
  TServeurSoap exige(testhttp::TModeCertificatClient::Exige);
  exige.Repondre(200, "application/soap+xml", ReponseUrl);
  TSessionClientsHttp session(InfoSession());
  auto contexte = certstore::TContexteCertificat::Creer(certstore::Natif(Pki().Client.Cert()),
                                                        certstore::Natif(Pki().Client.Cle()));
  const ComPtr<ICertificat> certificat = CertificatDepuisContexte(contexte, false);
  EXPECT_EQ(Proxy(exige.Url(), session, certificat)->DemanderUrl(u"1"_s, u"fr"_s),
            u"https://console.test/"_s);
  // Without a certificate the TLS exchange itself fails, so the error is a WinHTTP one and no SOAP
  // answer is read.
  EXPECT_THROW(Proxy(exige.Url(), session)->DemanderUrl(u"1"_s, u"fr"_s), EExceptionWinhttp);

  TServeurSoap serveur;
  serveur.Repondre(200, "application/soap+xml", ReponseUrl);
  serveur.Canevas.PoserCookie = true;
  for (const bool sansCookies : {true, false}) {
    SCOPED_TRACE(sansCookies);
    // A new session for each pass: cookies kept from one pass would otherwise show up in the
    // other.
    TSessionClientsHttp sessionCookies(InfoSession());
    const ComPtr<IServiceTransport> proxy = Proxy(serveur.Url(), sessionCookies, {}, sansCookies);
    proxy->DemanderUrl(u"1"_s, u"fr"_s);
    // The cookie set by the first answer can only come back with this second request, whose header
    // replaces the first one's in the canvas.
    proxy->DemanderUrl(u"1"_s, u"fr"_s);
    std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
    EXPECT_EQ(serveur.Canevas.RecuCookie, sansCookies ? QByteArray() : QByteArray("jeton=abc"));
  }

  // The server holds its answer until the client has given up.
  {
    std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
    // The lock must be let go before the call, because the handler needs it to record the request.
    // The hold is not lifted here; the server's destructor frees the waiting handler at the end of
    // the test.
    serveur.Canevas.Retenir = true;
  }
  TypeTimeOutsHttp delais;
  delais.Reception = 300;
  try {
    Proxy(serveur.Url(), session, {}, false, {}, delais)->DemanderUrl(u"1"_s, u"fr"_s);
    ADD_FAILURE() << "pas d'exception";
  } catch (const EExceptionWinhttp &e) {
    EXPECT_EQ(e.FCode, ERROR_WINHTTP_TIMEOUT);
  }
}

class TSessionProxy : public TSessionClientsHttp {
 public:
  explicit TSessionProxy(const QString &proxy) : TSessionClientsHttp(InfoSession()), Proxy(proxy) {}
  bool TryGetProxy(const QString &, Word, QString &AProxy, const ComPtr<IAttente> &,
                   bool) override {
    AProxy = Proxy;
    return true;
  }
  bool DemanderInfoAuthProxy(const QString &, Cardinal ASchemas, TypeInfoAuthHttp &AInfoAuth,
                             Cardinal) override {
    ++Questions;
    // ASchemas is a set of bits for the schemes on offer. Without Basic among them the answer is
    // false and no credentials are given, though the question has been counted.
    if (!(ASchemas & WINHTTP_AUTH_SCHEME_BASIC)) return false;
    AInfoAuth = TypeInfoAuthHttp{WINHTTP_AUTH_SCHEME_BASIC, TypeLoginChiffre(u"alice"_s),
                                 TypeMotDePasseChiffre(u"s3cret"_s)};
    return true;
  }
  QString Proxy;
  int Questions = 0;
};

TEST(TransportSoapWinHTTP, UnAppelPasseParLeProxyAvecLesIdentifiantsDeLaSession) {
  testhttp::TTinyproxy proxy(u"alice"_s, u"s3cret"_s);
  ASSERT_NE(proxy.Port(), 0);
  TServeurSoap serveur;
  serveur.Repondre(200, "application/soap+xml", ReponseUrl);
  TSessionProxy session(proxy.Adresse());
  EXPECT_EQ(Proxy(serveur.Url(), session)->DemanderUrl(u"1"_s, u"fr"_s),
            u"https://console.test/"_s);
  // The proxy wants credentials, which makes the client ask the session. How often it asks is left
  // open, but the SOAP server must see a single request.
  EXPECT_GE(session.Questions, 1);
  std::lock_guard<std::mutex> verrou(serveur.Canevas.Verrou);
  EXPECT_EQ(serveur.Canevas.Requetes, 1);
}

TEST(TransportSoapWinHTTP, LaFabriqueRefuseUneAdresseOuUneInterfaceInconnue) {
  // The service interface has to be registered, so that the first refusals below come from the
  // address alone.
  Pki();
  TSessionClientsHttp session(InfoSession());
  // A missing host, a missing scheme, and a scheme other than HTTP. Refusal comes when the invoker
  // is made, before any call.
  for (const QString &adresse : {u"https://"_s, u"pas une adresse"_s, u"ftp:/x"_s}) {
    SCOPED_TRACE(adresse.toStdString());
    EXPECT_THROW(TFabriqueInvocateursSoapWinHttp::CreerInvocateur(
                     IServiceTransport::IID, adresse, &session, NouvelleAttenteBloquante(), {}, {},
                     {}, {}, false, {}),
                 EExceptionWinhttp);
  }
  try {
    TFabriqueInvocateursSoapWinHttp::CreerInvocateur(
        INonEnregistree::IID, u"https://127.0.0.1/svc"_s, &session, NouvelleAttenteBloquante(), {},
        {}, {}, {}, false, {});
    ADD_FAILURE() << "pas d'exception";
  } catch (const EIntfCastError &e) {
    EXPECT_EQ(e.Message(), u"Interface non supportée"_s);
  }
}

TEST(TransportSoapWinHTTP, EstFaultSoapSelonTypeEtVersion) {
  Pki();
  TSessionClientsHttp session(InfoSession());
  auto *transport = Creer<TTransportSoapWinHTTP>(
      u"https://127.0.0.1/svc"_s, &session, NouvelleAttenteBloquante(), QString(),
      ComPtr<ICertificat>(), false, ComPtr<IPatcheurAppelSoap>(), TypeTimeOutsHttp{});
  const ComPtr<IWebNode> garde(transport);
  const QByteArray faute11 =
      "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><e:Fault>"
      "<faultstring>x</faultstring></e:Fault></e:Body></e:Envelope>";
  struct TCas {
    bool Soap12;
    QString Type;
    QByteArray Corps;
    bool Faute;
  };
  // Three conditions must hold together: an XML type, compared without regard to case; a body that
  // can be read; and a fault in the namespace of the selected version. A failed condition gives
  // false rather than an exception, even for the envelope cut to 60 bytes and the document with an
  // entity declaration.
  const std::vector<TCas> cas = {
      {true, u"application/soap+xml"_s, FauteTitre, true},
      {true, u"TEXT/XML"_s, FauteTitre, true},
      {true, u"text/html"_s, FauteTitre, false},
      {true, u"application/soap+xml"_s, faute11, false},
      {false, u"text/xml"_s, faute11, true},
      {false, u"text/xml"_s, FauteTitre, false},
      {true, u"application/xml"_s, FauteTitre.left(60), false},
      {true, u"application/xml"_s, ReponseUrl, false},
      {true, u"application/xml"_s, "<!DOCTYPE a [<!ENTITY b \"c\">]><a>&b;</a>", false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Type.toStdString() + " " + c.Corps.left(40).toStdString());
    // One transport serves all the cases, so the version is set again each time, also to clear it
    // for SOAP 1.1.
    transport->SetOptionsWebNode(c.Soap12 ? TOptionsWebNode{wnoSOAP12} : TOptionsWebNode{});
    EXPECT_EQ(transport->EstFaultSoap(c.Type, c.Corps), c.Faute);
  }
}

}  // namespace transportsoaptest
