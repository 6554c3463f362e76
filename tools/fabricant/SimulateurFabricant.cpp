/*
 * Plays the maker's support service over HTTPS on loopback, with a plain HTTP control port beside
 * it. An operation's request goes through Servir, which waits the scenario's delay, checks the API
 * key where one is asked, runs the operation and writes a journal entry. Uploads are assembled
 * chunk by chunk, then Terminer gives the scenario's answer and keeps a received file's details
 * under an identifier, which a support request may then cite. Scenario, uploads and records share
 * one lock, and replacing the scenario empties the rest.
 */
#include "tools/fabricant/SimulateurFabricant.h"

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include <httplib.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "platform/base/AnalyseThreads.h"

#include "tests/support/pki/TestPki.h"
#include "tools/serveur/ControleSimulateur.h"
#include "tools/serveur/ServeurSimulateur.h"
#include "tools/serveur/SimulateurImpl.h"

using namespace Qt::StringLiterals;

namespace simfabricant {

namespace {

const std::string CheminBase = "/assistance/v1/";
const std::string CheminRapportErreur = "/rapport-erreur.php";
// A chunk is 256 KiB; the request carries an HTML body of a few pages.
constexpr size_t TailleMaxRequete = 4 * 1024 * 1024;
constexpr qsizetype LongueurMaxNom = 1024;
const QString NomCookie = u"SessionAssistance"_s;

void RepondreJson(httplib::Response &r, int AStatut, const QJsonObject &AObjet) {
  r.status = AStatut;
  r.set_content(QJsonDocument(AObjet).toJson(QJsonDocument::Compact).toStdString(),
                "application/json; charset=utf-8");
}

// The final answer of an upload that went wrong: what the client reads as refused.
void RefuserUpload(httplib::Response &r, int AStatut, const QString &ARaison) {
  RepondreJson(r, AStatut, {{u"Statut"_s, 1}, {u"Exception"_s, ARaison}});
}

// Header bytes are read as UTF-8, so attachment names may carry accents. An absent header gives an
// empty text; a caller that must tell absent from empty asks has_header.
QString En(const httplib::Request &q, const char *ANom) {
  return QString::fromUtf8(QByteArray::fromStdString(q.get_header_value(ANom)));
}

// Both ends are included, so the defaults describe an empty file: 0 to -1 of 0.
struct TPlage {
  qint64 Debut = 0, Fin = -1, Total = 0;
};

// "bytes a-b/t" with a <= b < t, the chunk's length b - a + 1; nothing else is taken.
bool LirePlage(const QString &AEntete, qint64 ATailleCorps, TPlage &APlage) {
  // Eighteen digits at most keep each number under the qint64 limit, so nothing overflows here.
  // With a body of 262144 bytes, "bytes 0-262143/300000" is taken and "bytes 0-262144/300000" is
  // not.
  static const QRegularExpression forme(u"^bytes (\\d{1,18})-(\\d{1,18})/(\\d{1,18})$"_s);
  const QRegularExpressionMatch m = forme.match(AEntete);
  if (!m.hasMatch()) return false;
  APlage = {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
  return APlage.Debut <= APlage.Fin && APlage.Fin < APlage.Total &&
         APlage.Fin - APlage.Debut + 1 == ATailleCorps;
}

// The client sends back the whole Set-Cookie value; a Cookie line may also hold other pairs.
bool PorteCookie(const httplib::Request &q, const QString &ACookie) {
  for (const QString &paire : En(q, "Cookie").split(u';'))
    if (paire.trimmed() == ACookie) return true;
  return false;
}

// An upload in progress, kept by attachment name. Octets holds the bytes received without a gap,
// so its size is also the offset the next chunk must start at; Cookie ties later chunks to the
// answer given to the first.
struct TAssemblage {
  QByteArray Octets;
  qint64 Total = 0;
  QString Cookie;
};

struct TFichierRecu {
  QString Nom;
  qint64 Taille = 0;
  QString Sha256;
};

}  // namespace

// The running simulator. Server threads and the program's own calls meet here, so the members
// marked with verrou_ are touched only under it; the others are set up by the constructor.
class TEtat {
 public:
  explicit TEtat(const TOptionsSimulateur &AOptions) : options_(AOptions) {
    autorite_ = simserveur::ChargerOuCreerAutorite(options_.DossierEtat,
                                                   u"CN=Velmo Simulateur Fabricant CA, O=Velmo"_s);
    serveurCert_ = autorite_.EmettreServeur({}, -3600, 365LL * 86400, testpki::TTypeCle::EcP256);
    RemplacerScenario(ScenarioParDefaut());

    X509 *cert = serveurCert_.Cert();
    EVP_PKEY *cle = serveurCert_.Cle();
    // The callback lends OpenSSL raw pointers owned by serveurCert_, which is declared before the
    // servers and so is destroyed after them. Returning false leaves the server invalid.
    srvService_ = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
      return SSL_CTX_use_certificate(&ctx, cert) == 1 && SSL_CTX_use_PrivateKey(&ctx, cle) == 1;
    });
    srvControle_ = std::make_unique<httplib::Server>();
    for (httplib::Server *s : Serveurs()) simserveur::ReglerServeur(*s, TailleMaxRequete);
    // Each operation of the service under its name, the name the scenario's delays use; the
    // error-report endpoint joins them the same way.
    srvService_->Put(CheminBase + "Upload",
                     [this](const httplib::Request &q, httplib::Response &r) {
                       Servir(u"Upload"_s, q, r, &TEtat::Upload);
                     });
    srvService_->Post(CheminBase + "Mail", [this](const httplib::Request &q, httplib::Response &r) {
      Servir(u"Mail"_s, q, r, &TEtat::Demande);
    });
    srvService_->Post(CheminRapportErreur, [this](const httplib::Request &q, httplib::Response &r) {
      Servir(u"RapportErreur"_s, q, r, &TEtat::RapportErreur, false);
    });
    // The maker site's page that the program's Internet check fetches.
    srvService_->Get("/trs.html", [](const httplib::Request &, httplib::Response &r) {
      r.set_content("<html><body>Velmo</body></html>", "text/html");
    });
    InstallerControle();
    // Routes are installed before the ports are bound and the loops started, so no request meets a
    // missing route. The members keep the port EcouterLocal returns, and the published addresses
    // are built from it.
    portService_ = simserveur::EcouterLocal(*srvService_, options_.PortService);
    portControle_ = simserveur::EcouterLocal(*srvControle_, options_.PortControle);
    simserveur::LancerBoucles(Serveurs(), threads_);
  }

