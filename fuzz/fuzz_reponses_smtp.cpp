// The SMTP client's reading of a server's replies. The first byte chooses the session (bit 0:
// authentication with a password; bits 1-2: how many mails, 1 to 4; bit 3: the mails come in
// two batches); the rest is what the server sends, in clear, on a channel in memory (one end of
// a socket pair, whose other end then closes).
// Properties: the session ends (no hang), memory stays bounded (the reader's line and reply
// bounds), and every mail is reported exactly once, sent or failed.
#include <sys/socket.h>
#include <unistd.h>

#include <QHash>

#include "core/communication/SequenceurCommunication.h"
#include "fuzz/EnvironnementFuzz.h"
#include "mail/smtp/ClientSmtp.h"
#include "platform/systeme/Handles.h"
#include "platform/systeme/PortsCompletion.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

namespace {

// One channel: the client's end of the socket pair, opened at once.
class TPointDAttacheMemoire final : public TInterfacedObject,
                                    public IPointDAttacheCanauxCommunication {
  INTERFACES_OBJET(TPointDAttacheMemoire, TInterfacedObject, IPointDAttacheCanauxCommunication);

 public:
  explicit TPointDAttacheMemoire(int AFd) : FFd(AFd) {}
  bool EstVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool A) override { FVerrouille = A; }
  DWORD Initialiser(THandle) override { return 0; }
  DWORD Finaliser() override { return 0; }
  DWORD OuvrirCanal(THandle APort, OVERLAPPED *, TCanal &ACanal, TBytes &) override {
    if (FOuvert) return 0;
    FOuvert = true;
    ACanal = FFd;
    return CreateIoCompletionPort(FFd, APort, 0, 0) == 0 ? GetLastError() : 0;
  }
  bool ValiderOuverture(TCanal, QString &ADescription) override {
    ADescription = QStringLiteral("memoire");
    return true;
  }
  DWORD FermerCanal(TCanal ACanal) override { return CloseHandle(ACanal) ? 0 : GetLastError(); }
  bool EstOrienteMessages() override { return false; }

 private:
  int FFd;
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
      QStringLiteral("objet"), false, QStringLiteral("Subject: s\r\n\r\n.corps\r\n"), {});
}

const TypeConfigSmtp &ConfigDeBase() {
  static const TypeConfigSmtp config = [] {
    TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
    c.NomServeur = QStringLiteral("127.0.0.1");
    c.PortTcpServeur = 25;
    c.SansChiffrement = true;
    c.Confirmes = true;
    c.InitialiserValeursChiffrees();
    return c;
  }();
  return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t mode = donnees[0];
  // Far beyond every bound of the reader; a socket pair's buffer holds it without blocking.
  const QByteArray octets = fuzz::Octets(donnees + 1, std::min<size_t>(taille - 1, 96 * 1024));

  TypeConfigSmtp config = ConfigDeBase().Dupliquer();
  if (mode & 1) {
    config.AvecAuthentification = true;
    config.Identifiant = TypeLoginChiffre(QStringLiteral("alice"));
    config.MotDePasse = TypeMotDePasseChiffre(QStringLiteral("s3cret"));
  }
  const int nombre = 1 + ((mode >> 1) & 3);
  auto rappel = ComPtr<TRappel>(Creer<TRappel>());
  TypeCourriersSmtp lot;
  for (int i = 0; i < nombre; ++i) lot << Courrier(i);
  if ((mode & 8) && nombre > 1) {
    rappel->Lots << lot.mid(0, 1) << lot.mid(1);
  } else {
    rappel->Lots << lot;
  }

  int paire[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0) std::abort();
  qsizetype ecrits = 0;
  while (ecrits < octets.size()) {
    const ssize_t n = ::write(paire[1], octets.constData() + ecrits, octets.size() - ecrits);
    if (n <= 0) std::abort();
    ecrits += n;
  }
  ::shutdown(paire[1], SHUT_WR);
  {
    TClientSmtp client(
        config, ComPtr<ICallBackClientSmtp>(rappel.get()), false,
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheMemoire>(paire[0]));
    client.EnvoyerTout();
  }
  ::close(paire[1]);
  for (int i = 0; i < nombre; ++i)
    fuzz::Verifier(rappel->Rapports.value(QString::number(i)) == 1,
                   "chaque courrier est signalé une fois", QString::number(i));
  fuzz::Verifier(rappel->Rapports.size() == nombre, "aucun autre courrier n'est signalé");
  return 0;
}
