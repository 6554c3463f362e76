// The SMTP client against a real SMTP server (aiosmtpd) on 127.0.0.1: what goes on the wire byte
// for byte, TLS and authentication, the failures of the server and of the connection, the reply
// time-out on the manual clock, and the texts the dialogue is made of.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/objets/ObjetInterfacable.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/html/CourrierHtml.h"
#include "mail/smtp/ClientSmtp.h"
#include "mail/smtp/TextesSmtp.h"
#include "network/sessionshttp/UtilitairesIpHlpApi.h"
#include "platform/base/Horloge.h"
#include "tests/support/Leve.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"
#include "tests/support/smtp/ServeurSmtp.h"

namespace testclientsmtp {

using testsmtp::TServeurSmtp;

// Plays the application's side of a session: hands out the queued batches and records what the
// client reports. The session may run on another thread, so m_ guards the lists. Tests read them
// directly once the session has ended, and through Copie, IdsEchecs or AttendreTrace while it may
// still be running.
class TRappel final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappel, TInterfacedObject, ICallBackClientSmtp);

 public:
  QList<TypeCourriersSmtp> Lots;
  // Called on the loop thread each time a batch is asked for.
  std::function<void()> SurApprovisionnement;

  // The hook runs before the lock is taken, so it may block for long while another thread still
  // reads the records. Once Lots is used up the answer is an empty batch, which is how the client
  // learns that nothing is left to send.
  TypeCourriersSmtp DemanderApprovisionement() override {
    if (SurApprovisionnement) SurApprovisionnement();
    std::lock_guard l(m_);
    return Lots.isEmpty() ? TypeCourriersSmtp() : Lots.takeFirst();
  }
  // Records the trace even when TracesVoulues is false, so a client that ignores the refusal is
  // caught by a non-empty list.
  void TraiterTrace(const QString &ATrace) override { Noter(Traces, ATrace); }
  void TraiterErreur(const QString &AErreur) override { Noter(Erreurs, AErreur); }
  // Keeps the identifier with its message, so it cannot go through Noter. It wakes nobody: the
  // only wait in this class is for a trace.
  void TraiterEchecCourrierEnvoye(const QString &AErreur, const TypeCourrierSmtp &C) override {
    std::lock_guard l(m_);
    Echecs << qMakePair(C.Identifiant, AErreur);
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &C) override {
    Noter(Succes, C.Identifiant);
  }
  bool GetTracesVoulues() override { return TracesVoulues; }
  // Read by the session without the lock, so set it before the session starts.
  bool TracesVoulues = true;

  // Waits (a bound that only guards against a hang) for a trace that AEgal matches.
  bool AttendreTrace(const QString &ATrace) {
    std::unique_lock l(m_);
    // The match is on the whole text of a trace, not a part of it. The predicate is checked before
    // the first wait, so a trace that arrived earlier counts too; false means 30 seconds went by
    // without it.
    return cv_.wait_for(l, std::chrono::seconds(30), [&] { return Traces.contains(ATrace); });
  }
  // The parameter is a reference so that the copy is made under the lock. Taken by value, the list
  // would be copied by the caller before the lock is held.
  QStringList Copie(const QStringList &AListe) {
    std::lock_guard l(m_);
    return AListe;
  }
  // Identifiers of the failed mails, in report order.
  QStringList IdsEchecs() {
    std::lock_guard l(m_);
    QStringList r;
    for (const auto &e : Echecs) r << e.first;
    return r;
  }

  QStringList Traces, Erreurs, Succes;
  QList<QPair<QString, QString>> Echecs;

 private:
  // AListe has to be one of the lists guarded by m_. The notification comes after the lock is
  // released, so a thread woken in AttendreTrace can take the mutex at once.
  void Noter(QStringList &AListe, const QString &ATexte) {
    {
      std::lock_guard l(m_);
      AListe << ATexte;
    }
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
};

// Config turns these three modes into two flags: Aucun sets SansChiffrement, Implicite sets
// TLSImplicite, and StartTls leaves both false.
enum class TModeTls { Aucun, StartTls, Implicite };

// Complete configuration for the local server, without authentication; MotDePasse or Jeton adds
// that afterwards. The 10000 of TimeOut is in the units of the manual clock, and the test of the
// silent server moves that clock by 10001 to pass it, so change both together.
TypeConfigSmtp Config(int APort, TModeTls AMode) {
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = QStringLiteral("127.0.0.1");
  c.PortTcpServeur = static_cast<Word>(APort);
  c.Confirmes = true;
  c.TimeOut = 10000;
  c.SansChiffrement = AMode == TModeTls::Aucun;
  c.TLSImplicite = AMode == TModeTls::Implicite;
  c.InitialiserValeursChiffrees();
  return c;
}

// Touches the authentication fields alone, so the TLS mode chosen in Config stays as it was.
void MotDePasse(TypeConfigSmtp &c, const QString &AUtilisateur, const QString &AMotDePasse) {
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasIdentifiantMotDePasse;
  c.Identifiant = TypeLoginChiffre(AUtilisateur);
  c.MotDePasse = TypeMotDePasseChiffre(AMotDePasse);
}

// The access token is handed over ready-made in JetonAcces. The two https end points are filler
// for a complete configuration: no test here starts a server behind them.
void Jeton(TypeConfigSmtp &c, const QString &AUtilisateur, const QString &AJeton) {
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.Identifiant = TypeLoginChiffre(AUtilisateur);
  TypeConfigOAuthSmtp &o = c.ConfigOAuth;
  o.IdClient = TypeLoginChiffre(QStringLiteral("client-velmo"));
  o.PointTermAutorisation = QStringLiteral("https://127.0.0.1/autoriser");
  o.PointTermJeton = QStringLiteral("https://127.0.0.1/jeton");
  o.Etendue = QStringLiteral("smtp");
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre(AJeton);
}

TypeCourrierSmtp Courrier(
    const QString &AId, const QStringList &ADirects,
    const QString &ADonnees = QStringLiteral("Subject: essai\r\n\r\nCorps\r\n"),
    const QStringList &ACopies = {}) {
  TypeDestinatairesEMail d;
  for (const QString &a : ADirects) d[gdeDirect] << TypeNomEtAdresseEMail::Create({}, a);
  for (const QString &a : ACopies) d[gdeEnCopie] << TypeNomEtAdresseEMail::Create({}, a);
  return TypeCourrierSmtp::Create(
      AId, TypeNomEtAdresseEMail::Create({}, QStringLiteral("exp@velmo.test")), d,
      QStringLiteral("essai"), false, ADonnees.toUtf8(), {});
}

// For example "alice" gives "YWxpY2U=". A plain literal is turned into a QByteArray up to its
// first NUL, so data that holds NUL bytes has to come with an explicit length.
QString Base64(const QByteArray &AOctets) {
  return QString::fromLatin1(AOctets.toBase64());
}

// The client is expected to greet with the lower-case form of the full machine name, so the
// comparison text is lowered here.
QString NomMachine() {
  return NomCompletPoste().toLower();
}

