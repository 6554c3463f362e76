// TLS contexts run against each other in memory, with certificates from the test PKI placed in
// per-test stores.
#include <gtest/gtest.h>

#include "tests/support/Leve.h"

#include <QRandomGenerator>
#include <QSet>

#include "platform/base/Exceptions.h"
#include "platform/certstore/SessionTls.h"
#include "security/certificats/ContexteSecuriteTLS.h"
#include "security/certificats/TestCertificatServeur.h"
#include "tests/security/certificats/PkiEssais.h"
#include "tests/support/tls/PompeTls.h"

using namespace essais;

namespace {

constexpr Cardinal kDrapeauxClient = 0x801C;
// Default request flags of the server; tests in which it must ask for a client certificate add
// ASC_REQ_MUTUAL_AUTH to them.
constexpr Cardinal kDrapeauxServeur = 0x1001C;

struct TPaire {
  ComPtr<IContexteSecuriteTLS> client, serveur;
};

// Builds both ends without starting them, so a test can look at the first state or catch what the
// handshake raises. The credentials are locals here, yet a context can be started again later with
// the same ones, so it must not depend on these variables.
TPaire CreerPaire(const QString &nomServeur, const ComPtr<ICertificat> &certServeur,
                  Cardinal drapeauxServeur = kDrapeauxServeur) {
  ComPtr<IInfoIdentificationTLS> idS, idC;
  TPaire p;
  CreerInfoIdentificationTLSServeur(certServeur, false, drapeauxServeur, idS);
  CreerContexteSecuriteTLS(idS, p.serveur);
  // No client certificate is named here. When the server asks for one, the client has to look in
  // "MY" for a certificate of an accepted issuer.
  CreerInfoIdentificationTLSClient(nomServeur, false, nullptr, idC, kDrapeauxClient);
  CreerContexteSecuriteTLS(idC, p.client);
  return p;
}

using testtls::Pomper;

// Runs the whole handshake but does not check its outcome: an exception passes through to the
// test, and the states are for the caller to assert.
TPaire Connecter(const QString &nom, const ComPtr<ICertificat> &cert,
                 Cardinal drapeauxServeur = kDrapeauxServeur) {
  TPaire p = CreerPaire(nom, cert, drapeauxServeur);
  p.client->Demarrer();
  p.serveur->Demarrer();
  Pomper(*p.client, *p.serveur);
  return p;
}

class ContexteTLS : public MagasinsVides {
 protected:
  // The base sets up the stores, so it goes first. The test authority is then placed in "ROOT",
  // where the client needs it in order to accept the server's chain.
  void SetUp() override {
    MagasinsVides::SetUp();
    Ajouter(QStringLiteral("ROOT"), true, Pki().ca.Certificat());
  }
};

TEST_F(ContexteTLS, UnMegaoctetDansLesDeuxSensAvecLeCertificatClientChoisiDansMyParEmetteur) {
  // A certificate of an issuer the server does not accept comes first in "MY": the choice by
  // issuer must skip it.
  Ajouter(QStringLiteral("MY"), false, Pki().clientEtranger);
  Ajouter(QStringLiteral("MY"), false, Pki().client);
  TPaire p = Connecter(QStringLiteral("localhost"), Certificat(Pki().serveur),
                       kDrapeauxServeur | ASC_REQ_MUTUAL_AUTH);
  ASSERT_EQ(p.client->Etat(), ETAT_TLS_CONNECTE);
  ASSERT_EQ(p.serveur->Etat(), ETAT_TLS_CONNECTE);

  QByteArray versServeur(1 << 20, Qt::Uninitialized), versClient(1 << 20, Qt::Uninitialized);
  // The fixed seed gives the same bytes on every run. Each buffer of 1048576 bytes is filled as
  // 262144 words of 32 bits, and the second continues the sequence of the first, so text delivered
  // to the wrong side would show.
  QRandomGenerator gen(42);
  gen.fillRange(reinterpret_cast<quint32 *>(versServeur.data()), versServeur.size() / 4);
  gen.fillRange(reinterpret_cast<quint32 *>(versClient.data()), versClient.size() / 4);
  // Both sides encrypt before anything is carried across, so the two streams are in flight
  // together.
  p.client->Chiffrer(versServeur);
  p.serveur->Chiffrer(versClient);
  Pomper(*p.client, *p.serveur);
  TBytes recuServeur, recuClient;
  p.serveur->LireDonneesDechiffrees(recuServeur);
  p.client->LireDonneesDechiffrees(recuClient);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two buffers of a megabyte each.
  EXPECT_TRUE(recuServeur == versServeur);
  EXPECT_TRUE(recuClient == versClient);
}

TEST_F(ContexteTLS, DemandesDeCertificatClient) {
  // The server checks what it receives: an expired certificate of the accepted issuer is found
  // and sent, and refused; with no certificate of that issuer the client goes on without one.
  const testpki::TCertificat expire =
      Pki().ca.EmettreClient(QStringLiteral("55"), -30 * 86400, -86400, TPki::Ec);
  struct Cas {
    // Null leaves "MY" empty. Like the certificate of a foreign issuer, that ends in a connection
    // without a client certificate.
    const testpki::TCertificat *dansMy;
    bool accepte;
  } const cas[] = {
      {&Pki().client, true}, {&expire, false}, {&Pki().clientEtranger, true}, {nullptr, true}};
  for (const Cas &c : cas) {
    // Sets the stores up again for each case; otherwise the certificate of an earlier case could
    // be found in place of this one.
    SetUp();
    if (c.dansMy) Ajouter(QStringLiteral("MY"), false, *c.dansMy);
    TPaire p = CreerPaire(QStringLiteral("127.0.0.1"), Certificat(Pki().serveur),
                          kDrapeauxServeur | ASC_REQ_MUTUAL_AUTH);
    p.client->Demarrer();
    p.serveur->Demarrer();
    // The text is empty when nothing was raised, so an empty message stands for an accepted
    // handshake.
    const QString m = testenv::MessageLeve([&] { Pomper(*p.client, *p.serveur); });
    EXPECT_EQ(m.isEmpty(), c.accepte) << m.toStdString();
    // After a refusal the server does not stay in negotiation: the failure itself moves it to the
    // abandoned state.
    EXPECT_EQ(p.serveur->Etat(), c.accepte ? ETAT_TLS_CONNECTE : ETAT_TLS_ABANDONNE);
  }
}

TEST_F(ContexteTLS, LaChaineEtLeNomDuServeurSontVerifies) {
  struct Cas {
    const testpki::TCertificat *serveur;
    QString nom;
    QString code;  // empty: accepted
  } const cas[] = {
      {&Pki().serveur, QStringLiteral("localhost"), {}},
      {&Pki().serveur, QStringLiteral("127.0.0.1"), {}},
      {&Pki().serveur, QStringLiteral("::1"), {}},
      {&Pki().serveurEtranger, QStringLiteral("localhost"), QStringLiteral("0x80090325")},
      {&Pki().serveur, QStringLiteral("autre.velmo.test"), QStringLiteral("0x80090322")},
      {&Pki().serveur, QStringLiteral("127.0.0.2"), QStringLiteral("0x80090322")},
      {&Pki().serveurExpire, QStringLiteral("localhost"), QStringLiteral("0x80090328")},
  };
  for (const Cas &c : cas) {
    TPaire p = CreerPaire(c.nom, Certificat(*c.serveur));
    p.client->Demarrer();
    p.serveur->Demarrer();
    const QString m = testenv::MessageLeve([&] { Pomper(*p.client, *p.serveur); });
    if (c.code.isEmpty()) {
      EXPECT_TRUE(m.isEmpty()) << c.nom.toStdString() << ": " << m.toStdString();
      EXPECT_EQ(p.client->Etat(), ETAT_TLS_CONNECTE);
    } else {
      // The code is part of the text compared, so a refusal for the wrong reason fails the test.
      // The description after it is left out.
      EXPECT_TRUE(m.startsWith(QStringLiteral("Impossible de sécuriser l'échange avec TLS (") +
                               c.code + QStringLiteral(" - ")))
          << c.nom.toStdString() << ": " << m.toStdString();
      EXPECT_EQ(p.client->Etat(), ETAT_TLS_ABANDONNE);
    }
  }
}

TEST_F(ContexteTLS, OctetsFournisUnParUn) {
  TPaire p = CreerPaire(QStringLiteral("localhost"), Certificat(Pki().serveur));
  p.client->Demarrer();
  p.serveur->Demarrer();
  // The handshake, one byte at a time in both directions.
  for (int tour = 0; tour < 10 && p.client->Etat() != ETAT_TLS_CONNECTE; ++tour) {
    // Each turn carries the client's bytes to the server, then the server's answer back. The limit
    // of ten turns makes a stalled handshake end in the assertion below instead of looping for
    // ever.
    for (auto [de, vers] : {std::pair{p.client, p.serveur}, std::pair{p.serveur, p.client}}) {
      TBytes octets;
      de->LireDonneesAEnvoyer(octets);
      for (qsizetype i = 0; i < octets.size(); ++i) {
        const bool r = vers->AjouterDonneesRecues(octets.mid(i, 1));
        if (i < 4) {
          EXPECT_FALSE(r) << "a record header is 5 bytes";
        }
      }
    }
  }
  ASSERT_EQ(p.client->Etat(), ETAT_TLS_CONNECTE);
  // The loop stops once the client is connected, when its last message may still be waiting to be
  // sent. This delivers it, and the server can finish too.
  Pomper(*p.client, *p.serveur);
  ASSERT_EQ(p.serveur->Etat(), ETAT_TLS_CONNECTE);

  // One record: false until its last byte, then true with the text.
  p.client->Chiffrer("Bonjour");
  TBytes enregistrement;
  p.client->LireDonneesAEnvoyer(enregistrement);
  for (qsizetype i = 0; i < enregistrement.size(); ++i)
    EXPECT_EQ(p.serveur->AjouterDonneesRecues(enregistrement.mid(i, 1)),
              i == enregistrement.size() - 1)
        << i;
  TBytes clair;
  p.serveur->LireDonneesDechiffrees(clair);
  EXPECT_EQ(clair, QByteArray("Bonjour"));
}

TEST_F(ContexteTLS, DeuxEnregistrementsDansUnTamponEtUnEnregistrementEtDemi) {
  TPaire p = Connecter(QStringLiteral("localhost"), Certificat(Pki().serveur));
  p.client->Chiffrer("un ");
  p.client->Chiffrer("deux ");
  p.client->Chiffrer("trois");
  TBytes octets, clair;
  p.client->LireDonneesAEnvoyer(octets);
  const qsizetype coupe = octets.size() - 7;  // inside the third record
  // The answer is false although two whole records have arrived: it tells whether the read ended
  // on a record's end, not whether there is text. A caller that waited for true would leave "un
  // deux " unread.
  EXPECT_FALSE(p.serveur->AjouterDonneesRecues(octets.left(coupe)));
  p.serveur->LireDonneesDechiffrees(clair);
  EXPECT_EQ(clair, QByteArray("un deux "));
  // The seven bytes held back complete the third record, which shows that its beginning was kept
  // from one call to the next.
  EXPECT_TRUE(p.serveur->AjouterDonneesRecues(octets.mid(coupe)));
  p.serveur->LireDonneesDechiffrees(clair);
  EXPECT_EQ(clair, QByteArray("trois"));
}

TEST_F(ContexteTLS, EnregistrementsCoupesEnLecturesDeToutesLesTailles) {
  // Records of every size, the peer's close after them, read in pieces that split headers,
  // bodies and both, or carry the end of one record with whole ones and the start of another:
  // each read answers true exactly when it ends on a record's end, and the text comes whole.
  QByteArray texte(40000, Qt::Uninitialized);
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(texte.data()), texte.size() / 4);
  // Pieces of 1 to 4 bytes split the 5-byte record header itself. At the other end, 60000 is more
  // than the whole stream of some 40000 bytes, which then arrives in one read.
  for (const qsizetype morceau : {1, 2, 3, 4, 5, 6, 7, 22, 100, 16388, 16389, 16390, 16411, 16412,
                                  16413, 20000, 32800, 33000, 60000}) {
    SCOPED_TRACE(morceau);
    // The client closes the exchange in each turn, so each size needs a new pair.
    TPaire p = Connecter(QStringLiteral("localhost"), Certificat(Pki().serveur));
    ASSERT_EQ(p.serveur->Etat(), ETAT_TLS_CONNECTE);
    p.client->Chiffrer(texte);  // 16384 + 16384 + 7232
    p.client->Chiffrer("fin");
    p.client->Fermer();
    TBytes octets;
    p.client->LireDonneesAEnvoyer(octets);
    QSet<qsizetype> finsEnregistrements;
    for (qsizetype pos = 0; pos + 5 <= octets.size();) {
      // Bytes 3 and 4 of the header give the length of the body, high byte first: 0x40 and 0x11
      // make 16401, and the next record starts 16406 bytes further on. The casts keep a byte of
      // 0x80 or more from turning negative.
      pos += 5 + ((static_cast<uchar>(octets[pos + 3]) << 8) | static_cast<uchar>(octets[pos + 4]));
      finsEnregistrements.insert(pos);
    }
    // Three records for the long text, one for "fin" and one for the close.
    ASSERT_EQ(finsEnregistrements.size(), 5);
    // The last record must end where the stream ends; otherwise the walk above has misread a
    // length and the expected answers below would mean nothing.
    ASSERT_TRUE(finsEnregistrements.contains(octets.size()));
    for (qsizetype pos = 0; pos < octets.size(); pos += morceau) {
      // The last piece is usually shorter; it ends on the end of the stream, so its answer must be
      // true.
      const qsizetype fin = std::min(pos + morceau, octets.size());
      ASSERT_EQ(p.serveur->AjouterDonneesRecues(octets.mid(pos, fin - pos)),
                finsEnregistrements.contains(fin))
          << pos;
    }
    EXPECT_EQ(p.serveur->Etat(), ETAT_TLS_FERME);
    TBytes clair;
    // Nothing was read out during the loop, so the context has to gather the text of all the
    // records in order until it is asked for, even after the close.
    p.serveur->LireDonneesDechiffrees(clair);
    EXPECT_TRUE(clair == texte + "fin");
  }
}

