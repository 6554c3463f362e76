/*
 * Plays two SOAP services and a console page over HTTPS on local ports, with a plain HTTP control
 * server beside them. Soap checks and logs a request, then applies the scenario's anomaly or lets
 * Executer compute the answer; a TFaute thrown on the way becomes a SOAP fault. The calls form a
 * chain: a mailed invoice number or activation code gives a creation identifier, which is polled
 * until the certificate is ready, and that certificate then obtains a one-use console address.
 * This state lives in TEtat under one mutex, and replacing the scenario empties it.
 */
#include "tools/hebergement/SimulateurHebergement.h"

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include "platform/base/AnalyseThreads.h"
#include "platform/xml/Dom.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "tests/support/pki/TestPki.h"
#include "tools/serveur/ControleSimulateur.h"
#include "tools/serveur/ServeurSimulateur.h"
#include "tools/serveur/SimulateurImpl.h"

using namespace Qt::StringLiterals;

namespace simhebergement {
namespace {

// Compared as a whole with the namespace of Envelope and Body: an envelope of another SOAP version
// is not recognised, leaves no operation and ends in a 415.
const QString Soap12 = u"http://www.w3.org/2003/05/soap-envelope"_s;
const QString Xsi = u"http://www.w3.org/2001/XMLSchema-instance"_s;
const QString CheminInstallation = u"/SWInstallationHebergement.svc"_s;
const QString CheminUrlConsole = u"/SWUrlDozorevIzaergement.svc"_s;
constexpr size_t TailleMaxRequete = 1024 * 1024;

// One of the two services: its namespace, the prefix of its actions, its operations.
struct TService {
  QString Nom;  // for the log
  QString EspaceNoms;
  // The operation's name is appended to it, as in
  // "urn:isapiheb-PortInstallationHebergement#CreerCertificat".
  QString PrefixeAction;
  QStringList Operations;
};

// A fault of the service's own class.
struct TFaute {
  QString Code, Titre, Raison;
};

// Leaves the operation by throwing; Soap catches the TFaute and answers 500. Being noreturn, it
// can close functions such as Gestionnaire that have no value to return on failure. The default
// code relies on the "s" prefix that Enveloppe declares.
[[noreturn]] void Refuser(const QString &ATitre, const QString &ARaison,
                          const QString &ACode = u"s:Sender"_s) {
  throw TFaute{ACode, ATitre, ARaison};
}

// Escapes <, >, & and the double quote, which covers element text and attributes in double quotes,
// the two places where it is used.
QString Echapper(const QString &ATexte) {
  return ATexte.toHtmlEscaped();
}

QByteArray Enveloppe(const QString &AContenu) {
  return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\""_s + Soap12 +
          u"\"><s:Body>"_s + AContenu + u"</s:Body></s:Envelope>"_s)
      .toUtf8();
}

QByteArray EnveloppeFaute(const TService &AService, const TFaute &AFaute) {
  return Enveloppe(
      u"<s:Fault><s:Code><s:Value>"_s + Echapper(AFaute.Code) +
      u"</s:Value></s:Code><s:Reason><s:Text xml:lang=\"fr\">"_s + Echapper(AFaute.Raison) +
      u"</s:Text></s:Reason><s:Detail><REAvecTitre xmlns=\""_s + Echapper(AService.EspaceNoms) +
      u"\"><Titre>"_s + Echapper(AFaute.Titre) + u"</Titre></REAvecTitre></s:Detail></s:Fault>"_s);
}

// The result element of an answer: a text, an object's properties, or nothing (absent).
struct TRetour {
  // When false, Soap leaves out the return element altogether, which is how a caller learns that a
  // result is not ready yet. An empty text is different: it gives an empty return element.
  bool Present = false;
  QString Xml;
  static TRetour Texte(const QString &AValeur) { return {true, Echapper(AValeur)}; }
  // Keeps the order given. Names are written unescaped and so must be valid XML names; only values
  // are escaped. The pair Options and 3 gives <Options>3</Options>.
  static TRetour Objet(const std::vector<std::pair<QString, QString>> &AProprietes) {
    TRetour r{true, {}};
    for (const auto &[nom, valeur] : AProprietes)
      r.Xml += u'<' + nom + u'>' + Echapper(valeur) + u"</"_s + nom + u'>';
    return r;
  }
  static TRetour Absent() { return {}; }
};

QString Booleen(bool AValeur) {
  return AValeur ? u"true"_s : u"false"_s;
}

// Draws digit by digit, so the length is exact and leading zeros are kept: "004217" is a possible
// result for 6.
QString Chiffres(int ANombre) {
  QString s;
  for (int i = 0; i < ANombre; ++i)
    s += QChar(u'0' + static_cast<char16_t>(QRandomGenerator::global()->bounded(10)));
  return s;
}

// The text is twice as long as the count of bytes: Hexa(6) gives 12 digits.
QString Hexa(int AOctets) {
  QByteArray b(AOctets, '\0');
  for (char &c : b) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return QString::fromLatin1(b.toHex());
}

// For certificates obtained with SSL_get1_peer_certificate, which gives the caller a reference of
// its own to release.
struct TX509Libere {
  void operator()(X509 *x) const { X509_free(x); }
};

QString TexteNom(const X509_NAME *ANom) {
  BIO *b = BIO_new(BIO_s_mem());
  if (!b) return {};
  // Taking ESC_MSB out of the RFC 2253 flags keeps accented letters readable in the log instead of
  // turning their bytes into backslash escapes.
  X509_NAME_print_ex(b, ANom, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char *p = nullptr;
  // The pointer leads into the BIO's own memory, so the text is copied before BIO_free.
  const long n = BIO_get_mem_data(b, &p);
  const QString r = QString::fromUtf8(p, static_cast<qsizetype>(n));
  BIO_free(b);
  return r;
}

QString EmailSujet(X509 *ACert) {
  const X509_NAME *nom = X509_get_subject_name(ACert);
  // Searching from -1 includes the first entry. A subject without an address gives an empty text,
  // which ErreurCertificat then refuses.
  const int i = X509_NAME_get_index_by_NID(nom, NID_pkcs9_emailAddress, -1);
  if (i < 0) return {};
  const ASN1_STRING *s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nom, i));
  unsigned char *utf8 = nullptr;
  // Converts whatever string type the certificate uses into a new UTF-8 buffer that the caller
  // must free; a negative length means failure.
  const int n = ASN1_STRING_to_UTF8(&utf8, s);
  if (n < 0) return {};
  const QString r = QString::fromUtf8(reinterpret_cast<char *>(utf8), n);
  OPENSSL_free(utf8);
  return r;
}