// The test PKI: an authority trusted by the machine's "ROOT" store, and the server's files.
struct TPki {
  testpki::TAutorite ca = testpki::TAutorite::Creer();
  QString dossier = testenv::NouveauDossier(QStringLiteral("pki-smtp"));
  // Writes two certificate and key pairs into the folder. "serveur" comes from the authority the
  // machine is told to trust; "etranger" comes from a second authority that is never declared, so
  // a client that checks the chain has to refuse it.
  TPki() {
    testhttp::FaireConfianceMachine(ca.Certificat());
    ca.EmettreServeur().EcrireFichiers(dossier, QStringLiteral("serveur"));
    testpki::TAutorite::Creer(QStringLiteral("CN=Autorite etrangere"))
        .EmettreServeur()
        .EcrireFichiers(dossier, QStringLiteral("etranger"));
  }
  // Adds the TLS keys to a server scenario. The mode is "starttls" or "implicite", and nom picks
  // one of the two pairs written by the constructor, "serveur" unless told otherwise.
  void Tls(QJsonObject &s, const char *mode, const QString &nom = QStringLiteral("serveur")) const {
    s[QStringLiteral("tls")] = QString::fromLatin1(mode);
    s[QStringLiteral("certificat")] = dossier + u'/' + nom + QStringLiteral(".crt");
    s[QStringLiteral("cle")] = dossier + u'/' + nom + QStringLiteral(".key");
  }
};

// Built on the first call and shared by the whole run, so the certificates are made once and a run
// without a TLS test makes none.
TPki &Pki() {
  static TPki pki;
  return pki;
}

// These have to match what the tests pass to MotDePasse, or the server refuses the login.
QJsonObject Utilisateurs() {
  return QJsonObject{{QStringLiteral("alice"), QStringLiteral("s3cret")}};
}

// Runs a session to its end on this thread.
void Executer(const TypeConfigSmtp &AConfig, const ComPtr<TRappel> &ARappel) {
  // The last argument is the discovery mode; false means a normal sending session. The client
  // holds the callback through an interface pointer of its own, and the caller keeps ARappel to
  // read the records afterwards.
  TClientSmtp client(AConfig, ComPtr<ICallBackClientSmtp>(ARappel.get()), false);
  client.EnvoyerTout();
}

// An empty batch is not queued: with nothing in Lots, the first request already gets an empty one.
ComPtr<TRappel> NouveauRappel(const TypeCourriersSmtp &ALot) {
  auto r = ComPtr<TRappel>(Creer<TRappel>());
  if (!ALot.isEmpty()) r->Lots << ALot;
  return r;
}

// A thread that is joined when it goes out of scope.
struct TFil {
  std::thread t;
  ~TFil() {
    // Destroying a std::thread that is still joinable ends the program. A failed ASSERT returns
    // from the middle of a test, so the join has to happen here and not at the end of the test
    // body.
    if (t.joinable()) t.join();
  }
};