TEST_F(ContexteTLS, CeQuiSuitLaFermetureDuPairEstIgnoreQuElleSoitCoupeeOuNon) {
  // The peer's close, whole or begun in an earlier read, followed in the same read by bytes
  // that are no record: the stream ends there, the text before it is kept.
  for (const qsizetype coupe : {0, 3, 7}) {
    SCOPED_TRACE(coupe);
    TPaire p = Connecter(QStringLiteral("localhost"), Certificat(Pki().serveur));
    p.client->Chiffrer("avant");
    TBytes texte, alerte;
    // Emptying the output before the close leaves the close alone in alerte, so that it can be cut
    // separately.
    p.client->LireDonneesAEnvoyer(texte);
    p.client->Fermer();
    p.client->LireDonneesAEnvoyer(alerte);
    // The cut has to leave at least one byte of the close for the second read. A cut at 3 falls
    // within the 5-byte header, a cut at 7 after it.
    ASSERT_GT(alerte.size(), coupe);
    // With a cut at 0 the read ends exactly on the text's record and the answer is true. With 3 or
    // 7 it ends inside the close and the answer is false.
    ASSERT_EQ(p.serveur->AjouterDonneesRecues(texte + alerte.first(coupe)), coupe == 0);
    EXPECT_TRUE(p.serveur->AjouterDonneesRecues(alerte.sliced(coupe) + "reste"));
    EXPECT_EQ(p.serveur->Etat(), ETAT_TLS_FERME);
    TBytes clair;
    p.serveur->LireDonneesDechiffrees(clair);
    EXPECT_EQ(clair, QByteArray("avant"));
  }
}