// Whether a password follows the rules (minimum length, option bits), differs from the login
// and from the current password.
bool RespecteRegles(const QString &AMotDePasse, const QString &ALogin, const QString &AActuel,
                    int ATailleMin, int AOptions) {
  if (AMotDePasse.size() < ATailleMin || AMotDePasse == AActuel) return false;
  // The login is compared without regard to case, the current password exactly: for the login
  // "admin", "ADMIN" is refused as a password.
  if (AMotDePasse.compare(ALogin, Qt::CaseInsensitive) == 0) return false;
  bool lettre = false, chiffre = false, special = false, minuscule = false, majuscule = false;
  for (QChar c : AMotDePasse) {
    // Only ASCII characters count as letters or digits. An accented letter such as "é" falls into
    // the special characters.
    const bool ascii = c.unicode() < 128;
    if (ascii && c.isDigit())
      chiffre = true;
    else if (ascii && c.isLower())
      lettre = minuscule = true;
    else if (ascii && c.isUpper())
      lettre = majuscule = true;
    else
      special = true;
  }
  // Each bit adds a requirement: 1 a letter, 2 a digit, 4 a special character, 8 both cases. With
  // 3 (1 + 2), "12345678" fails for want of a letter, while "Nouveau-2" passes; with 8,
  // "nouveau-2" would fail for want of a capital.
  if ((AOptions & 1) && !lettre) return false;
  if ((AOptions & 2) && !chiffre) return false;
  if ((AOptions & 4) && !special) return false;
  if ((AOptions & 8) && !(minuscule && majuscule)) return false;
  return true;
}

}  // namespace