TEST(ClientSmtp, UnLotPartOctetPourOctetAvecLesCommandesEnveloppeGroupees) {
  TServeurSmtp serveur(testenv::NouveauDossier(),
                       {{QStringLiteral("capacites"), QJsonArray{QStringLiteral("PIPELINING")}}});
  // A port of 0 means the server did not start, and nothing after this line would make sense.
  ASSERT_NE(serveur.Port(), 0);
  // A line starting with a dot, a bare LF, a bare CR, and the same address as direct recipient
  // and as copy.
  auto rappel = NouveauRappel(
      {Courrier(
           QStringLiteral("m1"), {QStringLiteral("b@velmo.test"), QStringLiteral("a@velmo.test")},
           QStringLiteral(".debut\r\nligne\n.milieu\rfin\r\n"), {QStringLiteral("a@velmo.test")}),
       Courrier(QStringLiteral("m2"), {QStringLiteral("c@velmo.test")},
                QStringLiteral("Subject: deux\r\n\r\n.\r\n"))});
  Executer(Config(serveur.Port(), TModeTls::Aucun), rappel);

  EXPECT_EQ(rappel->Erreurs, QStringList());
  EXPECT_EQ(rappel->Succes, (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
  EXPECT_TRUE(rappel->Echecs.isEmpty());
  // The recipients come out in address order although "b" was given first, and "a", both direct
  // and copy, is named once. In the data ".debut" gets a second dot; the bare LF after "ligne"
  // becomes CR LF, which puts ".milieu" at the start of a line and so doubles its dot as well; the
  // bare CR before "fin" becomes CR LF. The second mail follows without RSET because the first one
  // succeeded.
  const QString attendu = QStringLiteral("EHLO ") + NomMachine() +
                          QStringLiteral(
                              "\r\n"
                              "MAIL FROM:<exp@velmo.test>\r\n"
                              "RCPT TO:<a@velmo.test>\r\n"
                              "RCPT TO:<b@velmo.test>\r\n"
                              "DATA\r\n"
                              "..debut\r\nligne\r\n..milieu\r\nfin\r\n.\r\n"
                              "MAIL FROM:<exp@velmo.test>\r\n"
                              "RCPT TO:<c@velmo.test>\r\n"
                              "DATA\r\n"
                              "Subject: deux\r\n\r\n..\r\n.\r\n"
                              "QUIT\r\n");
  EXPECT_EQ(serveur.Journal(), attendu);
  // The server announced PIPELINING, so one of its reads must hold exactly these three commands.
  // DATA is not among them: it is sent apart.
  EXPECT_TRUE(serveur.Lectures().contains(QStringLiteral(
      "MAIL FROM:<exp@velmo.test>\r\nRCPT TO:<a@velmo.test>\r\nRCPT TO:<b@velmo.test>\r\n")))
      << serveur.Lectures().join(u'|').toStdString();
}

// A composed mail goes out exactly as written: the converter's message (encoded header words,
// folded lines, the HTML with its entities, a line starting with a dot, the attachment's Base64
// lines) through the DATA text, byte for byte.
TEST(ClientSmtp, UnCourrierHtmlConvertiPartOctetPourOctet) {
  // Fixes the zone used for the Date header: 08:30:05 UTC on a summer day in Paris has to be
  // written "10:30:05 +0200".
  testenv::TFuseau fuseau("Europe/Paris");
  // The second argument counts milliseconds from 1 January 1601. 13427368205 seconds less the
  // 11644473600 up to 1970 is 1782894605 in Unix time, the instant given at the end of the line.
  THorlogeManuelle horloge(86400000, 13427368205000);  // 2026-07-01 08:30:05 UTC
  TRemplacementHorloge remplacement(horloge);
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp parametres;
  parametres.ConfigSmtp = Config(serveur.Port(), TModeTls::Aucun);
  TypeInfoExpediteurSmtp compte = InfoExpediteurParDefaut.Dupliquer();
  compte.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(QStringLiteral("Zoé Müller"), QStringLiteral("zoe@velmo.test"));
  parametres.ComptesExpediteur.InfoExpediteurs << compte;
  parametres.ComptesExpediteur.CompteUtilise = QStringLiteral("zoe@velmo.test");

  // The name given here comes back as the MIME boundary of the expected message.
  auto courrier = std::make_unique<TCourrierHtml>(QStringLiteral("NouvelleSection1"));
  courrier->AjouterDestinatairesDeGenre(
      {TypeNomEtAdresseEMail::Create(QStringLiteral("Marie Curie"),
                                     QStringLiteral("marie@velmo.test"))},
      gdeDirect);
  courrier->AjouterDestinatairesDeGenre(
      {TypeNomEtAdresseEMail::Create({}, QStringLiteral("paul@velmo.test"))}, gdeEnCopie);
  courrier->SetObjet(QStringLiteral("Réunion du conseil de classe"));
  courrier->SetNomMailer(QStringLiteral("Velmo 1.0"));
  courrier->SetIdentifiant(QStringLiteral("202607011030050001.Velmo@poste"));
  courrier->AjouterEntetePersonnalise(QStringLiteral("X-Priorite: 1"));
  // One accent for the entities, one line with a leading dot, and one bare LF that has to leave as
  // CR LF.
  courrier->SetContenuHtml(QStringLiteral("<p>Été</p>\r\n.ligne pointée\nfin\r\n"));
  // Base64 lines of 76 characters hold 57 bytes each, so 130 bytes make two full lines and a last
  // one of 16 bytes, which ends in "==". That covers both the folding and the padding.
  QByteArray pieceJointe(130, Qt::Uninitialized);
  // A fixed pattern with bytes above 127 and zeros among them. The first three are 00, 83 and 06
  // in hexadecimal, hence the "AIMG" that opens the expected attachment.
  for (qsizetype k = 0; k < pieceJointe.size(); ++k)
    pieceJointe[k] = static_cast<char>((k * 131) ^ (k >> 3));
  courrier->AjouterPieceJointe(pieceJointe, QStringLiteral("compte rendu.pdf"));
  TypeListeCourriersHtml courriers;
  courriers.push_back(std::move(courrier));
  TypeCourriersSmtp lot;
  TConvertisseurEMail(parametres).Convertir(courriers, {}, false, lot);
  auto rappel = NouveauRappel(lot);
  Executer(parametres.ConfigSmtp, rappel);
  EXPECT_EQ(rappel->Succes, QStringList{QStringLiteral("202607011030050001.Velmo@poste")});

  // In the subject the word with an accent is encoded and the others stay plain. The HTML turns
  // its accents into entities, which is why the part can be declared us-ascii and 7bit. The space
  // of the file name becomes an underscore. The doubled dot and the closing "." line belong to the
  // SMTP transfer, not to the message.
  const QByteArray attendu =
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed;\r\n"
      "\tboundary=\"NouvelleSection1\"\r\n"
      "From: =?utf-8?Q?Zo=C3=A9=20M=C3=BCller?= <zoe@velmo.test>\r\n"
      "TO: \"Marie Curie\" <marie@velmo.test>\r\n"
      "CC: paul@velmo.test\r\n"
      "Subject: =?utf-8?Q?R=C3=A9union?= du conseil de classe\r\n"
      "Date: Wed, 01 Jul 2026 10:30:05 +0200\r\n"
      "X-Mailer: Velmo 1.0\r\n"
      "Message-ID: <202607011030050001.Velmo@poste>\r\n"
      "X-Priorite: 1\r\n"
      "\r\n"
      "This is a multi-part message in MIME format.\r\n"
      "\r\n"
      "--NouvelleSection1\r\n"
      "Content-Type: text/html;\r\n"
      "\tcharset=\"us-ascii\"\r\n"
      "Content-Transfer-Encoding: 7bit\r\n"
      "\r\n"
      "<p>&Eacute;t&eacute;</p>\r\n"
      "..ligne point&eacute;e\r\n"
      "fin\r\n"
      "\r\n"
      "--NouvelleSection1\r\n"
      "Content-Type: application/pdf;\r\n"
      "\tname=\"compte_rendu.pdf\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "Content-Description: compte_rendu.pdf\r\n"
      "Content-Disposition: attachment;\r\n"
      "\tfilename=\"compte_rendu.pdf\"\r\n"
      "\r\n"
      "AIMGiQyPEpUZmh+gJaYrrDKxNLs+vUDHS8hN0lfUWd5k52LtaOt28X3+ewSBAo8IlhWQH5oZpCOv\r\n"
      "LKk2szC9OshLzkHER9pd0VLXaO1u42T6efxz9nUIjwOABZofnBGWLK8qpSCjPrk1tjPMScpHwF7d\r\n"
      "WNdS0WzrZ+Rh/nv4dfKQEw==\r\n"
      "\r\n"
      "--NouvelleSection1--\r\n"
      ".\r\n";
  const QByteArray journal = serveur.Journal().toLatin1();
  // Skips the 6 characters of the command itself. Without a DATA command indexOf gives -1 and
  // debut is 5, which the ASSERT_GT below turns into a failure.
  const qsizetype debut = journal.indexOf("DATA\r\n") + 6;
  const qsizetype fin = journal.indexOf("QUIT\r\n");
  ASSERT_GT(debut, 5);
  EXPECT_EQ(journal.mid(debut, fin - debut), attendu) << journal.toStdString();
}

TEST(ClientSmtp, UnRappelQuiNeVeutPasDeTracesNEnRecoitAucune) {
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  // The case with traces proves that this very session produces some, so the empty list of the
  // second case means something.
  for (const bool voulues : {true, false}) {
    SCOPED_TRACE(voulues);
    auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test")})});
    rappel->TracesVoulues = voulues;
    Executer(Config(serveur.Port(), TModeTls::Aucun), rappel);
    EXPECT_EQ(rappel->Succes, QStringList{QStringLiteral("m1")});
    const QStringList traces = rappel->Copie(rappel->Traces);
    if (voulues)
      // The message traced as the text its bytes hold.
      EXPECT_TRUE(traces.contains(
          QStringLiteral(">> Subject: essai<cr><lf>\r\n<cr><lf>\r\nCorps<cr><lf>\r\n.<cr><lf>")))
          << traces.join(u'|').toStdString();
    else
      EXPECT_EQ(traces, QStringList());
  }
}

// One session to play: scenario completes the server's description, config changes a client
// configuration that starts without TLS or login, and envoye tells whether the mail must be
// accepted. Texts in horsJournal must not occur anywhere in the dialogue.
struct TCasSession {
  const char *nom;
  std::function<void(QJsonObject &)> scenario;
  std::function<void(TypeConfigSmtp &)> config;
  bool envoye;
  QStringList dansJournal;  // each must occur, in this order
  QStringList horsJournal;
};

TEST(ClientSmtp, LesSessionsChiffreesEtAuthentifieesSuiventLeServeur) {
  // PLAIN sends an empty authorization name, a NUL, the user, a NUL and the password: 1 + 5 + 1 +
  // 6 = 13 bytes. The length is given because the data starts with a NUL and would otherwise be
  // read as empty.
  const QString plain =
      QStringLiteral("AUTH PLAIN ") + Base64(QByteArray("\0alice\0s3cret", 13)) + "\r\n";
  // The literal is cut after the first \x01 for a reason: a hexadecimal escape takes every
  // hexadecimal digit that follows, so "\x01auth" would swallow the "a".
  const QString xoauth2 = QStringLiteral("AUTH XOAUTH2 ") +
                          Base64(
                              "user=alice\x01"
                              "auth=Bearer jeton-42\x01\x01") +
                          "\r\n";
  const std::vector<TCasSession> cas = {
      {"STARTTLS puis PLAIN",
       [&](QJsonObject &s) { Pki().Tls(s, "starttls"); },
       [](TypeConfigSmtp &c) {
         // With encryption required and TLSImplicite left false, the client has to ask for
         // STARTTLS. The expected list then wants another EHLO after it, since what a server said
         // before TLS no longer counts.
         c.SansChiffrement = false;
         MotDePasse(c, QStringLiteral("alice"), QStringLiteral("s3cret"));
       },
       true,
       {QStringLiteral("STARTTLS\r\n"), QStringLiteral("EHLO "), plain, QStringLiteral("DATA\r\n")},
       {}},
      {"TLS implicite puis LOGIN",
       [&](QJsonObject &s) {
         Pki().Tls(s, "implicite");
         // PLAIN is withdrawn to bring out LOGIN, which sends the user and the password as two
         // separate Base64 lines.
         s[QStringLiteral("mecanismes_exclus")] = QJsonArray{QStringLiteral("PLAIN")};
       },
       [](TypeConfigSmtp &c) {
         c.SansChiffrement = false;
         c.TLSImplicite = true;
         MotDePasse(c, QStringLiteral("alice"), QStringLiteral("s3cret"));
       },
       true,
       {QStringLiteral("AUTH LOGIN\r\n") + Base64("alice") + "\r\n" + Base64("s3cret") + "\r\n"},
       {QStringLiteral("STARTTLS")}},
      {"XOAUTH2 avec le jeton",
       [](QJsonObject &s) {
         s[QStringLiteral("jeton")] = QStringLiteral("jeton-42");
         // With OAUTHBEARER on offer the client would take that one, as the next case shows.
         s[QStringLiteral("mecanismes_exclus")] = QJsonArray{QStringLiteral("OAUTHBEARER")};
       },
       [](TypeConfigSmtp &c) { Jeton(c, QStringLiteral("alice"), QStringLiteral("jeton-42")); },
       true,
       {xoauth2},
       {}},
      {"OAUTHBEARER avec le jeton",
       [](QJsonObject &s) { s[QStringLiteral("jeton")] = QStringLiteral("jeton-42"); },
       [](TypeConfigSmtp &c) { Jeton(c, QStringLiteral("alice"), QStringLiteral("jeton-42")); },
       true,
       {QStringLiteral("AUTH OAUTHBEARER ")},
       {QStringLiteral("XOAUTH2")}},
      {"AUTH= ancienne forme : PLAIN choisi",
       [](QJsonObject &s) {
         // An old spelling with an equals sign in place of the space. The client has to read the
         // list all the same, and takes PLAIN although LOGIN comes first.
         s[QStringLiteral("capacites")] = QJsonArray{QStringLiteral("AUTH=LOGIN PLAIN")};
       },
       [](TypeConfigSmtp &c) { MotDePasse(c, QStringLiteral("alice"), QStringLiteral("s3cret")); },
       true,
       {plain},
       {QStringLiteral("AUTH LOGIN")}},
      {"HELO sans ESMTP dans l'annonce",
       [](QJsonObject &s) { s[QStringLiteral("ident")] = QStringLiteral("Velmo test"); },
       [](TypeConfigSmtp &) {},
       true,
       {QStringLiteral("HELO ") + NomMachine() + "\r\nMAIL FROM:"},
       {QStringLiteral("EHLO")}},
      {"annonce d'un proxy puis du serveur",
       [](QJsonObject &s) {
         // The embedded line end makes the greeting two complete 220 replies, and ESMTP is in the
         // second. A client that looked at the first one alone would say HELO, or take the second
         // as the reply to its own command.
         s[QStringLiteral("ident")] =
             QStringLiteral("proxy ready\r\n220 mx.velmo.test ESMTP Velmo test");
       },
       [](TypeConfigSmtp &) {},
       true,
       {QStringLiteral("EHLO ") + NomMachine() + "\r\nMAIL FROM:"},
       {}},
      {"autorité étrangère refusée",
       [&](QJsonObject &s) { Pki().Tls(s, "starttls", QStringLiteral("etranger")); },
       [](TypeConfigSmtp &c) {
         // The certificate is refused during the handshake that follows STARTTLS, so neither the
         // login nor the envelope may appear in the dialogue.
         c.SansChiffrement = false;
         MotDePasse(c, QStringLiteral("alice"), QStringLiteral("s3cret"));
       },
       false,
       {QStringLiteral("STARTTLS\r\n")},
       {QStringLiteral("AUTH"), QStringLiteral("MAIL")}},
      {"STARTTLS attendu mais absent : rien en clair",
       [](QJsonObject &) {},
       [](TypeConfigSmtp &c) {
         // This server offers no STARTTLS. The client has to stop after EHLO instead of going on
         // in clear with the password.
         c.SansChiffrement = false;
         MotDePasse(c, QStringLiteral("alice"), QStringLiteral("s3cret"));
       },
       false,
       {QStringLiteral("EHLO ")},
       {QStringLiteral("AUTH"), QStringLiteral("MAIL")}},
  };
  for (const TCasSession &c : cas) {
    SCOPED_TRACE(c.nom);
    // The users are put in first, so that a case can add to the description or replace them. Each
    // case gets a server of its own, and with it an empty journal.
    QJsonObject scenario{{QStringLiteral("utilisateurs"), Utilisateurs()}};
    c.scenario(scenario);
    TServeurSmtp serveur(testenv::NouveauDossier(), scenario);
    ASSERT_NE(serveur.Port(), 0);
    TypeConfigSmtp config = Config(serveur.Port(), TModeTls::Aucun);
    c.config(config);
    auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test")})});
    Executer(config, rappel);
    const QString journal = serveur.Journal();
    if (c.envoye) {
      EXPECT_EQ(rappel->Succes, QStringList{QStringLiteral("m1")});
      EXPECT_EQ(rappel->Erreurs, QStringList());
    } else {
      EXPECT_EQ(rappel->IdsEchecs(), QStringList{QStringLiteral("m1")});
      EXPECT_FALSE(rappel->Erreurs.isEmpty());
    }
    // Each search starts where the previous match ended, which checks the order. In the STARTTLS
    // case the "EHLO " found is therefore the second one. A text that is missing leaves the
    // position alone, so those after it are still checked.
    qsizetype position = 0;
    for (const QString &t : c.dansJournal) {
      const qsizetype p = journal.indexOf(t, position);
      EXPECT_GE(p, 0) << t.toStdString() << "\n" << journal.toStdString();
      if (p >= 0) position = p + t.size();
    }
    for (const QString &t : c.horsJournal) {
      EXPECT_FALSE(journal.contains(t)) << t.toStdString() << "\n" << journal.toStdString();
    }
    // The secrets never reach a trace.
    for (const QString &trace : rappel->Traces) {
      // Each secret is looked for in the form it takes on the wire: the clear token, the whole
      // PLAIN answer, and the password alone as LOGIN sends it.
      EXPECT_FALSE(trace.contains(QStringLiteral("jeton-42"))) << trace.toStdString();
      EXPECT_FALSE(trace.contains(Base64(QByteArray("\0alice\0s3cret", 13))))
          << trace.toStdString();
      EXPECT_FALSE(trace.contains(Base64("s3cret"))) << trace.toStdString();
      if (trace.startsWith(QStringLiteral(">> AUTH PLAIN"))) {
        EXPECT_EQ(trace, QStringLiteral(">> AUTH PLAIN ****<cr><lf>"));
      }
    }
  }
}

// The server goes no higher than TLS 1.1, so the same session has to fail with the default setting
// and pass once AccepterAnciennesVersionsTLS is set.
TEST(ClientSmtp, UnServeurTls11NePasseQuAvecLesAnciennesVersionsAcceptees) {
  for (bool anciennes : {false, true}) {
    SCOPED_TRACE(anciennes);
    QJsonObject scenario;
    Pki().Tls(scenario, "implicite");
    scenario[QStringLiteral("tls_max")] = QStringLiteral("1.1");
    TServeurSmtp serveur(testenv::NouveauDossier(), scenario);
    ASSERT_NE(serveur.Port(), 0);
    TypeConfigSmtp config = Config(serveur.Port(), TModeTls::Implicite);
    config.AccepterAnciennesVersionsTLS = anciennes;
    auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test")})});
    Executer(config, rappel);
    if (anciennes) {
      EXPECT_EQ(rappel->Succes, QStringList{QStringLiteral("m1")})
          << rappel->Erreurs.join(u'\n').toStdString();
      EXPECT_TRUE(rappel->Traces.contains(QStringLiteral("(Négociation TLS)")));
    } else {
      EXPECT_EQ(rappel->IdsEchecs(), QStringList{QStringLiteral("m1")});
      // With implicit TLS no command can go out before the handshake is done, so a refused version
      // leaves the journal empty.
      EXPECT_EQ(serveur.Journal(), QString());
    }
  }
}

// One fault of the server and what becomes of the mails m1, m2 and m3 of a single batch.
struct TCasFaute {
  const char *nom;
  QJsonObject fautes;
  QStringList succes;
  QStringList echecs;           // identifiers, in report order, each once
  QString debutErreurCourrier;  // of the first failed mail ("" : empty message)
  bool erreurSession;
};

// Describes a fault for the server: on the occurrence number fois of the command, it does action
// with texte. Faute("RCPT", 2, "reponse", ...) hits the second RCPT of the session, which is the
// second recipient of m1.
QJsonObject Faute(const char *commande, int fois, const char *action, const QString &texte = {}) {
  return QJsonObject{
      {QString::fromLatin1(commande),
       QJsonArray{QJsonObject{{QStringLiteral("fois"), fois},
                              {QStringLiteral("action"), QString::fromLatin1(action)},
                              {QStringLiteral("texte"), texte}}}}};
}

TEST(ClientSmtp, LesFautesDuServeurEchouentChaqueCourrierUneSeuleFois) {
  const QString echange =
      QStringLiteral("Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n");
  // How far a fault reaches depends on its kind. A refused recipient costs its own mail and the
  // session goes on. A closed or cut connection also fails the mails still waiting, while those
  // already accepted stay successes. A reply without a reasonable end stops the session with an
  // error.
  const std::vector<TCasFaute> cas = {
      {"550 sur deux lignes au second RCPT",
       Faute("RCPT", 2, "reponse", QStringLiteral("550-Premiere ligne\r\n550 Seconde ligne")),
       {QStringLiteral("m2"), QStringLiteral("m3")},
       {QStringLiteral("m1")},
       echange + QStringLiteral("550-Premiere ligne\r\n550 Seconde ligne\r\n"),
       false},
      {"421 puis fermeture au deuxième courrier",
       Faute("MAIL", 2, "fermer", QStringLiteral("421 Service indisponible")),
       {QStringLiteral("m1")},
       {QStringLiteral("m2"), QStringLiteral("m3")},
       echange + QStringLiteral("421 Service indisponible\r\n"),
       false},
      {"connexion coupée pendant DATA",
       Faute("DATA", 1, "couper"),
       {},
       {QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")},
       QStringLiteral("Le serveur de messagerie a fermé la connexion (phase : contenu du message, "
                      "après DATA)."),
       false},
      {"ligne démesurée",
       Faute("MAIL", 1, "enorme", QStringLiteral("x")),
       {},
       {QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")},
       {},
       true},
      {"lignes de continuation sans fin",
       Faute("MAIL", 1, "continuations"),
       {},
       {QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")},
       {},
       true},
  };
  for (const TCasFaute &c : cas) {
    SCOPED_TRACE(c.nom);
    TServeurSmtp serveur(testenv::NouveauDossier(), {{QStringLiteral("fautes"), c.fautes}});
    ASSERT_NE(serveur.Port(), 0);
    auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test"),
                                                                 QStringLiteral("b@velmo.test")}),
                                 Courrier(QStringLiteral("m2"), {QStringLiteral("c@velmo.test")}),
                                 Courrier(QStringLiteral("m3"), {QStringLiteral("d@velmo.test")})});
    Executer(Config(serveur.Port(), TModeTls::Aucun), rappel);
    EXPECT_EQ(rappel->Succes, c.succes);
    // Comparing the whole list also proves that no mail is reported twice, for instance once by
    // the fault and again when the session closes.
    EXPECT_EQ(rappel->IdsEchecs(), c.echecs);
    // The message is compared in full, and for the first failed mail alone. An empty expectation
    // leaves it unchecked.
    if (!c.debutErreurCourrier.isEmpty() && !rappel->Echecs.isEmpty()) {
      EXPECT_EQ(rappel->Echecs.first().second, c.debutErreurCourrier);
    }
    // False leaves the session errors unchecked; it does not require that there be none.
    if (c.erreurSession) {
      ASSERT_FALSE(rappel->Erreurs.isEmpty());
      EXPECT_TRUE(rappel->Erreurs.first().startsWith(echange))
          << rappel->Erreurs.first().toStdString();
      // The server's reply is quoted in the error, so an oversized reply has to be shortened to
      // keep the text within 1024 characters.
      EXPECT_LE(rappel->Erreurs.first().size(), 1024);
    }
    // Of the cases above, only the refused recipient meets this condition: m1 fails and m2 still
    // goes through on the same connection.
    if (c.succes.contains(QStringLiteral("m2")) && c.echecs == QStringList{QStringLiteral("m1")}) {
      // The mail after the failure starts with RSET, the one after a success does not.
      const QString journal = serveur.Journal();
      // Exactly one: m2 follows a failure and clears the envelope left by m1, while m3 follows a
      // success.
      EXPECT_EQ(journal.count(QStringLiteral("RSET\r\n")), 1);
      EXPECT_TRUE(journal.contains(
          QStringLiteral("RSET\r\nMAIL FROM:<exp@velmo.test>\r\nRCPT TO:<c@velmo.test>")))
          << journal.toStdString();
    }
  }
}

TEST(ClientSmtp, ChaqueTraceArriveSansAutreDetenteurEtLaSessionNEnGardeRien) {
  // A refused recipient also makes the session trace the texts of its resources (the replies it
  // ignores) besides those it makes.
  TServeurSmtp serveur(testenv::NouveauDossier(),
                       {{QStringLiteral("capacites"), QJsonArray{QStringLiteral("PIPELINING")}},
                        {QStringLiteral("fautes"),
                         Faute("RCPT", 1, "reponse", QStringLiteral("550 Boite inconnue"))}});
  ASSERT_NE(serveur.Port(), 0);
  auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test"),
                                                               QStringLiteral("b@velmo.test")}),
                               Courrier(QStringLiteral("m2"), {QStringLiteral("c@velmo.test")},
                                        QStringLiteral("Subject: deux\r\n\r\n") +
                                            QString(4096, u'x') + QStringLiteral("\r\n"))});
  TClientSmtp client(Config(serveur.Port(), TModeTls::Aucun),
                     ComPtr<ICallBackClientSmtp>(rappel.get()), false);
  client.EnvoyerTout();
  // The client is still there: each trace kept by the callback is held by it alone.
  ASSERT_TRUE(
      rappel->Traces.contains(QStringLiteral("[Info] Message ignoré car la tâche est "
                                             "annulée")))
      << rappel->Traces.join(u'|').toStdString();
  // isDetached is true when nobody else shares the string's buffer, so a reference kept by the
  // client would show here. The loop takes each trace by reference, since a copy would itself be a
  // second holder.
  for (const QString &trace : rappel->Traces)
    EXPECT_TRUE(trace.isDetached()) << trace.toStdString();
  // A text someone else holds, even alone, reaches the callback as a copy of its own.
  const QString gardee = QStringLiteral("tenue ailleurs ") + QString::number(7);
  // The first text has a buffer shared with gardee and with the loop's list, the second lives in
  // static storage. Handed on as they are, neither would be detached.
  for (const QString &texte : {gardee, QStringLiteral("littérale")}) {
    client.Tracer(texte);
    EXPECT_EQ(rappel->Traces.last(), texte);
    EXPECT_TRUE(rappel->Traces.last().isDetached()) << texte.toStdString();
  }
}