TEST_F(ContexteTLS, UnLongTexteEstCoupeEnEnregistrementsDeTailleMaximale) {
  TPaire p = Connecter(QStringLiteral("localhost"), Certificat(Pki().serveur));
  const QByteArray texte(40000, 'x');
  p.client->Chiffrer(texte);
  TBytes octets;
  p.client->LireDonneesAEnvoyer(octets);
  int enregistrements = 0;
  for (qsizetype pos = 0; pos < octets.size(); ++enregistrements) {
    // Makes sure that a whole header is there before its length bytes are read.
    ASSERT_LE(pos + 5, octets.size());
    EXPECT_EQ(static_cast<uchar>(octets[pos]), 23) << "application data";
    const qsizetype n =
        (static_cast<uchar>(octets[pos + 3]) << 8) | static_cast<uchar>(octets[pos + 4]);
    // A record carries at most 16384 bytes of text; the 256 leave room for what encryption adds to
    // it.
    EXPECT_LE(n, 16384 + 256);
    pos += 5 + n;
  }
  // Two full records take 32768 of the 40000 bytes, and the third takes the 7232 that remain.
  EXPECT_EQ(enregistrements, 3);  // 16384 + 16384 + 7232
  ASSERT_TRUE(p.serveur->AjouterDonneesRecues(octets));
  TBytes clair;
  p.serveur->LireDonneesDechiffrees(clair);
  EXPECT_EQ(clair, texte);
}