  // The loops end before any member goes, since the handlers use this object.
  ~TEtat() { simserveur::ArreterBoucles(Serveurs(), threads_); }

  QString UrlAssistance() const {
    return simserveur::AdresseLocale(true, portService_) + QString::fromStdString(CheminBase);
  }
  QString UrlControle() const { return simserveur::AdresseLocale(false, portControle_); }
  QString UrlRapportErreur() const {
    return simserveur::AdresseLocale(true, portService_) +
           QString::fromStdString(CheminRapportErreur);
  }
  QString FichierAutorite() const { return options_.DossierEtat + u"/ca.crt"_s; }

  void RemplacerScenario(const TScenario &AScenario) {
    // Everything changes under one lock, so no request sees the new scenario with the old records.
    // An upload under way is forgotten: its next chunk is refused and the client has to start
    // again at offset 0. compteur_ goes on, so numbers made before are not given again.
    TVerrou verrou(verrou_);
    scenario_ = AScenario;
    journal_ = QJsonArray();
    demandes_ = QJsonArray();
    rapports_ = QJsonArray();
    assemblages_.clear();
    fichiers_.clear();
  }

  QByteArray Journal() const {
    TVerrou verrou(verrou_);
    return QJsonDocument(journal_).toJson(QJsonDocument::Compact);
  }
  QByteArray Demandes() const {
    TVerrou verrou(verrou_);
    return QJsonDocument(demandes_).toJson(QJsonDocument::Compact);
  }
  QByteArray Rapports() const {
    TVerrou verrou(verrou_);
    return QJsonDocument(rapports_).toJson(QJsonDocument::Compact);
  }

 private:
  using TOperation = void (TEtat::*)(const httplib::Request &, httplib::Response &, QJsonObject &);

  std::vector<httplib::Server *> Serveurs() {
    return {static_cast<httplib::Server *>(srvService_.get()), srvControle_.get()};
  }

  void InstallerControle() {
    simserveur::InstallerControleCommun(*srvControle_, *this, &LireScenario, &ScenarioParDefaut,
                                        true);
    srvControle_->Get("/demandes", [this](const httplib::Request &, httplib::Response &r) {
      r.set_content(Demandes().toStdString(), "application/json");
    });
    srvControle_->Get("/rapports", [this](const httplib::Request &, httplib::Response &r) {
      r.set_content(Rapports().toStdString(), "application/json");
    });
  }