// The end of a session run on another thread.
struct TFin {
  std::mutex m;
  std::condition_variable cv;
  bool fini = false;
  void Signaler() {
    {
      std::lock_guard l(m);
      fini = true;
    }
    cv.notify_all();
  }
  // A bound in real time that only guards against a session that never ends.
  bool Attendre(int AMs) {
    std::unique_lock l(m);
    // The flag is tested before waiting, so a session that ended earlier is seen at once.
    return cv.wait_for(l, std::chrono::milliseconds(AMs), [&] { return fini; });
  }
};

// Moves the manual clock past the time-out while the session's loop waits on it, until the
// session ends. A few rounds, since the loop may still be handling the last bytes when the clock
// first moves (and then counts the time-out from there).
bool AvancerJusquAFin(THorlogeManuelle &AHorloge, TFin &AFin, uint64_t APas) {
  for (int i = 0; i < 6; ++i) {
    // The clock moves only if somebody is waiting on it; a move made before the loop starts its
    // wait would not count towards the time-out.
    if (AHorloge.AttendreAttentes(1, 5000)) AHorloge.Avancer(APas);
    // Real time, at most 3 seconds a round, for the session's thread to react and finish. If it
    // does not, the next round moves the clock again.
    if (AFin.Attendre(3000)) return true;
  }
  return false;
}

