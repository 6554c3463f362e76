// The TLS targets' shared set-up: a test CA trusted by the machine's "ROOT" store, a server
// certificate for "localhost" and a client certificate, and the seeds: the flights a real peer
// sends in TLS 1.3 and 1.2, with and without a client certificate, recorded by letting two
// contexts talk to each other (the handshake of the low-level session is used to pin TLS 1.2).
#pragma once
#include <functional>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QString>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/Exceptions.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "security/certificats/ContexteSecuriteTLS.h"
#include "tests/support/pki/TestPki.h"

namespace fuzz {

constexpr Cardinal DrapeauxClient = 0x801C;    // stream, confidentiality, replay, sequence
constexpr Cardinal DrapeauxServeur = 0x1001C;  // the same for a server

struct TPkiTls {
  testpki::TAutorite ca = testpki::TAutorite::Creer();
  testpki::TCertificat serveur = ca.EmettreServeur();
  testpki::TCertificat client = ca.EmettreClient(QStringLiteral("12345"));
  ComPtr<ICertificat> certServeur, certClient;

  TPkiTls() {
    OuvrirMagasinSysteme(QStringLiteral("ROOT"), true)
        ->AjouterCertificat(CertificatDepuisContexte(
            certstore::TContexteCertificat::Creer(ca.Certificat().Der()), false));
    certServeur = CertificatDepuisContexte(
        certstore::TContexteCertificat::Creer(certstore::Natif(serveur.Cert()),
                                              certstore::Natif(serveur.Cle())),
        false);
    certClient = CertificatDepuisContexte(
        certstore::TContexteCertificat::Creer(certstore::Natif(client.Cert()),
                                              certstore::Natif(client.Cle())),
        false);
  }
};

inline TPkiTls &PkiTls() {
  static TPkiTls *pki = [] {
    Initialiser();
    qputenv("VELMO_CERTSTORE_SYSTEM_BUNDLE", "");
    return new TPkiTls();  // kept to the end: the certificates are used by every input
  }();
  return *pki;
}

// One side of a recorded conversation.
struct TPartie {
  std::function<void(const QByteArray &)> Recevoir;
  std::function<QByteArray()> Envoyer;
};

inline TPartie PartieContexte(const ComPtr<IContexteSecuriteTLS> &c) {
  return {[c](const QByteArray &o) { c->AjouterDonneesRecues(o); },
          [c] {
            TBytes o;
            c->LireDonneesAEnvoyer(o);
            return o;
          }};
}

// A low-level session with its own protocol choice (to pin TLS 1.2).
inline TPartie PartieSession(bool client, DWORD protocoles, const ComPtr<ICertificat> &cert,
                             bool mutuelle) {
  certstore::SECURITY_STATUS statut = 0;
  auto ids = certstore::TIdentifiantsTls::Creer(client, cert ? cert->GetContexte(false) : nullptr,
                                                protocoles, statut);
  if (!ids) std::abort();
  const DWORD drapeaux = client ? DrapeauxClient | certstore::ISC_REQ_USE_SUPPLIED_CREDS
                                : DrapeauxServeur | (mutuelle ? certstore::ASC_REQ_MUTUAL_AUTH : 0);
  auto session = std::make_shared<certstore::TSessionTls>(
      ids, client ? QStringLiteral("localhost") : QString(), drapeaux);
  auto recu = std::make_shared<QByteArray>();
  auto aEnvoyer = std::make_shared<QByteArray>();
  auto negocier = [=] {
    for (int tour = 0; tour < 8; ++tour) {
      int extra = 0;
      QByteArray sortie;
      const auto s = session->Negocier(ids, drapeaux, *recu, extra, sortie);
      *aEnvoyer += sortie;
      if (s == certstore::SEC_E_INCOMPLETE_MESSAGE) return;
      *recu = extra > 0 ? recu->right(extra) : QByteArray();
      if (s != certstore::SEC_I_CONTINUE_NEEDED || recu->isEmpty()) return;
    }
  };
  if (client) negocier();
  return {[=](const QByteArray &o) {
            *recu += o;
            negocier();
          },
          [=] { return std::exchange(*aEnvoyer, QByteArray()); }};
}

// Lets the two sides talk; returns what each one sent, all flights end to end.
inline std::pair<QByteArray, QByteArray> Converser(const TPartie &client, const TPartie &serveur) {
  QByteArray parClient, parServeur;
  for (int tour = 0; tour < 16; ++tour) {
    const QByteArray c = client.Envoyer();
    parClient += c;
    if (!c.isEmpty()) serveur.Recevoir(c);
    const QByteArray s = serveur.Envoyer();
    parServeur += s;
    if (!s.isEmpty()) client.Recevoir(s);
    if (c.isEmpty() && s.isEmpty()) break;
  }
  return {parClient, parServeur};
}

inline ComPtr<IContexteSecuriteTLS> NouveauContexte(const ComPtr<IInfoIdentificationTLS> &id) {
  ComPtr<IContexteSecuriteTLS> c;
  CreerContexteSecuriteTLS(id, c);
  c->Demarrer();
  return c;
}

inline ComPtr<IInfoIdentificationTLS> IdentificationClient(bool avecCertificat) {
  ComPtr<IInfoIdentificationTLS> id;
  CreerInfoIdentificationTLSClient(QStringLiteral("localhost"), true,
                                   avecCertificat ? PkiTls().certClient : nullptr, id,
                                   DrapeauxClient);
  return id;
}

inline ComPtr<IInfoIdentificationTLS> IdentificationServeur(bool mutuelle) {
  ComPtr<IInfoIdentificationTLS> id;
  CreerInfoIdentificationTLSServeur(PkiTls().certServeur, true,
                                    DrapeauxServeur | (mutuelle ? ASC_REQ_MUTUAL_AUTH : 0), id);
  return id;
}

// Writes the seeds of both targets: "<mode byte><what the peer sent>", the mode byte being the
// one the targets read (bit 0: the context under test uses a client certificate or asks for
// one; bits 1-2: in how many pieces the bytes are fed, minus one).
inline void EcrireGrainesTls(const QString &dossier, bool pourClient) {
  using namespace certstore;
  for (bool mutuelle : {false, true}) {
    const char mode = mutuelle ? 1 : 0;
    const QString suffixe = mutuelle ? QStringLiteral("_mutuelle") : QString();
    // TLS 1.3 (both sides negotiate freely).
    auto [c13, s13] = Converser(PartieContexte(NouveauContexte(IdentificationClient(mutuelle))),
                                PartieContexte(NouveauContexte(IdentificationServeur(mutuelle))));
    // TLS 1.2 pinned on the peer's side.
    QByteArray c12, s12;
    if (pourClient) {
      auto r =
          Converser(PartieContexte(NouveauContexte(IdentificationClient(mutuelle))),
                    PartieSession(false, SP_PROT_TLS1_2_SERVER, PkiTls().certServeur, mutuelle));
      s12 = r.second;
    } else {
      auto r = Converser(PartieSession(true, SP_PROT_TLS1_2_CLIENT,
                                       mutuelle ? PkiTls().certClient : nullptr, mutuelle),
                         PartieContexte(NouveauContexte(IdentificationServeur(mutuelle))));
      c12 = r.first;
    }
    EcrireGraine(dossier, QStringLiteral("tls13") + suffixe, mode + (pourClient ? s13 : c13));
    EcrireGraine(dossier, QStringLiteral("tls12") + suffixe, mode + (pourClient ? s12 : c12));
    EcrireGraine(dossier, QStringLiteral("tls13_morceaux") + suffixe,
                 char(mode | 6) + (pourClient ? s13 : c13));
  }
}

// Feeds the context the hostile bytes, in as many pieces as the mode byte says, answering
// nothing. Property checked on the way: a context fed bytes that no real peer produced never
// reports a connection and never gives clear data; a failure raises Exception and leaves it
// abandoned; it never asks for anything but what the SSPI statuses allow.
inline void NourrirContexte(const ComPtr<IContexteSecuriteTLS> &c, const uint8_t *donnees,
                            size_t taille) {
  if (taille == 0) return;
  const int morceaux = 1 + ((donnees[0] >> 1) & 3);
  const QByteArray octets = Octets(donnees + 1, taille - 1);
  const qsizetype pas = (octets.size() + morceaux - 1) / morceaux;
  for (qsizetype debut = 0; debut < octets.size(); debut += pas) {
    try {
      c->AjouterDonneesRecues(octets.mid(debut, pas));
    } catch (const Exception &) {
      Verifier(c->Etat() == ETAT_TLS_ABANDONNE, "un échec laisse le contexte abandonné");
      return;
    }
    TBytes sortie, clair;
    c->LireDonneesAEnvoyer(sortie);
    c->LireDonneesDechiffrees(clair);
    Verifier(clair.isEmpty(), "des octets hostiles ne donnent aucune donnée en clair");
    Verifier(c->Etat() == ETAT_TLS_NEGOCIATION, "des octets hostiles n'achèvent pas la négociation",
             QString::number(c->Etat()));
  }
}

}  // namespace fuzz