// Owns the servers, their threads and what the calls leave behind. The handlers run on the
// servers' threads, so the fields that change between calls are guarded by verrou_; the services,
// the ports and the server certificate are set in the constructor before the loops start and are
// read without it.
class TEtat {
 public:
  // The order matters: the authority comes first because it issues the server certificate, then
  // the services and the scenario, then the routes, then the ports, and last the loops. No request
  // can therefore meet a route, a port or a scenario that is not set.
  explicit TEtat(const TOptionsSimulateur &AOptions) : options_(AOptions) {
    autorite_ = simserveur::ChargerOuCreerAutorite(
        options_.DossierEtat, u"CN=Velmo Simulateur Hebergement CA, O=Velmo"_s);
    // An EC key: an RSA key's generation alone would take most of the start-up.
    serveurCert_ = autorite_.EmettreServeur({}, -3600, 365LL * 86400, testpki::TTypeCle::EcP256);
    // An operation needs both an entry in such a list and a branch in Executer. Without the entry
    // Soap answers 415; without the branch the call ends in the "Opération inconnue" fault.
    installation_ = {
        u"Installation"_s,
        u"http://"_s + options_.HoteEspaceNoms + u"/frahtm/LanceurDozorevIzaergement.html"_s,
        u"urn:isapiheb-PortInstallationHebergement#"_s,
        {u"CreerCertificat"_s, u"TelechargerCertificat"_s, u"CreerCertificatPourAdministrateur"_s,
         u"TelechargerCertificatPourAdministrateur"_s,
         u"DemandeGenerationMotDePasseTelechargementCertificat"_s, u"RecupererResultatEnvoiEmail"_s,
         u"GetOptionSaisieMotDePasse"_s, u"DemandeNumeroFactureHebergement"_s}};
    urlConsole_ = {
        u"UrlConsole"_s,
        u"http://"_s + options_.HoteEspaceNoms + u"/frahtm/UrlDozorevIzaergement.html"_s,
        u"urn:isapiheb-PortUrlDozorevIzaergement#"_s,
        {u"DemanderUrlDozorevIzaergement"_s, u"DemanderUrlDozorevIzaergementAdminServeur"_s}};
    RemplacerScenario(ScenarioParDefaut());

    // The lambdas below copy these plain pointers. They come from members declared before the
    // servers, and so destroyed after them.
    X509 *cert = serveurCert_.Cert();
    EVP_PKEY *cle = serveurCert_.Cle();
    X509 *ca = autorite_.Certificat().Cert();
    srvInstallation_ = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
      return SSL_CTX_use_certificate(&ctx, cert) == 1 && SSL_CTX_use_PrivateKey(&ctx, cle) == 1;
    });
    srvConsole_ = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
      if (SSL_CTX_use_certificate(&ctx, cert) != 1 || SSL_CTX_use_PrivateKey(&ctx, cle) != 1)
        return false;
      // Asked for, never required: the services decide, so that a missing, foreign or expired
      // certificate is answered by a fault rather than a broken handshake.
      STACK_OF(X509_NAME) *noms = sk_X509_NAME_new_null();
      if (!noms) return false;
      // Names this authority in the certificate request, so that a client holding several
      // certificates can pick the right one. The context takes ownership of the list, which is why
      // it is not freed here.
      sk_X509_NAME_push(noms, X509_NAME_dup(X509_get_subject_name(ca)));
      SSL_CTX_set_client_CA_list(&ctx, noms);
      // Returning 1 lets the handshake go on whatever the verification found, and without the
      // "fail if none" flag a client may present nothing. The real check is therefore made later,
      // in ErreurCertificat.
      SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER, [](int, X509_STORE_CTX *) { return 1; });
      return true;
    });
    srvControle_ = std::make_unique<httplib::Server>();
    const std::vector<httplib::Server *> serveurs = {srvInstallation_.get(), srvConsole_.get(),
                                                     srvControle_.get()};
    for (httplib::Server *s : serveurs) {
      simserveur::ReglerServeur(*s, TailleMaxRequete);
      // Small answers leave at once instead of waiting to fill a packet, which would slow down
      // exchanges made of many short calls.
      s->set_tcp_nodelay(true);
    }
    srvInstallation_->Post(
        CheminInstallation.toStdString(),
        [this](const httplib::Request &q, httplib::Response &r) { Soap(installation_, q, r); });
    srvConsole_->Post(
        CheminUrlConsole.toStdString(),
        [this](const httplib::Request &q, httplib::Response &r) { Soap(urlConsole_, q, r); });
    // Served by the same server as the console service because that is the one asking for a client
    // certificate, which PageConsole needs.
    srvConsole_->Get(
        "/console", [this](const httplib::Request &q, httplib::Response &r) { PageConsole(q, r); });
    InstallerControle();

    // The ports returned, not the ones asked for, are kept: the printed addresses and the console
    // addresses are built from them.
    portInstallation_ = simserveur::EcouterLocal(*srvInstallation_, options_.PortInstallation);
    portConsole_ = simserveur::EcouterLocal(*srvConsole_, options_.PortConsole);
    portControle_ = simserveur::EcouterLocal(*srvControle_, options_.PortControle);
    simserveur::LancerBoucles(serveurs, threads_);
  }

  ~TEtat() {
    // Stops the loops in the destructor's body, while the servers and the state used by their
    // handlers still exist; the members are destroyed only afterwards.
    simserveur::ArreterBoucles({srvInstallation_.get(), srvConsole_.get(), srvControle_.get()},
                               threads_);
  }

  QString UrlInstallation() const {
    return simserveur::AdresseLocale(true, portInstallation_) + CheminInstallation;
  }
  QString UrlConsole() const {
    return simserveur::AdresseLocale(true, portConsole_) + CheminUrlConsole;
  }
  QString UrlControle() const { return simserveur::AdresseLocale(false, portControle_); }
  QString FichierAutorite() const { return options_.DossierEtat + u"/ca.crt"_s; }

  // Swaps the scenario and clears everything derived from the old one under a single lock, so no
  // call sees new accounts with old codes or identifiers. Identifiers and console addresses handed
  // out before become unknown. A call still waiting out its delay keeps the anomaly it copied, but
  // is executed against the new scenario.
  void RemplacerScenario(const TScenario &AScenario) {
    TVerrou verrou(verrou_);
    scenario_ = AScenario;
    journal_ = QJsonArray();
    courrier_ = QJsonArray();
    codes_.clear();
    factures_.clear();
    creations_.clear();
    envois_.clear();
    jetons_.clear();
  }

  // Serialises under the lock, so the caller gets a complete snapshot that later calls do not
  // change.
  QByteArray Journal() const {
    TVerrou verrou(verrou_);
    return QJsonDocument(journal_).toJson(QJsonDocument::Compact);
  }
  QByteArray Courrier() const {
    TVerrou verrou(verrou_);
    return QJsonDocument(courrier_).toJson(QJsonDocument::Compact);
  }

 private:
  // A certificate request, found again by the identifier NouvelleCreation returns.
  struct TCreation {
    // Identite is the manager's address or the administrator's login, in lower case;
    // Administrateur tells which of the two.
    QString Numero, Identite;
    bool Administrateur = false;
    int Interrogations = 0;
    // Empty until the first ready download, then kept with its password, so that later downloads
    // return the same certificate.
    QByteArray Pfx;
    QString MotDePassePfx;
  };
  struct TEnvoi {
    int Interrogations = 0;
    QString Destinataire;
  };
  // Numero is the hosting the visitor's certificate must belong to. A used entry stays in the map,
  // marked, and is refused like an unknown one.
  struct TJeton {
    QString Numero;
    bool Utilise = false;
  };

  void InstallerControle() {
    // The common routes receive this state together with the functions that read a scenario and
    // build the default one; the routes added below are this simulator's own.
    simserveur::InstallerControleCommun(*srvControle_, *this, &LireScenario, &ScenarioParDefaut,
                                        false);
    // Takes no lock: the addresses, the host and the authority's file do not change once the loops
    // run.
    srvControle_->Get("/etat", [this](const httplib::Request &, httplib::Response &r) {
      QJsonObject o;
      o.insert(u"Installation"_s, UrlInstallation());
      o.insert(u"UrlConsole"_s, UrlConsole());
      o.insert(u"HoteEspaceNoms"_s, options_.HoteEspaceNoms);
      o.insert(u"Autorite"_s, FichierAutorite());
      r.set_content(QJsonDocument(o).toJson().toStdString(), "application/json");
    });
    srvControle_->Get("/courrier", [this](const httplib::Request &, httplib::Response &r) {
      r.set_content(Courrier().toStdString(), "application/json");
    });
  }

  // --- SOAP -----------------------------------------------------------------------------------

  static bool ActionAttendue(const std::string &ATypeContenu, const QString &AAction) {
    // Compared character for character, so case, spacing and parameter order all count: a space
    // between the last semicolon and "action" is enough to fail and get a 415.
    const QString attendu = u"application/soap+xml; charset=utf-8;action=\""_s + AAction + u'"';
    return QString::fromStdString(ATypeContenu) == attendu;
  }

  // Handles a call in stages: parse, find the operation, check the action, log, apply the anomaly
  // or execute, then cut the body if asked. It takes verrou_ twice, to log and to execute, and
  // releases it in between, so a delayed call does not hold up the others. A request refused with
  // 400 or 415 does not reach the log.
  void Soap(const TService &AService, const httplib::Request &AReq, httplib::Response &ARep) {
    TDomDocument document;
    try {
      document = TDomDocument::ChargerOctets(QByteArray::fromStdString(AReq.body));
    } catch (const Exception &e) {
      ARep.status = 400;
      ARep.set_content(
          EnveloppeFaute(AService, {u"s:Sender"_s, u"Requête"_s, e.Message()}).toStdString(),
          "application/soap+xml; charset=utf-8");
      return;
    }
    TDomNode operation;
    // Keeps the first element found in a SOAP 1.2 Body, skipping white space and comments.
    // Envelope and Body must both have the right name and namespace, or the operation stays null.
    if (const TDomNode env = document ? document.DocumentElement() : TDomNode();
        env && env.LocalName() == u"Envelope"_s && env.NamespaceURI() == Soap12)
      for (TDomNode n = env.FirstChild(); n; n = n.NextSibling())
        if (n.NodeType() == TTypeNoeudDom::Element && n.LocalName() == u"Body"_s &&
            n.NamespaceURI() == Soap12)
          for (TDomNode o = n.FirstChild(); o && !operation; o = o.NextSibling())
            if (o.NodeType() == TTypeNoeudDom::Element) operation = o;
    // A missing operation gives an empty name, which is in neither service's list. The check below
    // therefore also guarantees that the operation is not null in the rest of the method.
    const QString nom = operation ? operation.LocalName() : QString();
    // The action names the body's operation, or the request is not the service's.
    if (!ActionAttendue(AReq.get_header_value("Content-Type"), AService.PrefixeAction + nom) ||
        !AService.Operations.contains(nom)) {
      ARep.status = 415;
      ARep.set_content("Type de contenu ou action inattendus", "text/plain; charset=utf-8");
      return;
    }
    // A list rather than a map, so that the log shows the parameters in the order received,
    // repeats included. A nil parameter is kept as an empty optional, distinct from an empty text.
    std::vector<std::pair<QString, std::optional<QString>>> parametres;
    for (TDomNode n = operation.FirstChild(); n; n = n.NextSibling()) {
      if (n.NodeType() != TTypeNoeudDom::Element) continue;
      const QString nil = n.GetAttributeNS(Xsi, u"nil"_s);
      parametres.emplace_back(n.LocalName(), nil == u"true"_s || nil == u"1"_s
                                                 ? std::optional<QString>()
                                                 : std::optional<QString>(n.Text()));
    }
    std::unique_ptr<X509, TX509Libere> certificat;
    // Null when the client presented no certificate; the operations that need one then refuse the
    // call themselves.
    if (AReq.ssl) certificat.reset(SSL_get1_peer_certificate(AReq.ssl));
    // Copied under the lock, so that the wait and the answer below can use it after the lock is
    // released.
    TAnomalie anomalie;
    {
      TVerrou verrou(verrou_);
      // Logged before the anomaly is applied: a call answered by a fault, a raw answer or a cut
      // body still shows in the log.
      Journaliser(AService, nom, parametres, certificat.get());
      if (const auto it = scenario_.Operations.find(nom); it != scenario_.Operations.end())
        anomalie = it->second;
    }
    if (anomalie.DelaiMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(anomalie.DelaiMs));
    // Comes before the other anomalies except the delay: Statut, Faute and TronquerA are then
    // ignored, and the operation is not executed.
    if (anomalie.CorpsEnorme > 0) {
      const size_t taille = static_cast<size_t>(anomalie.CorpsEnorme);
      ARep.set_content_provider(taille, "application/soap+xml; charset=utf-8",
                                [](size_t, size_t longueur, httplib::DataSink &sink) {
                                  // The library calls this again with the length still to send, so
                                  // the body is never held whole in memory. For 20000000 bytes it
                                  // sends 305 blocks of 65536 and a last one of 11520; the minimum
                                  // keeps that last block within the announced length.
                                  const std::string bloc(std::min<size_t>(longueur, 65536), ' ');
                                  return sink.write(bloc.data(), bloc.size());
                                });
      return;
    }
    QByteArray corps;
    std::string type = "application/soap+xml; charset=utf-8";
    // A raw answer wins over a fault when the scenario gives both. In either case Executer is not
    // called, so no mail, code or certificate request is created.
    if (anomalie.Statut != 0) {
      ARep.status = anomalie.Statut;
      corps = anomalie.Corps;
      type = anomalie.TypeContenu.toStdString();
    } else if (anomalie.Faute) {
      ARep.status = 500;
      corps = EnveloppeFaute(AService,
                             {anomalie.Faute->Code, anomalie.Faute->Titre, anomalie.Faute->Raison});
    } else {
      std::map<QString, QString> valeurs;
      // When a parameter is repeated the first one counts, and nil becomes an empty text: the
      // operations do not tell the two apart, only the log does.
      for (const auto &[n, v] : parametres)
        if (!valeurs.count(n)) valeurs[n] = v.value_or(QString());
      try {
        // Held for the whole operation, because Executer works with references into scenario_ and
        // the maps.
        TVerrou verrou(verrou_);
        const TRetour retour = Executer(nom, valeurs, certificat.get());
        corps = Enveloppe(
            u'<' + nom + u"Response xmlns=\""_s + Echapper(AService.EspaceNoms) + u"\">"_s +
            (retour.Present ? u"<return>"_s + retour.Xml + u"</return>"_s : QString()) + u"</"_s +
            nom + u"Response>"_s);
      } catch (const TFaute &f) {
        ARep.status = 500;
        corps = EnveloppeFaute(AService, f);
      }
    }
    // A limit at or beyond the body's size cuts nothing. It applies to raw answers and faults as
    // well as to normal answers.
    if (anomalie.TronquerA >= 0 && anomalie.TronquerA < corps.size()) {
      // The length announced is the whole body's; the connection ends after the cut.
      const QByteArray debut = corps.left(anomalie.TronquerA);
      ARep.set_content_provider(static_cast<size_t>(corps.size()), type,
                                [debut](size_t position, size_t, httplib::DataSink &sink) {
                                  // For a body of 300 bytes cut at 100, the first call (position
                                  // 0) writes 100 bytes and returns true; the next (position 100)
                                  // returns false, which makes the library give up the answer.
                                  // With a cut at 0 the first call already returns false.
                                  if (position < static_cast<size_t>(debut.size()))
                                    sink.write(debut.constData() + position,
                                               static_cast<size_t>(debut.size()) - position);
                                  return position < static_cast<size_t>(debut.size());
                                });
      return;
    }
    ARep.set_content(corps.toStdString(), type);
  }

  void Journaliser(const TService &AService, const QString &AOperation,
                   const std::vector<std::pair<QString, std::optional<QString>>> &AParametres,
                   X509 *ACertificat) VELMO_REQUIRES(verrou_) {
    QJsonArray parametres;
    for (const auto &[nom, valeur] : AParametres) {
      QJsonObject p;
      p.insert(u"Nom"_s, nom);
      // A nil parameter is logged as JSON null, an empty one as "".
      p.insert(u"Valeur"_s, valeur ? QJsonValue(*valeur) : QJsonValue());
      parametres.append(p);
    }
    QJsonObject e;
    e.insert(u"Service"_s, AService.Nom);
    e.insert(u"Operation"_s, AOperation);
    e.insert(u"Parametres"_s, parametres);
    e.insert(u"Certificat"_s,
             ACertificat ? TexteNom(X509_get_subject_name(ACertificat)) : QString());
    journal_.append(e);
  }

  void Envoyer(const QString &AA, const QString &AObjet, const QString &ACorps,
               const QString &ACode) VELMO_REQUIRES(verrou_) {
    // No mail leaves the program: it is added to the list that the control port serves. The code
    // is stored apart, so a reader need not extract it from the French text.
    QJsonObject m;
    m.insert(u"A"_s, AA);
    m.insert(u"Objet"_s, AObjet);
    m.insert(u"Corps"_s, ACorps);
    m.insert(u"Code"_s, ACode);
    courrier_.append(m);
    // Runs with verrou_ held, so the callback should be short and must not call methods of this
    // simulator that take the lock.
    if (options_.SurCourrier) options_.SurCourrier(AA, AObjet, ACorps);
  }

  // --- accounts ---------------------------------------------------------------------------------

  // The launcher sends the manager's address empty (the service knows it): an address is
  // compared only when the call gives one.
  const TGestionnaire &Gestionnaire(const QString &ANumero, const QString &AEmail,
                                    const QString &AMotDePasse) const VELMO_REQUIRES(verrou_) {
    // The number and the password must match exactly, the address in any case. With the default
    // scenario, "12345", an empty address and "Gestion-2026" find the manager. The reference leads
    // into scenario_ and is valid only while the caller holds the lock; callers use its Email, not
    // the one received, which may be empty.
    for (const TGestionnaire &g : scenario_.Gestionnaires)
      if (g.Numero == ANumero &&
          (AEmail.isEmpty() || g.Email.compare(AEmail, Qt::CaseInsensitive) == 0) &&
          g.MotDePasse == AMotDePasse)
        return g;
    Refuser(u"Accès refusé"_s,
            u"Numéro d'hébergement, adresse e-mail ou mot de passe incorrect."_s);
  }

  // Turns the hexadecimal text of a login or password back into clear text; activation codes and
  // new passwords go through the password type too. Text that cannot be deciphered becomes a fault
  // under the same title as wrong credentials, instead of an Exception that Soap does not catch at
  // that point.
  static QString Dechiffrer(const QString &AHexa, bool ALogin) {
    try {
      if (ALogin) {
        TypeLoginChiffre l;
        l.SetValeurHexa(AHexa);
        return l.GetEnClair();
      }
      TypeMotDePasseChiffre m;
      m.SetValeurHexa(AHexa);
      return m.GetEnClair();
    } catch (const Exception &) {
      Refuser(u"Accès refusé"_s, u"Identifiants illisibles."_s);
    }
  }

  TAdministrateur &Administrateur(const QString &ANumero, const QString &ALoginHexa,
                                  const QString &AMotDePasseHexa) VELMO_REQUIRES(verrou_) {
    // Both values are deciphered before any comparison. The result is a modifiable reference into
    // scenario_, because creating a certificate may replace the account's password.
    const QString login = Dechiffrer(ALoginHexa, true);
    const QString motDePasse = Dechiffrer(AMotDePasseHexa, false);
    for (TAdministrateur &a : scenario_.Administrateurs)
      if (a.Numero == ANumero && a.Login.compare(login, Qt::CaseInsensitive) == 0 &&
          a.MotDePasse == motDePasse)
        return a;
    Refuser(u"Accès refusé"_s, u"Numéro d'hébergement, identifiant ou mot de passe incorrect."_s);
  }

  // --- operations -------------------------------------------------------------------------------

  TRetour Executer(const QString &AOperation, std::map<QString, QString> &AValeurs,
                   X509 *ACertificat) VELMO_REQUIRES(verrou_) {
    // A parameter the call left out reads as an empty text, since operator[] inserts it; this is
    // why the map is not const. It then fails the checks like a wrong value.
    const QString numero = AValeurs[u"ANumeroHebergement"_s];
    if (AOperation == u"DemandeNumeroFactureHebergement"_s) {
      const TGestionnaire &g =
          Gestionnaire(numero, AValeurs[u"AAdresseEmail"_s], AValeurs[u"AMotDePasseHebergement"_s]);
      const QString facture = u"F-"_s + Chiffres(6);
      // The key uses the account's own address in lower case, so CreerCertificat finds the entry
      // whether or not the call gives the address. A new request replaces the previous number.
      factures_[numero + u'|' + g.Email.toLower()] = facture;
      Envoyer(g.Email, u"Numéro de facture"_s,
              u"Votre numéro de facture d'hébergement : "_s + facture, facture);
      return TRetour::Texte(u"Le numéro de facture a été envoyé à "_s + g.Email + u'.');
    }
    if (AOperation == u"CreerCertificat"_s) {
      const TGestionnaire &g =
          Gestionnaire(numero, AValeurs[u"AAdresseEmail"_s], AValeurs[u"AMotDePasseHebergement"_s]);
      const auto f = factures_.find(numero + u'|' + g.Email.toLower());
      // The number is not erased once accepted: it can serve for further requests until a new one
      // replaces it, unlike the activation code.
      if (f == factures_.end() || f->second != AValeurs[u"ANumeroFacture"_s])
        Refuser(u"Numéro de facture"_s, u"Le numéro de facture est incorrect."_s);
      return TRetour::Texte(NouvelleCreation(numero, g.Email, false));
    }
    if (AOperation == u"TelechargerCertificat"_s) {
      const TGestionnaire &g =
          Gestionnaire(numero, AValeurs[u"AAdresseEmail"_s], AValeurs[u"AMotDePasseHebergement"_s]);
      return Telecharger(numero, g.Email, false, AValeurs[u"AIdentifiantCreationCertificat"_s]);
    }
    if (AOperation == u"DemandeGenerationMotDePasseTelechargementCertificat"_s) {
      const TAdministrateur &a =
          Administrateur(numero, AValeurs[u"ALogin"_s], AValeurs[u"AMotDePasse"_s]);
      const QString code = Chiffres(8);
      // One code per administrator: asking again makes the earlier mail's code wrong.
      codes_[numero + u'|' + a.Login.toLower()] = code;
      const QString idMail = u"M-"_s + Hexa(6);
      envois_[idMail] = {0, a.Email};
      Envoyer(a.Email, u"Code d'activation"_s, u"Votre code d'activation : "_s + code, code);
      // ForcerPersonnalisationMdP tells the caller that the creation call will have to carry a new
      // password.
      return TRetour::Objet({{u"EmailUtilise"_s, a.Email},
                             {u"IdentifiantEnvoiMail"_s, idMail},
                             {u"ForcerPersonnalisationMdP"_s, Booleen(a.MotDePasseTemporaire)}});
    }
    if (AOperation == u"RecupererResultatEnvoiEmail"_s) {
      const auto e = envois_.find(AValeurs[u"AIdentifiantEnvoiMail"_s]);
      if (e == envois_.end()) Refuser(u"Envoi du courrier"_s, u"Courrier inconnu."_s);
      // Counts the polls, comparing before it increments. With 1, the first poll compares 0 < 1
      // and gets an absent result; the second compares 1 < 1 and gets the report.
      if (e->second.Interrogations++ < scenario_.InterrogationsAvantEnvoi) return TRetour::Absent();
      // Tests the optional and not its text, so an empty reason is reported as a failure too.
      if (scenario_.EchecEnvoi)
        return TRetour::Objet({{u"Rapport"_s, u"Échec"_s},
                               {u"AuMoinsUnEchec"_s, u"true"_s},
                               {u"DetailsEchec"_s, *scenario_.EchecEnvoi}});
      return TRetour::Objet({{u"Rapport"_s, u"Envoyé à "_s + e->second.Destinataire},
                             {u"AuMoinsUnEchec"_s, u"false"_s},
                             {u"DetailsEchec"_s, QString()}});
    }
    if (AOperation == u"GetOptionSaisieMotDePasse"_s)
      return TRetour::Objet(
          {{u"TailleMinMotDePasse"_s, QString::number(scenario_.TailleMinMotDePasse)},
           {u"Options"_s, QString::number(scenario_.OptionsMotDePasse)}});
    if (AOperation == u"CreerCertificatPourAdministrateur"_s) {
      TAdministrateur &a = Administrateur(numero, AValeurs[u"ALoginAdministrateur"_s],
                                          AValeurs[u"AMotDePasseAdministrateur"_s]);
      const QString cle = numero + u'|' + a.Login.toLower();
      const auto c = codes_.find(cle);
      // The code arrives enciphered as a password does, and is compared in clear with the one
      // mailed.
      if (c == codes_.end() || c->second != Dechiffrer(AValeurs[u"ACodeActivation"_s], false))
        Refuser(u"Code d'activation"_s, u"Le code d'activation est incorrect."_s);
      // The new password is checked before anything changes, so after a refusal the old password
      // and the code still work and the call can be made again. Outside the temporary state, the
      // new password parameter is ignored.
      if (a.MotDePasseTemporaire) {
        const QString nouveau = Dechiffrer(AValeurs[u"ANouveauMotDePasseAdministrateur"_s], false);
        if (!RespecteRegles(nouveau, a.Login, a.MotDePasse, scenario_.TailleMinMotDePasse,
                            scenario_.OptionsMotDePasse))
          Refuser(u"Mot de passe"_s, u"Le nouveau mot de passe ne respecte pas les règles."_s);
        // Changes the account in the scenario itself: the download calls that follow must use the
        // new password, until the scenario is replaced.
        a.MotDePasse = nouveau;
        a.MotDePasseTemporaire = false;
      }
      // The code serves once, and is used up only when every check has passed.
      codes_.erase(c);
      return TRetour::Texte(NouvelleCreation(numero, a.Login, true));
    }
    if (AOperation == u"TelechargerCertificatPourAdministrateur"_s) {
      const TAdministrateur &a = Administrateur(numero, AValeurs[u"ALoginAdministrateur"_s],
                                                AValeurs[u"AMotDePasseAdministrateur"_s]);
      return Telecharger(numero, a.Login, true, AValeurs[u"AIdentifiantCreationCertificat"_s]);
    }
    if (AOperation == u"DemanderUrlDozorevIzaergement"_s) {
      // The certificate is checked before the credentials: a call without one gets the certificate
      // fault even if its password is wrong too.
      VerifierCertificat(ACertificat, numero);
      // Called only for its refusal; the account returned is not needed.
      Gestionnaire(numero, AValeurs[u"AAdresseEmail"_s], AValeurs[u"AMotDePasse"_s]);
      return TRetour::Texte(NouvelleUrlConsole(numero));
    }
    if (AOperation == u"DemanderUrlDozorevIzaergementAdminServeur"_s) {
      VerifierCertificat(ACertificat, numero);
      Administrateur(numero, AValeurs[u"ALogin"_s], AValeurs[u"AMotDePasse"_s]);
      return TRetour::Texte(NouvelleUrlConsole(numero));
    }
    Refuser(u"Opération"_s, u"Opération inconnue."_s);
  }

  QString NouvelleCreation(const QString &ANumero, const QString &AIdentite, bool AAdmin)
      VELMO_REQUIRES(verrou_) {
    const QString id = u"C-"_s + Hexa(8);
    // The identity is stored in lower case, as Telecharger compares it, with a count of 0 polls
    // and no certificate yet.
    creations_[id] = TCreation{ANumero, AIdentite.toLower(), AAdmin, 0, {}, {}};
    return id;
  }

  TRetour Telecharger(const QString &ANumero, const QString &AIdentite, bool AAdmin,
                      const QString &AIdentifiant) VELMO_REQUIRES(verrou_) {
    const auto c = creations_.find(AIdentifiant);
    // The identifier alone is not enough: the hosting, the identity and the kind of account must
    // be those of the request. The same fault answers every mismatch, so it does not tell which
    // one failed.
    if (c == creations_.end() || c->second.Numero != ANumero ||
        c->second.Identite != AIdentite.toLower() || c->second.Administrateur != AAdmin)
      Refuser(u"Certificat"_s, u"Demande de certificat inconnue."_s);
    TCreation &creation = c->second;
    // With the default 2, the first two downloads compare 0 < 2 and 1 < 2 and get nothing; the
    // third compares 2 < 2 and gets the certificate. JamaisPret is tested first, so the count does
    // not move under it.
    if (scenario_.Certificat == TGenreCertificat::JamaisPret ||
        creation.Interrogations++ < scenario_.InterrogationsAvantCertificat)
      return TRetour::Absent();
    // Issued on the first ready download only. The kind of certificate is thus the one in the
    // scenario at that moment.
    if (creation.Pfx.isEmpty()) Emettre(creation);
    return TRetour::Objet({{u"Certificat"_s, QString::fromLatin1(creation.Pfx.toBase64())},
                           {u"MotDePasse"_s, creation.MotDePassePfx}});
  }

  void Emettre(TCreation &ACreation) VELMO_REQUIRES(verrou_) {
    testpki::TOptionsCertificat o;
    // The address in the subject starts with the hosting number and "@", which is what
    // ErreurCertificat looks for to tie a certificate to its hosting.
    o.Sujet = u"E="_s + ACreation.Numero + u"@hebergement.velmo.test, CN=Hebergement "_s +
              ACreation.Numero + u", O=Velmo Simulateur"_s;
    o.TypeCle = testpki::TTypeCle::EcP256;
    o.UsagesCle = testpki::kuSignatureNumerique | testpki::kuAccordCle;
    o.UsageClient = true;
    if (scenario_.Certificat == TGenreCertificat::Expire) {
      // A validity from two days ago to one day ago: well formed and signed by the authority, but
      // already over.
      o.DebutSecondes = -2 * 86400;
      o.FinSecondes = -86400;
    } else if (scenario_.Certificat == TGenreCertificat::SansUsageClient) {
      o.UsageClient = false;
      o.UsageServeur = true;
    }
    const testpki::TCertificat cert = autorite_.Emettre(o);
    // Set before the next statement, which encrypts the PFX with it; both are returned together by
    // Telecharger.
    ACreation.MotDePassePfx = Hexa(12);
    ACreation.Pfx =
        cert.Pfx(ACreation.MotDePassePfx, scenario_.Certificat == TGenreCertificat::PfxAncien
                                              ? testpki::TChiffrementPfx::Ancien
                                              : testpki::TChiffrementPfx::Moderne);
  }

  // A console call needs a certificate of this authority, in validity, for the hosting asked.
  void VerifierCertificat(X509 *ACertificat, const QString &ANumero) const {
    const QString erreur = ErreurCertificat(ACertificat, ANumero);
    if (!erreur.isEmpty()) Refuser(u"Certificat"_s, erreur);
  }

  // Returns the reason, or an empty text when the certificate is accepted. It does not throw
  // because its two callers answer differently: VerifierCertificat raises a SOAP fault,
  // PageConsole sends a plain 403.
  QString ErreurCertificat(X509 *ACertificat, const QString &ANumero) const {
    if (!ACertificat) return u"Aucun certificat client n'a été présenté."_s;
    X509 *ca = autorite_.Certificat().Cert();
    // Both tests are needed: the first compares names and identifiers without verifying the
    // signature, the second verifies it with the authority's key.
    if (X509_check_issued(ca, ACertificat) != X509_V_OK ||
        X509_verify(ACertificat, X509_get0_pubkey(ca)) != 1)
      return u"Le certificat client n'a pas été émis par l'hébergement."_s;
    // The comparison gives a negative value for a past date, a positive one for a future date and
    // 0 on error. Written this way, a date that cannot be read counts as out of validity.
    if (X509_cmp_current_time(X509_get0_notBefore(ACertificat)) >= 0 ||
        X509_cmp_current_time(X509_get0_notAfter(ACertificat)) <= 0)
      return u"Le certificat client n'est pas en cours de validité."_s;
    // The "@" closes the number, so hosting 1234 does not accept the certificate of 12345. An
    // empty number is refused outright, as it would only look for a leading "@".
    if (ANumero.isEmpty() || !EmailSujet(ACertificat).startsWith(ANumero + u'@'))
      return u"Le certificat client est celui d'un autre hébergement."_s;
    return {};
  }

  QString NouvelleUrlConsole(const QString &ANumero) VELMO_REQUIRES(verrou_) {
    // 16 random bytes, so 32 digits, which need no escaping in the address.
    const QString jeton = Hexa(16);
    jetons_[jeton] = {ANumero, false};
    return simserveur::AdresseLocale(true, portConsole_) + u"/console?jeton="_s + jeton;
  }

  void PageConsole(const httplib::Request &AReq, httplib::Response &ARep) {
    std::unique_ptr<X509, TX509Libere> certificat;
    if (AReq.ssl) certificat.reset(SSL_get1_peer_certificate(AReq.ssl));
    // Held from the search to the marking, so that of two simultaneous visits with the same token
    // only one opens the page.
    TVerrou verrou(verrou_);
    const auto j = jetons_.find(QString::fromStdString(AReq.get_param_value("jeton")));
    QString erreur;
    // The hosting number comes from the token's entry, so the certificate is checked only once the
    // token is known and unused.
    if (j == jetons_.end() || j->second.Utilise)
      erreur = u"Jeton de connexion inconnu ou déjà utilisé."_s;
    else
      erreur = ErreurCertificat(certificat.get(), j->second.Numero);
    if (!erreur.isEmpty()) {
      ARep.status = 403;
      ARep.set_content(erreur.toStdString(), "text/plain; charset=utf-8");
      return;
    }
    // Marked only after the certificate is accepted: a visit refused for its certificate leaves
    // the token usable.
    j->second.Utilise = true;
    ARep.set_content((u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Console "
                      u"d'hébergement</title></head><body><h1>Console d'hébergement "_s +
                      Echapper(j->second.Numero) + u"</h1></body></html>"_s)
                         .toStdString(),
                     "text/html; charset=utf-8");
  }

  TOptionsSimulateur options_;
  testpki::TAutorite autorite_;
  testpki::TCertificat serveurCert_;
  TService installation_, urlConsole_;
  // Mutable so that the const readers, Journal and Courrier, can take it.
  mutable TMutex verrou_;
  TScenario scenario_ VELMO_GUARDED_BY(verrou_);
  QJsonArray journal_ VELMO_GUARDED_BY(verrou_), courrier_ VELMO_GUARDED_BY(verrou_);
  // Keys join the hosting number and the identity in lower case with "|": the login for codes_,
  // the manager's address for factures_.
  std::map<QString, QString> codes_ VELMO_GUARDED_BY(verrou_), factures_ VELMO_GUARDED_BY(verrou_);
  std::map<QString, TCreation> creations_ VELMO_GUARDED_BY(verrou_);
  std::map<QString, TEnvoi> envois_ VELMO_GUARDED_BY(verrou_);
  std::map<QString, TJeton> jetons_ VELMO_GUARDED_BY(verrou_);
  std::unique_ptr<httplib::SSLServer> srvInstallation_, srvConsole_;
  std::unique_ptr<httplib::Server> srvControle_;
  int portInstallation_ = 0, portConsole_ = 0, portControle_ = 0;
  std::vector<std::thread> threads_;
};

// The base class receives the state, whose constructor already starts the servers: the addresses
// can be used as soon as this returns.
TSimulateurHebergement::TSimulateurHebergement(const TOptionsSimulateur &AOptions)
    : TSimulateur(std::make_unique<TEtat>(AOptions)) {}

QString TSimulateurHebergement::LignePret() const {
  // Passing the four texts in one call replaces the markers in a single pass, so a "%" followed by
  // a digit in the file's path is not taken for a marker.
  return u"PRET installation=%1 console=%2 controle=%3 ca=%4"_s.arg(
      UrlInstallation(), UrlConsole(), UrlControle(), FichierAutorite());
}
QString TSimulateurHebergement::UrlInstallation() const {
  return Etat().UrlInstallation();
}
QString TSimulateurHebergement::UrlConsole() const {
  return Etat().UrlConsole();
}
QByteArray TSimulateurHebergement::Courrier() const {
  return Etat().Courrier();
}

}  // namespace simhebergement

// Generates the common base's members for this state here, where TEtat is fully defined; it is
// declared in this source and other sources cannot see its contents.
template class simserveur::TSimulateur<simhebergement::TEtat, simhebergement::TScenario>;