TEST(ClientSmtp, UnServeurQuiSeTaitEstArreteParLeDelaiDAttente) {
  const QString delai = QStringLiteral("Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
  // traceAvantSilence is the trace that shows the client has reached the silence: "250 2.1.0 O" is
  // 11 bytes, hence the 11 of the first case. apresQuit marks a silence that comes once the mail
  // has been accepted.
  struct TCas {
    const char *nom;
    QJsonObject fautes;
    QString traceAvantSilence;
    bool apresQuit;
  };
  // Half a line: the bytes of the reply restart the wait, they do not stop it.
  const std::vector<TCas> cas = {
      {"demi-ligne puis silence", Faute("MAIL", 1, "demi", QStringLiteral("250 2.1.0 O")),
       QStringLiteral("<- 11 octets reçus"), false},
      {"QUIT sans réponse", Faute("QUIT", 1, "silence"), QStringLiteral(">> QUIT<cr><lf>"), true},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    THorlogeManuelle horloge;
    // Has to be in place before the client exists, so that the session measures its waits on the
    // manual clock.
    TRemplacementHorloge remplacement(horloge);
    auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test")})});
    TFin fin;
    // Ends in this order: the peer (which closes the connection), the session's thread, the
    // client.
    std::optional<TClientSmtp> client;
    TFil fil;
    TServeurSmtp serveur(testenv::NouveauDossier(), {{QStringLiteral("fautes"), c.fautes}});
    ASSERT_NE(serveur.Port(), 0);
    // The client needs the server's port and yet has to outlive the server, so it is declared
    // above it as an empty optional and built here.
    client.emplace(Config(serveur.Port(), TModeTls::Aucun),
                   ComPtr<ICallBackClientSmtp>(rappel.get()), false);
    fil.t = std::thread([&] {
      client->EnvoyerTout();
      fin.Signaler();
    });
    ASSERT_TRUE(rappel->AttendreTrace(c.traceAvantSilence));
    // 10001 is just past the configured 10000. After QUIT even six rounds of 1001 make 6006, less
    // than that, so the case passes only if the wait for the reply to QUIT is shorter than the
    // normal one.
    EXPECT_TRUE(AvancerJusquAFin(horloge, fin, c.apresQuit ? 1001 : 10001))
        << rappel->Copie(rappel->Traces).join(u'\n').toStdString();
    // After QUIT the mail is already delivered, so the time-out is traced and nothing more. In the
    // middle of a mail the same text becomes the session's error and the mail fails.
    if (c.apresQuit) {
      EXPECT_TRUE(rappel->Copie(rappel->Traces).contains(delai));
      EXPECT_EQ(rappel->Copie(rappel->Erreurs), QStringList());
      EXPECT_EQ(rappel->Copie(rappel->Succes), QStringList{QStringLiteral("m1")});
    } else {
      EXPECT_EQ(rappel->Copie(rappel->Erreurs), QStringList{delai});
      EXPECT_EQ(rappel->IdsEchecs(), QStringList{QStringLiteral("m1")});
    }
  }
}

TEST(ClientSmtp, UneInterruptionDUnAutreThreadEchoueLesCourriersEtEnvoieQuit) {
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test")}),
                               Courrier(QStringLiteral("m2"), {QStringLiteral("b@velmo.test")})});
  TClientSmtp client(Config(serveur.Port(), TModeTls::Aucun),
                     ComPtr<ICallBackClientSmtp>(rappel.get()), false);
  std::mutex m;
  std::condition_variable cv;
  bool demande = false, interrompu = false;
  // Holds the session's thread inside its request for a batch until the interruption has been
  // asked for, so no mail can start before it. A later request does not block, because interrompu
  // stays true. The wait releases m, which lets the test's thread go on.
  rappel->SurApprovisionnement = [&] {
    std::unique_lock l(m);
    demande = true;
    cv.notify_all();
    cv.wait_for(l, std::chrono::seconds(30), [&] { return interrompu; });
  };
  {
    // The thread is declared before the lock so that the lock goes first on the way out. Joined
    // with m still held, the hook could not take the mutex again and the join would never return.
    TFil fil;
    fil.t = std::thread([&] { client.EnvoyerTout(); });
    std::unique_lock l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(30), [&] { return demande; }));
    client.DemanderInterruption(QStringLiteral("arrêt demandé"));
    interrompu = true;
    cv.notify_all();
  }
  EXPECT_EQ(rappel->Erreurs,
            QStringList{QStringLiteral(
                "L'envoi de courriers électroniques a été interrompu (arrêt demandé)")});
  // The batch is handed over after the interruption, and its two mails must still be reported as
  // failed rather than dropped in silence.
  EXPECT_EQ(rappel->IdsEchecs(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
  EXPECT_TRUE(rappel->Succes.isEmpty());
  const QString journal = serveur.Journal();
  // An interruption still closes the dialogue politely: no message is begun, and QUIT is the last
  // command.
  EXPECT_FALSE(journal.contains(QStringLiteral("DATA"))) << journal.toStdString();
  EXPECT_TRUE(journal.endsWith(QStringLiteral("QUIT\r\n"))) << journal.toStdString();
}

TEST(ClientSmtp, LeModeDecouverteApprendCeQueLeServeurOffreSansRienEnvoyer) {
  // With these three mechanisms withdrawn XOAUTH2 is what remains, so discovery has to conclude
  // that the server wants OAuth.
  QJsonObject scenario{{QStringLiteral("mecanismes_exclus"),
                        QJsonArray{QStringLiteral("PLAIN"), QStringLiteral("LOGIN"),
                                   QStringLiteral("OAUTHBEARER")}}};
  Pki().Tls(scenario, "starttls");
  TServeurSmtp serveur(testenv::NouveauDossier(), scenario);
  ASSERT_NE(serveur.Port(), 0);
  TypeConfigSmtp config = Config(serveur.Port(), TModeTls::StartTls);
  config.Confirmes = false;  // discovery needs no complete configuration
  // A mail is queued on purpose: it must be neither sent nor reported, as the two empty lists at
  // the end of this part check.
  auto rappel = NouveauRappel({Courrier(QStringLiteral("m1"), {QStringLiteral("a@velmo.test")})});
  TClientSmtp client(config, ComPtr<ICallBackClientSmtp>(rappel.get()), true);
  client.EnvoyerTout();
  EXPECT_EQ(rappel->Erreurs, QStringList());
  // What was learned is read from the client's own configuration; the local config passed to the
  // constructor is not the one that is completed.
  EXPECT_TRUE(client.ConfigSmtp().AvecAuthentification);
  EXPECT_EQ(client.ConfigSmtp().GenreAuthentification, gasOAuth);
  EXPECT_FALSE(client.ConfigSmtp().AccepterAnciennesVersionsTLS);
  const QString journal = serveur.Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral("STARTTLS\r\n")));
  EXPECT_FALSE(journal.contains(QStringLiteral("AUTH"))) << journal.toStdString();
  EXPECT_FALSE(journal.contains(QStringLiteral("MAIL"))) << journal.toStdString();
  EXPECT_TRUE(rappel->Succes.isEmpty());
  EXPECT_TRUE(rappel->Echecs.isEmpty());

  // On the submission ports the mode of TLS is the port's, whatever the configuration says.
  struct {
    Word port;
    bool sansChiffrement, implicite;
  } const ports[] = {{465, false, true}, {587, false, false}};
  for (const auto &p : ports) {
    // Starts from the opposite of what the port requires, STARTTLS on 465 and implicit TLS on 587,
    // and with encryption off. A right answer can then come only from the port. The constructor is
    // enough for this, and no session is run.
    TypeConfigSmtp c = Config(p.port, p.implicite ? TModeTls::StartTls : TModeTls::Implicite);
    c.SansChiffrement = true;
    TClientSmtp decouverte(c, ComPtr<ICallBackClientSmtp>(rappel.get()), true);
    EXPECT_EQ(decouverte.ConfigSmtp().SansChiffrement, p.sansChiffrement) << p.port;
    EXPECT_EQ(decouverte.ConfigSmtp().TLSImplicite, p.implicite) << p.port;
  }
}

