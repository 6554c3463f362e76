// The SMTP client's reading of a server's replies. The first byte chooses the session (bit 0:
// authentication with a password; bits 1-2: how many mails, 1 to 4; bit 3: the mails come in
// two batches; bits 4-5: the size of the pieces the bytes arrive in); the rest is what the
// server sends, in clear, after which the server closes the connection.
// The client runs with its own sequencer and command record, but the harness turns the
// sequencer's loop itself: it opens the channel, hands each piece to the client as the subscriber
// does with a finished read, carries out the stop the client asks for, and ends with the read
// that reports the server's close. No socket, port wait or read buffer is made per input, so the
// time goes to the replies. The channel is a descriptor no port knows: what the client writes
// fails at once and, the loop never completing it, stays pending; no server reads it.
// Properties: the session ends, memory stays bounded (the reader's line and reply bounds), and
// every mail is reported exactly once, sent or failed.
#include <fcntl.h>

#include <QHash>

#include "core/communication/SequenceurCommunication.h"
#include "fuzz/EnvironnementFuzz.h"
#include "mail/smtp/AbonneClientSmtp.h"
#include "mail/smtp/ClientSmtp.h"

namespace {

// The channel of every session: open, so that cancelling its operations succeeds, and never
// attached to a port, so that reading or writing it ends at once.
int CanalMemoire = -1;

}  // namespace

// A session frees most of what it allocated by its end, and ASan's default quarantine (256 MB)
// keeps all of it from being reused: each session then pays for fresh memory. A smaller one still
// catches a use after free within a session and between consecutive sessions, at well under half
// the cost per input.
extern "C" const char *__asan_default_options() {
  return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  // The client's host name, without reading the resolver's file at every session.
  qputenv("VELMO_DNS_DOMAINE", "velmo.test");
  CanalMemoire = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (CanalMemoire < 0) std::abort();
  return 0;
}

namespace {

// One channel, opened at once; closing it leaves the descriptor for the next session.
class TPointDAttacheMemoire final : public TInterfacedObject,
                                    public IPointDAttacheCanauxCommunication {
  INTERFACES_OBJET(TPointDAttacheMemoire, TInterfacedObject, IPointDAttacheCanauxCommunication);

 public:
  bool EstVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool A) override { FVerrouille = A; }
  DWORD Initialiser(THandle) override { return 0; }
  DWORD Finaliser() override { return 0; }
  DWORD OuvrirCanal(THandle, OVERLAPPED *, TCanal &ACanal, TBytes &) override {
    if (FOuvert) return 0;
    FOuvert = true;
    ACanal = CanalMemoire;
    return 0;
  }
  bool ValiderOuverture(TCanal, QString &ADescription) override {
    ADescription = QStringLiteral("memoire");
    return true;
  }
  DWORD FermerCanal(TCanal) override { return 0; }
  bool EstOrienteMessages() override { return false; }

 private:
  bool FVerrouille = false;
  bool FOuvert = false;
};

class TRappel final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappel, TInterfacedObject, ICallBackClientSmtp);

 public:
  QList<TypeCourriersSmtp> Lots;
  QHash<QString, int> Rapports;
  TypeCourriersSmtp DemanderApprovisionement() override {
    return Lots.isEmpty() ? TypeCourriersSmtp() : Lots.takeFirst();
  }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(const QString &) override {}
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &C) override {
    ++Rapports[C.Identifiant];
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &C) override {
    ++Rapports[C.Identifiant];
  }
};

TypeCourrierSmtp Courrier(int i) {
  TypeDestinatairesEMail d;
  d[gdeDirect] << TypeNomEtAdresseEMail::Create({}, QStringLiteral("a%1@velmo.test").arg(i));
  d[gdeEnCopie] << TypeNomEtAdresseEMail::Create({}, QStringLiteral("b@velmo.test"));
  return TypeCourrierSmtp::Create(
      QString::number(i), TypeNomEtAdresseEMail::Create({}, QStringLiteral("x@velmo.test")), d,
      QStringLiteral("objet"), false, "Subject: s\r\n\r\n.corps\r\n", {});
}