  // The delay outside the lock, so that the control port answers meanwhile; then the key, the
  // operation and the journal entry under it.
  void Servir(const QString &AOperation, const httplib::Request &q, httplib::Response &r,
              TOperation AFaire, bool AAvecCle = true) {
    int delai = 0;
    {
      TVerrou verrou(verrou_);
      const auto it = scenario_.Operations.find(AOperation);
      if (it != scenario_.Operations.end()) delai = it->second.DelaiMs;
    }
    if (delai > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delai));
    // Taken again after the wait, so the scenario is read afresh: if it was replaced meanwhile,
    // the delay is the old one but the key, the answer and the journal belong to the new one. The
    // lock then covers the whole operation, so operations run one at a time.
    TVerrou verrou(verrou_);
    QJsonObject entree{{u"Operation"_s, AOperation},
                       {u"ContentType"_s, En(q, "Content-Type")},
                       {u"Cookie"_s, En(q, "Cookie")},
                       {u"Taille"_s, static_cast<qint64>(q.body.size())}};
    // On a wrong key the operation does not run, and this entry is the only trace. A missing
    // header reads as empty and cannot match, since LireScenario refuses an empty key.
    if (AAvecCle && En(q, "Api-Key") != scenario_.CleApi) {
      entree.insert(u"Refus"_s, u"clé d'API"_s);
      RefuserUpload(r, 401, u"Clé d'API refusée"_s);
    } else {
      (this->*AFaire)(q, r, entree);
    }
    // The HTTP status, not the body's "Statut": an attachment refused by the scenario is
    // journalled with 200. Added last, as the operation sets it.
    entree.insert(u"Statut"_s, r.status);
    journal_.append(entree);
  }

  void Upload(const httplib::Request &q, httplib::Response &r, QJsonObject &AEntree)
      VELMO_REQUIRES(verrou_) {
    const QString nom = En(q, "X-Upload-Content-Name");
    const QString plage = En(q, "Content-Range");
    AEntree.insert(u"Nom"_s, nom);
    AEntree.insert(u"ContentRange"_s, plage);
    if (nom.isEmpty() || nom.size() > LongueurMaxNom)
      return RefuserUpload(r, 400, u"Nom de fichier absent ou trop long"_s);
    const qint64 taille = static_cast<qint64>(q.body.size());
    // For a body of 10 bytes without a range this is 0 to 9 of 10; for an empty file, 0 to -1 of
    // 0, which still starts at 0 and completes at once.
    TPlage p{0, taille - 1, taille};
    // No range: the chunk is the whole file.
    if (q.has_header("Content-Range") && !LirePlage(plage, taille, p))
      return RefuserUpload(r, 400, u"Content-Range invalide"_s);
    if (p.Total > TailleMaxFichierAssemble) return RefuserUpload(r, 413, u"Fichier trop grand"_s);

    TAssemblage *a = nullptr;
    if (p.Debut == 0) {
      a = &assemblages_[nom];
      // Not guessable from the name or the order: a chunk of another session is refused.
      *a = TAssemblage{{},
                       p.Total,
                       u"%1=%2-%3"_s.arg(NomCookie)
                           .arg(++compteur_)
                           .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'))};
    } else {
      const auto it = assemblages_.find(nom);
      // A chunk is taken only after the one before it, in the same upload session.
      if (it == assemblages_.end() || it->second.Total != p.Total ||
          it->second.Octets.size() != p.Debut || !PorteCookie(q, it->second.Cookie)) {
        // After 262144 of 300000 bytes, only a chunk starting at 262144, with the same total and
        // the cookie, goes on. Another one drops the session, and the upload has to restart at
        // offset 0.
        assemblages_.erase(nom);
        return RefuserUpload(r, 400, u"Morceau hors de sa session ou de sa place"_s);
      }
      a = &it->second;
    }
    a->Octets.append(QByteArray::fromStdString(q.body));
    // The size cannot pass the total, as Debut equals the bytes already held and Fin is below
    // Total. At 262144 of 300000 the answer is 206 with the cookie; after bytes 262144-299999 the
    // file is whole.
    if (a->Octets.size() < a->Total) {
      r.status = 206;
      r.set_header("Set-Cookie", a->Cookie.toStdString());
      return;
    }
    // Moved out before the erase, which destroys what a points to. The name is then free for a new
    // upload, whatever the scenario answers for this file.
    const QByteArray octets = std::move(a->Octets);
    assemblages_.erase(nom);
    Terminer(nom, octets, r, AEntree);
  }

  // The final answer of a whole file, as the scenario gives it for its name.
  void Terminer(const QString &ANom, const QByteArray &AOctets, httplib::Response &r,
                QJsonObject &AEntree) VELMO_REQUIRES(verrou_) {
    TPieceJointeScenario p;
    const auto it = scenario_.PiecesJointes.find(ANom);
    if (it != scenario_.PiecesJointes.end()) p = it->second;
    AEntree.insert(
        u"Sha256"_s,
        QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex()));
    // The first three cases return without touching fichiers_, so Demande has no identifier to
    // accept for such an attachment. The HTTP status is 200 in each: the outcome is in the JSON
    // members.
    switch (p.Etat) {
      case TEtatPieceJointe::Refusee:
        return RepondreJson(r, 200, {{u"Statut"_s, 1}});
      case TEtatPieceJointe::Infectee:
        return RepondreJson(
            r, 200,
            {{u"Statut"_s, 0}, {u"UploadStatus"_s, 1}, {u"NomInfection"_s, p.NomInfection}});
      case TEtatPieceJointe::RecueSansIdentifiant:
        return RepondreJson(r, 200, {{u"Statut"_s, 0}, {u"UploadStatus"_s, 0}});
      case TEtatPieceJointe::Recue:
        break;
    }
    const QString nomGarde = p.NomFichier.isEmpty() ? ANom : p.NomFichier;
    // compteur_ also numbers the session cookies: in a new simulator, the first upload takes 1 for
    // its cookie and its file becomes PJ-2.
    const QString identifiant =
        p.Identifiant.isEmpty() ? u"PJ-%1"_s.arg(++compteur_) : p.Identifiant;
    fichiers_[identifiant] = {
        nomGarde, static_cast<qint64>(AOctets.size()),
        QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex())};
    RepondreJson(r, 200,
                 {{u"Statut"_s, 0},
                  {u"UploadStatus"_s, 0},
                  {u"NomFichier"_s, nomGarde},
                  {u"IdentifiantFichier"_s, identifiant}});
  }

  // A request that is not the one the client builds is answered with "Statut" 1 and the reason.
  void Demande(const httplib::Request &q, httplib::Response &r, QJsonObject &AEntree)
      VELMO_REQUIRES(verrou_) {
    // Refusals return before demandes_ is touched: the journal shows them, /demandes does not.
    const auto refuser = [&](const QString &ARaison) {
      AEntree.insert(u"Refus"_s, ARaison);
      RepondreJson(r, 400, {{u"Statut"_s, 1}, {u"Exception"_s, ARaison}});
    };
    QJsonParseError erreur;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(q.body), &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
      return refuser(u"Demande illisible"_s);
    const QJsonObject o = document.object();
    QJsonObject demande;
    for (const QString &cle : {u"AdresseExpediteur"_s, u"AdresseDestinataire"_s, u"ClientId"_s,
                               u"NomProduit"_s, u"Sujet"_s, u"Corps"_s}) {
      // An empty text passes; a number or null does not. Members outside this list and the
      // attachments are not copied to /demandes.
      if (!o.value(cle).isString()) return refuser(u"Membre absent ou non texte : "_s + cle);
      demande.insert(cle, o.value(cle));
    }
    if (o.contains(u"PiecesJointes"_s)) {
      // The client leaves the member out rather than send it empty.
      if (!o.value(u"PiecesJointes"_s).isArray() || o.value(u"PiecesJointes"_s).toArray().isEmpty())
        return refuser(u"PiecesJointes : tableau non vide attendu"_s);
      QJsonArray pieces;
      for (const QJsonValue &v : o.value(u"PiecesJointes"_s).toArray()) {
        const QJsonObject pj = v.toObject();
        const QString id = pj.value(u"Identifiant"_s).toString();
        const auto it = fichiers_.find(id);
        // Order matters: it is compared with end() before it->second is read. The name must be the
        // kept one: if the scenario keeps notes.txt as n.txt, the request has to cite n.txt with
        // the identifier.
        if (!v.isObject() || !pj.value(u"Nom"_s).isString() || it == fichiers_.end() ||
            it->second.Nom != pj.value(u"Nom"_s).toString())
          return refuser(u"Pièce jointe inconnue : "_s + id.left(100));
        pieces.append(QJsonObject{{u"Nom"_s, it->second.Nom},
                                  {u"Identifiant"_s, id},
                                  {u"Taille"_s, it->second.Taille},
                                  {u"Sha256"_s, it->second.Sha256}});
      }
      demande.insert(u"PiecesJointes"_s, pieces);
    }
    // Recorded before the answer is chosen: a request answered by an error page or a non-zero
    // "Statut" is still in /demandes.
    demandes_.append(demande);

    const TReponseDemande &reponse = scenario_.Demande;
    if (reponse.Page) {
      r.status = reponse.Page->StatutHttp;
      r.set_content(reponse.Page->Corps.toStdString(), reponse.Page->TypeContenu.toStdString());
      return;
    }
    QJsonObject corps{{u"Statut"_s, reponse.Statut}};
    if (!reponse.Exception.isEmpty()) corps.insert(u"Exception"_s, reponse.Exception);
    if (!reponse.Adresse.isEmpty()) corps.insert(u"Adresse"_s, reponse.Adresse);
    RepondreJson(r, 200, corps);
  }

  // Every report is kept, whatever the answer the scenario then gives.
  void RapportErreur(const httplib::Request &q, httplib::Response &r, QJsonObject &)
      VELMO_REQUIRES(verrou_) {
    // Base64 keeps the body byte for byte, whatever its encoding, where a JSON text would need
    // valid Unicode.
    rapports_.append(QJsonObject{
        {u"ContentType"_s, En(q, "Content-Type")},
        {u"Corps"_s, QString::fromLatin1(QByteArray::fromStdString(q.body).toBase64())}});
    const TReponseRapportErreur &reponse = scenario_.RapportErreur;
    if (reponse.FermerConnexion) {
      // The provider writes nothing and fails: the server closes the connection after the
      // headers, short of the body they announce.
      r.set_content_provider(1, "text/plain",
                             [](size_t, size_t, httplib::DataSink &) { return false; });
      return;
    }
    r.status = reponse.StatutHttp;
    r.set_content("OK", "text/plain");
  }

  TOptionsSimulateur options_;
  testpki::TAutorite autorite_;
  testpki::TCertificat serveurCert_;
  mutable TMutex verrou_;
  TScenario scenario_ VELMO_GUARDED_BY(verrou_);
  QJsonArray journal_ VELMO_GUARDED_BY(verrou_), demandes_ VELMO_GUARDED_BY(verrou_),
      rapports_ VELMO_GUARDED_BY(verrou_);
  std::map<QString, TAssemblage> assemblages_ VELMO_GUARDED_BY(verrou_);
  std::map<QString, TFichierRecu> fichiers_ VELMO_GUARDED_BY(verrou_);  // by identifier
  int compteur_ VELMO_GUARDED_BY(verrou_) = 0;
  std::unique_ptr<httplib::SSLServer> srvService_;
  std::unique_ptr<httplib::Server> srvControle_;
  int portService_ = 0, portControle_ = 0;
  std::vector<std::thread> threads_;
};

TSimulateurFabricant::TSimulateurFabricant(const TOptionsSimulateur &AOptions)
    : TSimulateur(std::make_unique<TEtat>(AOptions)) {}

QString TSimulateurFabricant::LignePret() const {
  // The four values go in with a single arg call, so a percent sign in the folder's path is not
  // taken for a place marker.
  return u"PRET assistance=%1 rapports=%2 controle=%3 ca=%4"_s.arg(
      UrlAssistance(), UrlRapportErreur(), UrlControle(), FichierAutorite());
}
QString TSimulateurFabricant::UrlAssistance() const {
  return Etat().UrlAssistance();
}
QByteArray TSimulateurFabricant::Demandes() const {
  return Etat().Demandes();
}
QByteArray TSimulateurFabricant::Rapports() const {
  return Etat().Rapports();
}
QString TSimulateurFabricant::UrlRapportErreur() const {
  return Etat().UrlRapportErreur();
}

}  // namespace simfabricant

// TEtat is defined only in this source, so the template's members are generated here, once it is
// complete, for other units to link to. It stands at global scope because the template belongs to
// another namespace.
template class simserveur::TSimulateur<simfabricant::TEtat, simfabricant::TScenario>;