TEST(TextesSmtp, LaFormeEnveloppeDUneAdresse) {
  const struct {
    QString adresse;
    bool smtpUtf8;
    QString forme;
  } cas[] = {
      {QStringLiteral("a.b@velmo.test"), false, QStringLiteral("<a.b@velmo.test>")},
      // SMTPUTF8 is a parameter of MAIL, never part of an address's form.
      {QStringLiteral("jürgen@bücher.de"), true, QStringLiteral("<jürgen@bücher.de>")},
      // Only the domain is converted, and a local part keeps its case.
      {QStringLiteral("Jurgen@Bücher.de"), false, QStringLiteral("<Jurgen@xn--bcher-kva.de>")},
      {QStringLiteral("a@b@пример.рф"), false, QStringLiteral("<a@b@xn--e1afmkfd.xn--p1ai>")},
  };
  for (const auto &c : cas) EXPECT_EQ(smtp::FormeEnveloppe(c.adresse, c.smtpUtf8), c.forme);

  // A local part that is not 7-bit names another mailbox once converted: refused without
  // SMTPUTF8, the address named.
  for (const QString &a : {QStringLiteral("jürgen@bucher.de"), QStringLiteral("élève@bücher.de")}) {
    try {
      smtp::FormeEnveloppe(a, false);
      // Reached only if the address was accepted. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << a.toStdString();
    } catch (const ECourrierRefuseSmtp &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Le courrier n'a pas été envoyé : le serveur de "
                                            "messagerie n'accepte pas les adresses "
                                            "internationales comme « ") +
                                 a + QStringLiteral(" »."));
    }
  }

  // Control characters and blanks would cut the command or add parameters to it.
  const QString refusees[] = {QStringLiteral("a b@velmo.test"),
                              QStringLiteral("a@velmo.test>\r\nRSET"),
                              QStringLiteral("a@velmo.test> NOTIFY=NEVER"),
                              QStringLiteral("a\t@velmo.test"),
                              QString::fromUtf16(u"a\u0001@velmo.test"),
                              QStringLiteral("sansarobasé")};
  // Each is refused with the address quoted as it was given, control characters included. The last
  // one has no "@" at all.
  for (const QString &a : refusees)
    EXPECT_EQ(testenv::MessageLeve([&] { smtp::FormeEnveloppe(a, false); }),
              QStringLiteral("Adresse e-mail incorrecte \"") + a + u'"');
}