const TypeCourrierSmtp &CourrierPrepare(int i) {
  static const TypeCourrierSmtp courriers[] = {Courrier(0), Courrier(1), Courrier(2), Courrier(3)};
  return courriers[i];
}

TypeConfigSmtp Config(bool AAuthentification) {
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = QStringLiteral("127.0.0.1");
  c.PortTcpServeur = 25;
  c.SansChiffrement = true;
  c.Confirmes = true;
  if (AAuthentification) {
    c.AvecAuthentification = true;
    c.Identifiant = TypeLoginChiffre(QStringLiteral("alice"));
    c.MotDePasse = TypeMotDePasseChiffre(QStringLiteral("s3cret"));
  }
  c.InitialiserValeursChiffrees();
  return c;
}

// The client duplicates the configuration it is given: one of each kind serves every session.
const TypeConfigSmtp &ConfigPreparee(bool AAuthentification) {
  static const TypeConfigSmtp configs[] = {Config(false), Config(true)};
  return configs[AAuthentification ? 1 : 0];
}

// The sizes of the pieces: the sequencer's read unit, then cuts inside every line. After
// MorceauxMax pieces the rest comes at once, as to a reader that fell behind: each piece costs a
// trace and a turn, and a long input in one-byte pieces would slow the fuzzing to a crawl.
constexpr qsizetype TaillesMorceaux[] = {16384, 1, 7, 512};
constexpr int MorceauxMax = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t mode = donnees[0];
  const char *octets = reinterpret_cast<const char *>(donnees + 1);
  const auto nbOctets = static_cast<qsizetype>(taille - 1);
  const qsizetype morceau = TaillesMorceaux[(mode >> 4) & 3];

  const int nombre = 1 + ((mode >> 1) & 3);
  auto rappel = ComPtr<TRappel>(Creer<TRappel>());
  TypeCourriersSmtp lot;
  for (int i = 0; i < nombre; ++i) lot << CourrierPrepare(i);
  if ((mode & 8) && nombre > 1) {
    rappel->Lots << lot.mid(0, 1) << lot.mid(1);
  } else {
    rappel->Lots << lot;
  }

  {
    TClientSmtp client(ConfigPreparee(mode & 1), ComPtr<ICallBackClientSmtp>(rappel.get()), false,
                       CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheMemoire>());
    TSequenceurCommunication &sequenceur = *client.FSequenceur;
    // What the loop does after a report: the stop the client asked for during it.
    auto tourDeBoucle = [&] {
      if (client.FParamCommande->FArretDemande) client.FParamCommande->Terminer(WAIT_TIMEOUT, 0);
    };
    // The opening, ended when it was started, as the loop's first turn reports it to the
    // subscriber (its read buffers and the second opening left out: they would be most of the
    // cost of a session, and no byte ever lands in them).
    sequenceur.DemarrerOuverture();
    client.FDebutAttenteReponse = client.Maintenant();
    client.FCanal = CanalMemoire;
    client.Pomper();
    tourDeBoucle();
    qsizetype position = 0;
    for (int n = 1; position < nbOctets && client.FCanal != CanalAucun; ++n) {
      const qsizetype longueur =
          n == MorceauxMax ? nbOctets - position : std::min(morceau, nbOctets - position);
      // What the subscriber does with a finished read.
      client.TraiterDonneesRecues(TBytes(octets + position, longueur));
      position += longueur;
      tourDeBoucle();
    }
    // The server closes: the read that follows ends with no byte.
    if (client.FCanal != CanalAucun) {
      TBytes fin;
      sequenceur.FinLecture(CanalMemoire, fin, 0, 0, 0);
      tourDeBoucle();
    }
    sequenceur.Finaliser();
  }
  for (int i = 0; i < nombre; ++i)
    fuzz::Verifier(rappel->Rapports.value(QString::number(i)) == 1,
                   "chaque courrier est signalé une fois", QString::number(i));
  fuzz::Verifier(rappel->Rapports.size() == nombre, "aucun autre courrier n'est signalé");
  return 0;
}