TEST_F(ContexteTLS, EtapesRefuseesDansLeMauvaisEtat) {
  // The number put in the message is the state the context is found in, not the one the call
  // needed: 0 before the start, 1 during the handshake, 5 once abandoned.
  const QString etat = QStringLiteral(
      "L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas "
      "dans l'état attendu (%1).");
  TPaire p = CreerPaire(QStringLiteral("localhost"), Certificat(Pki().serveur));
  // Closing a context that was not started does nothing and leaves it new, whereas closing during
  // the handshake, further down, is refused.
  EXPECT_TRUE(testenv::MessageLeve([&] { p.client->Fermer(); }).isEmpty());
  EXPECT_EQ(p.client->Etat(), ETAT_TLS_NOUVEAU);
  EXPECT_EQ(testenv::MessageLeve([&] { p.client->Chiffrer("x"); }), etat.arg(0));
  p.client->Demarrer();
  EXPECT_EQ(testenv::MessageLeve([&] { p.client->Fermer(); }), etat.arg(1));
  EXPECT_EQ(testenv::MessageLeve([&] { p.client->Demarrer(); }), etat.arg(1));
  p.client->Abandonner();
  EXPECT_EQ(p.client->Etat(), ETAT_TLS_ABANDONNE);
  // An abandoned context cannot be started again, unlike a closed one.
  EXPECT_EQ(testenv::MessageLeve([&] { p.client->Demarrer(); }), etat.arg(5));
  TBytes rien;
  // A handshake had begun, but nothing of it may go out once the context is abandoned.
  p.client->LireDonneesAEnvoyer(rien);
  EXPECT_TRUE(rien.isEmpty());
}