TEST(TextesSmtp, LesDomainesSontEnPunycodeCommeLesEcritQt) {
  // Qt's own conversion serves as the reference. The list mixes accents, other scripts and a plain
  // ASCII name, which has to come out unchanged.
  const QString domaines[] = {QStringLiteral("bücher.example"),   QStringLiteral("münchen.de"),
                              QStringLiteral("例え.テスト"),      QStringLiteral("пример.рф"),
                              QStringLiteral("ñandú.velmo.test"), QStringLiteral("velmo.test")};
  for (const QString &d : domaines)
    EXPECT_EQ(smtp::VersAscii(d), QString::fromLatin1(QUrl::toAce(d))) << d.toStdString();
}

TEST(TextesSmtp, LeTexteDesDonneesAToutesSesFinsDeLigneEnCrLfEtSesPointsDoubles) {
  // A missing last line end is added, and the closing "." line is there even for empty data. Take
  // "a\r.\rb\r\n": each bare CR becomes CR LF, which leaves "." alone on a line, so it is doubled.
  // In "a\n\r\n" the LF and the CR LF are two line ends and give an empty line, not one merged
  // end.
  const struct {
    QByteArray donnees, envoye;
  } cas[] = {
      {"a\r\n", "a\r\n.\r\n"},
      {".a\r\n", "..a\r\n.\r\n"},
      {"a\r\n.b\r\n", "a\r\n..b\r\n.\r\n"},
      {"a", "a\r\n.\r\n"},
      // A bare line end must not end the message for a server that takes it as one.
      {"a\n.\nMAIL FROM:<x@y>\r\n", "a\r\n..\r\nMAIL FROM:<x@y>\r\n.\r\n"},
      {"a\r.\rb\r\n", "a\r\n..\r\nb\r\n.\r\n"},
      {"a\n\r\n", "a\r\n\r\n.\r\n"},
      {"", ".\r\n"},
  };
  for (const auto &c : cas) EXPECT_EQ(smtp::TexteDonnees(c.donnees), c.envoye);
}