TEST_F(ContexteTLS, CloseNotifyEtRedemarrage) {
  TPaire p = Connecter(QStringLiteral("localhost"), Certificat(Pki().serveur));
  p.client->Fermer();
  EXPECT_EQ(p.client->Etat(), ETAT_TLS_FERME);
  TBytes alerte;
  p.client->LireDonneesAEnvoyer(alerte);
  ASSERT_FALSE(alerte.isEmpty());
  // The close is a complete record, so the answer is true even though it brings no text.
  EXPECT_TRUE(p.serveur->AjouterDonneesRecues(alerte));
  EXPECT_EQ(p.serveur->Etat(), ETAT_TLS_FERME);
  p.serveur->Fermer();  // nothing left to do
  EXPECT_EQ(p.serveur->Etat(), ETAT_TLS_FERME);

  // Both start again with the same credentials.
  p.client->Demarrer();
  // Closed is a state from which a start is allowed, on the side that closed first as on the side
  // that received the close. The second handshake must leave both connected again.
  p.serveur->Demarrer();
  Pomper(*p.client, *p.serveur);
  EXPECT_EQ(p.client->Etat(), ETAT_TLS_CONNECTE);
  EXPECT_EQ(p.serveur->Etat(), ETAT_TLS_CONNECTE);
}

// A server of the stand-in limited to given protocol versions, to meet older peers.
class TServeurLimite {
 public:
  explicit TServeurLimite(DWORD protocoles) {
    certstore::SECURITY_STATUS statut = 0;
    // The protocol versions are fixed in the credentials, so meeting a peer of another version
    // takes another object.
    id_ = certstore::TIdentifiantsTls::Creer(false, Certificat(Pki().serveur)->GetContexte(false),
                                             protocoles, statut);
    session_ = std::make_unique<certstore::TSessionTls>(id_, QString(), 0);
  }
  // Feeds the client's bytes and returns the answer; runs the client until both are done.
  void Negocier(IContexteSecuriteTLS &client) {
    client.Demarrer();
    // Stops as soon as the client leaves negotiation; the limit of ten turns ends an exchange that
    // makes no progress.
    for (int tour = 0; tour < 10 && client.Etat() == ETAT_TLS_NEGOCIATION; ++tour) {
      TBytes entree, sortie;
      client.LireDonneesAEnvoyer(entree);
      while (!entree.isEmpty()) {
        int extra = 0;
        TBytes morceau;
        const auto s = session_->Negocier(id_, 0, entree, extra, morceau);
        sortie += morceau;
        // One call may use just part of its input, and extra counts the bytes left over at the
        // end: of 300 bytes with extra at 74, the last 74 go into the next call. When extra is 0
        // there is nothing more to feed.
        entree = extra ? entree.right(extra) : TBytes();
        // Another status ends the feeding but not the turn: what was gathered in sortie still goes
        // to the client below.
        if (s != certstore::SEC_I_CONTINUE_NEEDED && s != certstore::SEC_E_OK) break;
      }
      // When the client refuses the answer, its exception leaves from here and reaches the test,
      // which compares the message.
      if (!sortie.isEmpty()) client.AjouterDonneesRecues(sortie);
    }
  }

 private:
  certstore::PIdentifiantsTls id_;
  std::unique_ptr<certstore::TSessionTls> session_;
};