TEST(TextesSmtp, LaFormeVisibleMontreChaqueFinDeLigneEtNeCoupeQueLesInterieures) {
  // A break is written after an LF that has text behind it, so "a\rb\nc" is cut once and its lone
  // CR is shown without a cut. Line ends that close the text are not cut, even two in a row; a
  // text made of a single LF keeps its break.
  const struct {
    QString texte, visible;
  } cas[] = {
      {QStringLiteral("QUIT\r\n"), QStringLiteral("QUIT<cr><lf>")},
      {QStringLiteral("a\r\nb\r\n"), QStringLiteral("a<cr><lf>\r\nb<cr><lf>")},
      {QStringLiteral("a\r\n\r\n"), QStringLiteral("a<cr><lf><cr><lf>")},
      {QStringLiteral("a\rb\nc"), QStringLiteral("a<cr>b<lf>\r\nc")},
      {QStringLiteral("\r\r\n"), QStringLiteral("<cr><cr><lf>")},
      {QStringLiteral("\n"), QStringLiteral("<lf>\r\n")},
      {QString(), QString()},
  };
  for (const auto &c : cas)
    EXPECT_EQ(smtp::FormeVisible(c.texte), c.visible) << c.visible.toStdString();
}

TEST(TextesSmtp, EnUsAsciiChaqueCaractereHorsAsciiDevientUnSeulPointDInterrogation) {
  // The last case has its two surrogates in the wrong order, low before high: they do not form a
  // pair and count as two characters.
  const struct {
    QString texte;
    QByteArray usAscii;
  } cas[] = {
      {QStringLiteral("MAIL FROM:<a@b>\r\n"), "MAIL FROM:<a@b>\r\n"},
      {QString::fromUtf16(u"é\u00FFx"), "??x"},
      // A surrogate pair is one character; a lone surrogate is one too.
      {QString::fromUtf16(u"a\U0001F600b"), "a?b"},
      {QString(QChar(0xD800)) + u'z', "?z"},
      {QString(QChar(0xDC00)) + QChar(0xD800), "??"},
  };
  for (const auto &c : cas) EXPECT_EQ(smtp::Encoder(c.texte, smtp::TEncodage::UsAscii), c.usAscii);
  // In UTF-8 nothing is replaced: the accent takes two bytes, and the surrogate pair becomes one
  // sequence of four.
  EXPECT_EQ(smtp::Encoder(QString::fromUtf16(u"é\U0001F600"), smtp::TEncodage::Utf8),
            QByteArray("\xC3\xA9\xF0\x9F\x98\x80"));
}

TEST(TextesSmtp, UnMessageEstHuitBitsPourLeCorpsOuPourSesSeulesEntetes) {
  // The field message expects the answer for the whole text, entetes the one for the headers
  // alone. A text that begins with an empty line has no headers, and one without any empty line is
  // headers to its end, so its 8-bit byte counts for both.
  const struct {
    QByteArray donnees;
    bool message, entetes;
  } cas[] = {
      {"Subject: a\r\n\r\nb\r\n", false, false},
      {"Subject: a\r\n\r\n\xC3\xA9\r\n", true, false},
      {"Subject: \xC3\xA9\r\n\r\nb\r\n", true, true},
      // Whatever the line ends, the first empty line ends the headers.
      {"Subject: a\n\n\xC3\xA9", true, false},
      {"Subject: a\r\r\xC3\xA9", true, false},
      {"Subject: a\n\r\n\xC3\xA9", true, false},
      {"\r\n\xC3\xA9", true, false},
      {"Subject: a\r\nX: \xC3\xA9", true, true},
  };
  for (const auto &c : cas) {
    // The second argument limits the search to the headers. An 8-bit byte there makes both answers
    // true; one in the body makes only the first true.
    EXPECT_EQ(smtp::MessageHuitBits(c.donnees, false), c.message) << c.donnees.toStdString();
    EXPECT_EQ(smtp::MessageHuitBits(c.donnees, true), c.entetes) << c.donnees.toStdString();
  }
}

}  // namespace testclientsmtp