TEST_F(ContexteTLS, InformationsDeChiffrementEtAnciennesVersionsSeulementSiAutorisees) {
  struct Cas {
    DWORD protocolesServeur;
    // Passed to the client's credentials. The same TLS 1.0 server is refused without it and
    // accepted with it, so the difference is due to this setting alone.
    bool anciennes;
    QString texte;  // empty: refused
    // Expected true for TLS 1.0 and 1.1: a connection that was allowed is still reported as
    // obsolete.
    bool obsolete;
  } const cas[] = {
      {certstore::SP_PROT_TLS1_3_SERVER, false,
       QStringLiteral("TLS 1.3, TLS_AES_256_GCM_SHA384 (0x1302)"), false},
      {certstore::SP_PROT_TLS1_2_SERVER, false,
       QStringLiteral("TLS 1.2, TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384 (0xC030)"), false},
      {certstore::SP_PROT_TLS1_0_SERVER, false, {}, false},
      {certstore::SP_PROT_TLS1_0_SERVER, true,
       QStringLiteral("TLS 1.0, TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA (0xC014)"), true},
      {certstore::SP_PROT_TLS1_1_SERVER, true,
       QStringLiteral("TLS 1.1, TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA (0xC014)"), true},
  };
  for (const Cas &c : cas) {
    TServeurLimite serveur(c.protocolesServeur);
    ComPtr<IInfoIdentificationTLS> id;
    ComPtr<IContexteSecuriteTLS> client;
    CreerInfoIdentificationTLSClient(QStringLiteral("localhost"), c.anciennes, nullptr, id,
                                     kDrapeauxClient);
    CreerContexteSecuriteTLS(id, client);
    const QString m = testenv::MessageLeve([&] { serveur.Negocier(*client); });
    if (c.texte.isEmpty()) {
      EXPECT_TRUE(
          m.startsWith(QStringLiteral("Impossible de sécuriser l'échange avec TLS (0x80090331 - ")))
          << m.toStdString();
      // The handshake failed, so there is no connection whose encryption could be described.
      continue;
    }
    ASSERT_EQ(client->Etat(), ETAT_TLS_CONNECTE)
        << c.texte.toStdString() << ": " << m.toStdString();
    // Starts from the opposite of the expected value, so the test fails if InfosChiffrement leaves
    // it untouched.
    bool obsolete = !c.obsolete;
    QString texte;
    client->InfosChiffrement(obsolete, texte);
    EXPECT_EQ(texte, c.texte);
    EXPECT_EQ(obsolete, c.obsolete);
  }
}

TEST_F(ContexteTLS, VerificationDuCertificatServeur) {
  // The dates that follow depend on when the certificate was made, so the comparison ends before
  // them.
  const QString horsPeriode = QStringLiteral("Le certificat n'est valide que du ");
  struct Cas {
    // Null is a case of its own and must give a message, not a crash.
    ComPtr<ICertificat> cert;
    QString debutMessage;  // empty: suitable
  } const cas[] = {
      {nullptr, QStringLiteral("Le certificat est introuvable.")},
      {Certificat(Pki().client),
       QStringLiteral("Le certificat ne convient pas car il n'a pas pour rôle de garantir "
                      "l'identité d'un serveur distant.")},
      {Certificat(Pki().serveur, false),
       QStringLiteral("Le certificat ne convient pas car il n'y a pas de clé privée associée.")},
      {Certificat(Pki().serveurExpire), horsPeriode},
      // An untrusted root is refused, with the chain's own status.
      {Certificat(Pki().serveurEtranger),
       QStringLiteral(
           "Le certificat ne convient pas (CertVerifyCertificateChainPolicy, 0x800B0109) : ")},
      {Certificat(Pki().serveur), {}},
  };
  for (const Cas &c : cas) {
    const QString m = testenv::MessageLeve([&] { VerifierCertificatServeur(c.cert); });
    if (c.debutMessage.isEmpty())
      EXPECT_TRUE(m.isEmpty()) << m.toStdString();
    else
      EXPECT_TRUE(m.startsWith(c.debutMessage)) << m.toStdString();
  }
  // Given a name that the certificate covers, the trial exchange must go through without raising.
  EXPECT_NO_THROW(
      TesterEchangesTLSCertificat(QStringLiteral("localhost"), Certificat(Pki().serveur)));
  // A suitable certificate is not enough: the trial exchange also checks the name, and fails with
  // the same code as a connection made under a name the certificate does not cover.
  EXPECT_TRUE(
      testenv::MessageLeve([&] {
        TesterEchangesTLSCertificat(QStringLiteral("ailleurs.velmo.test"),
                                    Certificat(Pki().serveur));
      }).startsWith(QStringLiteral("Impossible de sécuriser l'échange avec TLS (0x80090322 - ")));
}

}  // namespace
