// Mails to a real SMTP server (aiosmtpd on 127.0.0.1) that offers or withholds SMTPUTF8 and
// 8BITMIME: the exact envelope commands for ASCII and international addresses, 8-bit text and
// over-long lines, the message GMime reads back from the bytes the server got; a batch where one
// mail cannot go; and a connection dropped in the middle of DATA (a server on a bare socket).
#include <gmime/gmime.h>

#include <gtest/gtest.h>

#include <QJsonObject>

#include "core/objets/ObjetInterfacable.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/html/CourrierHtml.h"
#include "mail/smtp/ClientSmtp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/smtp/ServeurSmtp.h"

using namespace Qt::StringLiterals;

namespace testenveloppesmtp {

using testsmtp::TServeurSmtp;

// The client pulls its mails from this object and reports each outcome back to it. The object only
// records, so a test fills Lot first, lets the client run, then compares the four lists. The lists
// keep the order of the calls, which lets a test check sequence as well as content.
class TRappel final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappel, TInterfacedObject, ICallBackClientSmtp);

 public:
  TypeCourriersSmtp Lot;
  // std::exchange hands the batch over and leaves Lot empty, so a second request gets an empty
  // list instead of the same mails again.
  TypeCourriersSmtp DemanderApprovisionement() override { return std::exchange(Lot, {}); }
  void TraiterTrace(const QString &ATrace) override { Traces << ATrace; }
  void TraiterErreur(const QString &AErreur) override { Erreurs << AErreur; }
  void TraiterEchecCourrierEnvoye(const QString &AErreur, const TypeCourrierSmtp &C) override {
    // The identifier in front ties a reason to its mail: "m1" refused for reason R is recorded as
    // "m1 : R". An empty reason still leaves "m1 : ", so a failure without text is not lost.
    Echecs << C.Identifiant + u" : "_s + AErreur;
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &C) override { Succes << C.Identifiant; }

  QStringList Traces, Erreurs, Echecs, Succes;
};

// Settings for a session in clear with the local server. They start from a duplicate of the shared
// defaults, and InitialiserValeursChiffrees comes last, once the fields have their final values.
TypeConfigSmtp Config(int APort) {
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"127.0.0.1"_s;
  c.PortTcpServeur = static_cast<Word>(APort);
  c.Confirmes = true;
  c.TimeOut = 10000;
  c.SansChiffrement = true;
  c.InitialiserValeursChiffrees();
  return c;
}

// Builds a mail without the HTML converter: ADonnees is the finished message, headers included, so
// a test can put raw 8-bit octets in it. The envelope takes its addresses from the arguments, not
// from the headers; the tests pass messages that hold just a Subject line.
TypeCourrierSmtp Brut(const QString &AId, const QString &AExpediteur, const QString &ADestinataire,
                      const QByteArray &ADonnees) {
  TypeDestinatairesEMail d;
  d[gdeDirect] << TypeNomEtAdresseEMail::Create({}, ADestinataire);
  return TypeCourrierSmtp::Create(AId, TypeNomEtAdresseEMail::Create({}, AExpediteur), d,
                                  u"essai"_s, false, ADonnees, {});
}

// A composed HTML mail from "Zoé Müller" (or ANom) with the subject "Réunion" (or AObjet),
// converted as the sending chain does; AHtml gets the bytes of its text/html part as composed.
// The recipient bears the sender's name too.
TypeCourrierSmtp Compose(const QString &AId, const QString &AExpediteur,
                         const QString &ADestinataire, const QString &AHtml,
                         QByteArray &AHtmlOctets, const QString &ANom = u"Zoé Müller"_s,
                         const QString &AObjet = u"Réunion"_s) {
  TypeParametresSmtp parametres;
  // The port given here reaches no socket: these parameters go to the converter alone, and each
  // test gives the client a Config of its own with the server's real port.
  parametres.ConfigSmtp = Config(25);
  TypeInfoExpediteurSmtp compte = InfoExpediteurParDefaut.Dupliquer();
  compte.NomEtAdresse = TypeNomEtAdresseEMail::Create(ANom, AExpediteur);
  parametres.ComptesExpediteur.InfoExpediteurs << compte;
  // The account in use is designated by its address, so this must be the same text as the address
  // of the account added just above.
  parametres.ComptesExpediteur.CompteUtilise = AExpediteur;
  auto courrier = std::make_unique<TCourrierHtml>(u"NouvelleSection1"_s);
  courrier->AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create(ANom, ADestinataire)},
                                        gdeDirect);
  courrier->SetObjet(AObjet);
  courrier->SetIdentifiant(AId);
  courrier->SetContenuHtml(AHtml);
  // The octets have to be read before the mail is moved into the list below; after the move,
  // courrier is null.
  AHtmlOctets = courrier->GetSectionHtml()->GetContenuOctets();
  TypeListeCourriersHtml courriers;
  courriers.push_back(std::move(courrier));
  TypeCourriersSmtp lot;
  TConvertisseurEMail(parametres).Convertir(courriers, {}, false, lot);
  // Exactly one mail was put in, and first() requires a list that is not empty: a conversion that
  // yielded nothing would break that precondition.
  return lot.first();
}

// The client's bytes after its EHLO line, up to DATA included (up to QUIT when no DATA went).
QByteArray Enveloppe(const QByteArray &AJournal) {
  // The first line end closes the EHLO line. For "EHLO x\r\nQUIT\r\n" it stands at 6, so debut is
  // 8; QUIT also stands at 8, and the result is empty, which is what the refused cases expect.
  const qsizetype debut = AJournal.indexOf("\r\n") + 2;
  qsizetype fin = AJournal.indexOf("DATA\r\n");
  // The 6 added is the length of "DATA" and its line end, so that command belongs to the result,
  // whereas QUIT is left out.
  fin = fin < 0 ? AJournal.indexOf("QUIT\r\n") : fin + 6;
  return AJournal.mid(debut, fin - debut);
}

// The message as the server got it: what follows DATA, its final "." line dropped and its dots
// unstuffed.
QByteArray Message(const QByteArray &AJournal) {
  const qsizetype debut = AJournal.indexOf("DATA\r\n");
  // The search starts at DATA itself, so that an empty message is found too: its final dot follows
  // the line end of the DATA command directly. The two octets of the line end before the dot are
  // kept below, since they belong to the message.
  const qsizetype fin = AJournal.indexOf("\r\n.\r\n", debut);
  if (debut < 0 || fin < 0) return {};
  // The line end put in front lets the replacement see a stuffed dot on the very first line as
  // well; mid(2) takes it off again. With "DATA\r\nab\r\n.\r\n", debut is 0 and fin is 8, so 8 + 2
  // - 0 - 6 = 4 octets are taken: "ab" and its line end.
  QByteArray m = "\r\n" + AJournal.mid(debut + 6, fin + 2 - debut - 6);
  m.replace("\r\n..", "\r\n.");
  return m.mid(2);
}

// Lengths leave out the line end, as the limit of 998 they are compared with does. Splitting at
// the line feed leaves the carriage return on the line, hence the octet taken off: "abc\r\nde\r\n"
// gives 3.
qsizetype LigneLaPlusLongue(const QByteArray &AOctets) {
  qsizetype plusLongue = 0;
  for (const QByteArray &l : AOctets.split('\n'))
    plusLongue = std::max(plusLongue, l.size() - (l.endsWith('\r') ? 1 : 0));
  return plusLongue;
}

// Gives back one GObject reference when the pointer goes. It is meant for objects whose
// constructor hands over a reference; what the GMime getters return is borrowed from its parent
// and stays a plain pointer. unique_ptr does not call its deleter on null, so a failed
// construction needs no special case.
template <class T>
struct TLibererGObject {
  void operator()(T *AObjet) const { g_object_unref(AObjet); }
};
template <class T>
using TPtrGObject = std::unique_ptr<T, TLibererGObject<T>>;

// What GMime reads from a message: the sender's and the first recipient's display names, the
// subject, and the decoded content of its first leaf part.
struct TLecture {
  QString NomExpediteur;
  QString NomDestinataire;
  QString Objet;
  QByteArray Contenu;
};

QString PremierNom(InternetAddressList *AListe) {
  // Two absences stay distinct: "<aucun>" when the message has no address at all, an empty string
  // when the address is there without a display name. A failed comparison thus tells which of the
  // two was lost.
  if (!AListe || internet_address_list_length(AListe) == 0) return QStringLiteral("<aucun>");
  const char *nom = internet_address_get_name(internet_address_list_get_address(AListe, 0));
  return QString::fromUtf8(nom ? nom : "");
}

TLecture LireAvecGMime(const QByteArray &AMessage) {
  g_mime_init();
  TLecture r;
  TPtrGObject<GMimeStream> flux(
      g_mime_stream_mem_new_with_buffer(AMessage.constData(), AMessage.size()));
  TPtrGObject<GMimeParser> analyseur(g_mime_parser_new_with_stream(flux.get()));
  TPtrGObject<GMimeMessage> message(g_mime_parser_construct_message(analyseur.get(), nullptr));
  // A message that cannot be parsed gives a reading whose fields are all empty, and the
  // comparisons in the tests then fail instead of crashing.
  if (!message) return r;
  r.NomExpediteur = PremierNom(g_mime_message_get_from(message.get()));
  r.NomDestinataire = PremierNom(g_mime_message_get_to(message.get()));
  // A message without a subject gives a null pointer here, which fromUtf8 turns into a null
  // string.
  r.Objet = QString::fromUtf8(g_mime_message_get_subject(message.get()));
  GMimeObject *partie = g_mime_message_get_mime_part(message.get());
  // Goes down the first child at each level until it meets something that is not a multipart, so a
  // text part nested in several containers is still reached. The null test in the condition covers
  // a container without children.
  while (partie && GMIME_IS_MULTIPART(partie))
    partie = g_mime_multipart_get_part(GMIME_MULTIPART(partie), 0);
  if (!partie || !GMIME_IS_PART(partie)) return r;
  GMimeDataWrapper *contenu = g_mime_part_get_content(GMIME_PART(partie));
  if (!contenu) return r;
  TPtrGObject<GMimeStream> sortie(g_mime_stream_mem_new());
  // Writing the wrapper out undoes the transfer encoding (quoted-printable or base64), so Contenu
  // can be compared with the octets as they were before the conversion.
  g_mime_data_wrapper_write_to_stream(contenu, sortie.get());
  GByteArray *octets = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sortie.get()));
  // The byte array belongs to the stream sortie, which is released on return: the octets must be
  // copied here, not merely pointed to.
  r.Contenu =
      QByteArray(reinterpret_cast<const char *>(octets->data), static_cast<qsizetype>(octets->len));
  return r;
}

// The two switches run in opposite directions: SMTPUTF8 has to be asked for, 8BITMIME has to be
// taken away. Scenario(false, true) is therefore an empty object.
QJsonObject Scenario(bool ASmtpUtf8, bool A8BitMime) {
  QJsonObject s;
  if (ASmtpUtf8) s[u"smtputf8"_s] = true;
  if (!A8BitMime) s[u"sans_8bitmime"_s] = true;
  return s;
}

TEST(EnveloppeEtContenuSmtp, LesAdressesEtLesCorpsPartentSansRienPerdre) {
  // The address is filled in by each refused case: the message must quote the one at fault, be it
  // the sender's or the recipient's.
  const QString refusInternational =
      u"Le courrier n'a pas été envoyé : le serveur de messagerie n'accepte pas les adresses "
      u"internationales comme « %1 »."_s;
  const QString refus8Bits =
      u"Le courrier n'a pas été envoyé : son texte n'est pas en ASCII sur 7 bits et le serveur de "
      u"messagerie n'accepte pas le texte sur 8 bits."_s;
  // A hexadecimal escape in C++ swallows every hexadecimal digit that follows it. The letters
  // right after the escapes here (l, v, t) are not such digits; an "a" or an "e" in their place
  // would have to start a new literal.
  const QByteArray corps8Bits =
      "Subject: essai\r\n\r\n\xC3\xA9l\xC3\xA8ve No\xC3\xABl \xC3\xA0 "
      "\xC3\xB4t\xC3\xA9\r\n";
  // The tags add 7 octets to each run, which makes lines of 1,207 and 3,014 octets, both above the
  // limit of 998 checked on what the server receives. The encoding has to cut them, and decoding
  // has to give them back whole.
  const QString longues =
      u"<p>"_s + QString(1200, u'a') + u"</p>\r\n<p>"_s + QString(3007, u'b') + u"</p>\r\n"_s;
  struct TCas {
    const char *Nom;
    bool SmtpUtf8, HuitBits;
    QString Expediteur, Destinataire;
    // This field also picks the road: empty goes through Compose and the converter, anything else
    // goes through Brut as it stands.
    QByteArray Donnees;  // empty: an HTML mail composed from Html
    QString Html;
    QByteArray Enveloppe;  // the client's commands after EHLO, up to DATA
    QString Echec;         // empty: the mail goes
  };
  // BODY=8BITMIME is expected where the message itself holds 8-bit octets: "Été" in the ASCII case
  // does not call for it, because the converted body travels on 7 bits. SMTPUTF8 is expected where
  // an address or a header is in UTF-8 and the server offers it. Without the offer, a domain can
  // still go in its ASCII form (élève.test as xn--lve-6lad.test), but a local part has no such
  // form, so the mail is refused.
  const TCas cas[] = {
      {"ASCII",
       false,
       true,
       u"exp@velmo.test"_s,
       u"a@velmo.test"_s,
       {},
       u"<p>Été</p>\r\n"_s,
       "MAIL FROM:<exp@velmo.test>\r\nRCPT TO:<a@velmo.test>\r\nDATA\r\n",
       {}},
      {"non-ASCII domain without SMTPUTF8",
       false,
       true,
       u"exp@velmo.test"_s,
       u"a@élève.test"_s,
       {},
       u"<p>x</p>"_s,
       "MAIL FROM:<exp@velmo.test>\r\nRCPT TO:<a@xn--lve-6lad.test>\r\nDATA\r\n",
       {}},
      {"non-ASCII domain with SMTPUTF8",
       true,
       true,
       u"exp@velmo.test"_s,
       u"a@élève.test"_s,
       {},
       u"<p>x</p>"_s,
       "MAIL FROM:<exp@velmo.test> SMTPUTF8\r\nRCPT TO:<a@\xC3\xA9l\xC3\xA8ve.test>\r\nDATA\r\n",
       {}},
      {"non-ASCII local part with SMTPUTF8",
       true,
       true,
       u"exp@velmo.test"_s,
       u"élève@velmo.test"_s,
       {},
       u"<p>x</p>"_s,
       // Its header line names the mailbox in UTF-8: 8-bit text, which the server takes.
       "MAIL FROM:<exp@velmo.test> BODY=8BITMIME SMTPUTF8\r\n"
       "RCPT TO:<\xC3\xA9l\xC3\xA8ve@velmo.test>\r\nDATA\r\n",
       {}},
      {"non-ASCII local part without SMTPUTF8",
       false,
       true,
       u"exp@velmo.test"_s,
       u"élève@velmo.test"_s,
       {},
       u"<p>x</p>"_s,
       {},
       refusInternational.arg(u"élève@velmo.test"_s)},
      {"non-ASCII sender without SMTPUTF8",
       false,
       true,
       u"zoé@velmo.test"_s,
       u"a@velmo.test"_s,
       {},
       u"<p>x</p>"_s,
       {},
       refusInternational.arg(u"zoé@velmo.test"_s)},
      {"8-bit body with 8BITMIME",
       false,
       true,
       u"exp@velmo.test"_s,
       u"a@velmo.test"_s,
       corps8Bits,
       {},
       "MAIL FROM:<exp@velmo.test> BODY=8BITMIME\r\nRCPT TO:<a@velmo.test>\r\nDATA\r\n",
       {}},
      {"8-bit header with SMTPUTF8",
       true,
       true,
       u"exp@velmo.test"_s,
       u"a@velmo.test"_s,
       "Subject: \xC3\xA9t\xC3\xA9\r\n\r\nx\r\n",
       {},
       "MAIL FROM:<exp@velmo.test> BODY=8BITMIME SMTPUTF8\r\nRCPT TO:<a@velmo.test>\r\n"
       "DATA\r\n",
       {}},
      {"8-bit body without 8BITMIME",
       false,
       false,
       u"exp@velmo.test"_s,
       u"a@velmo.test"_s,
       corps8Bits,
       {},
       {},
       refus8Bits},
      {"lines of 1,200 and 3,007 octets",
       false,
       true,
       u"exp@velmo.test"_s,
       u"a@velmo.test"_s,
       {},
       longues,
       "MAIL FROM:<exp@velmo.test>\r\nRCPT TO:<a@velmo.test>\r\nDATA\r\n",
       {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // A server per case gives each one its own extensions and a journal that starts with its own
    // EHLO line, on which Enveloppe relies.
    TServeurSmtp serveur(testenv::NouveauDossier(), Scenario(c.SmtpUtf8, c.HuitBits));
    ASSERT_NE(serveur.Port(), 0);
    QByteArray html;
    auto rappel = ComPtr<TRappel>(Creer<TRappel>());
    rappel->Lot << (c.Donnees.isEmpty()
                        ? Compose(u"m1"_s, c.Expediteur, c.Destinataire, c.Html, html)
                        : Brut(u"m1"_s, c.Expediteur, c.Destinataire, c.Donnees));
    {
      // The inner block ends the client before the journal is read. The callback object outlives
      // it through rappel, so its lists can still be read.
      TClientSmtp client(Config(serveur.Port()), ComPtr<ICallBackClientSmtp>(rappel.get()), false);
      client.EnvoyerTout();
    }
    // The journal's text holds one character per octet received, and toLatin1 turns it back into
    // those octets: an "é" sent in UTF-8 is C3 A9 again, as in the expected envelopes. toUtf8
    // would encode each of the two a second time.
    const QByteArray journal = serveur.Journal().toLatin1();
    EXPECT_EQ(Enveloppe(journal), c.Enveloppe) << journal.toStdString();
    if (!c.Echec.isEmpty()) {
      // Comparing the whole list also checks that the refusal was reported once.
      EXPECT_EQ(rappel->Echecs, QStringList{u"m1 : "_s + c.Echec});
      EXPECT_TRUE(rappel->Succes.isEmpty());
      // Nothing of the mail went: the session greeted and quit.
      EXPECT_FALSE(journal.contains("MAIL FROM")) << journal.toStdString();
      EXPECT_TRUE(journal.endsWith("QUIT\r\n")) << journal.toStdString();
      continue;
    }
    EXPECT_EQ(rappel->Succes, QStringList{u"m1"_s}) << rappel->Echecs.join(u'\n').toStdString();
    const QByteArray message = Message(journal);
    // 998 octets without the line end is the longest line the Internet message format allows. The
    // check covers headers as well as body.
    EXPECT_LE(LigneLaPlusLongue(message), 998);
    // The writer leaves out the blanks and line ends around a part's content.
    const TLecture lu = LireAvecGMime(message);
    if (c.Donnees.isEmpty()) {
      EXPECT_EQ(lu.Contenu.trimmed(), html.trimmed());
      EXPECT_EQ(lu.NomExpediteur, u"Zoé Müller"_s);
    } else {
      // A ready-made message must arrive octet for octet, with no header added and no line
      // altered.
      EXPECT_EQ(message, c.Donnees);
      EXPECT_EQ(lu.Contenu.trimmed(), c.Donnees.mid(c.Donnees.indexOf("\r\n\r\n") + 4).trimmed());
    }
  }
}

TEST(EnveloppeEtContenuSmtp, LesNomsEtLObjetArriventTelsQuIlsOntEteComposes) {
  // A name's own quote marks, backslash or angle brackets are quoted or encoded, never replaced;
  // a "; " is folded in no name nor subject (a reader would keep the fold's tab, or drop the
  // blank between two encoded words).
  struct TCas {
    QString Nom, Objet;
  };
  // The quote marks of the first name are part of the name, so they must come back and not be
  // taken for header syntax. The last subject has one semicolon with no blank after it and one
  // with a blank, so both sorts are in one header.
  const TCas cas[] = {
      {u"\"Zoé Müller\""_s, u"Réunion; été"_s},
      {u"Jean \"le chef\" Dupont"_s, u"Facture; relance"_s},
      {u"Jean; Paul"_s, u"Compte rendu; suite; fin"_s},
      {u"Dupont \\ <chef> (équipe)"_s, u"a;b ; c"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom.toStdString());
    TServeurSmtp serveur(testenv::NouveauDossier(), Scenario(false, true));
    ASSERT_NE(serveur.Port(), 0);
    QByteArray html;
    auto rappel = ComPtr<TRappel>(Creer<TRappel>());
    // Compose gives the same name to the sender and to the recipient, so one sending covers both
    // the From and the To headers.
    rappel->Lot << Compose(u"m1"_s, u"exp@velmo.test"_s, u"a@velmo.test"_s, u"<p>x</p>"_s, html,
                           c.Nom, c.Objet);
    {
      TClientSmtp client(Config(serveur.Port()), ComPtr<ICallBackClientSmtp>(rappel.get()), false);
      client.EnvoyerTout();
    }
    ASSERT_EQ(rappel->Succes, QStringList{u"m1"_s}) << rappel->Echecs.join(u'\n').toStdString();
    const QByteArray journal = serveur.Journal().toLatin1();
    const TLecture lu = LireAvecGMime(Message(journal));
    // Standard strings are compared here so that a failure prints readable text.
    EXPECT_EQ(lu.NomExpediteur.toStdString(), c.Nom.toStdString()) << journal.toStdString();
    EXPECT_EQ(lu.NomDestinataire.toStdString(), c.Nom.toStdString()) << journal.toStdString();
    EXPECT_EQ(lu.Objet.toStdString(), c.Objet.toStdString()) << journal.toStdString();
  }
}

TEST(EnveloppeEtContenuSmtp, UnLotOuUnCourrierNePeutPartirEnvoieLesAutres) {
  TServeurSmtp serveur(testenv::NouveauDossier(), Scenario(false, true));
  ASSERT_NE(serveur.Port(), 0);
  const QByteArray donnees = "Subject: essai\r\n\r\nCorps\r\n";
  auto rappel = ComPtr<TRappel>(Creer<TRappel>());
  // The mail that cannot go stands in the middle: m3 proves that the session goes on after the
  // refusal, not just that m1 had left before it.
  rappel->Lot << Brut(u"m1"_s, u"exp@velmo.test"_s, u"a@velmo.test"_s, donnees)
              << Brut(u"m2"_s, u"exp@velmo.test"_s, u"élève@velmo.test"_s, donnees)
              << Brut(u"m3"_s, u"exp@velmo.test"_s, u"b@velmo.test"_s, donnees);
  {
    TClientSmtp client(Config(serveur.Port()), ComPtr<ICallBackClientSmtp>(rappel.get()), false);
    client.EnvoyerTout();
  }
  EXPECT_EQ(rappel->Succes, (QStringList{u"m1"_s, u"m3"_s}));
  EXPECT_EQ(
      rappel->Echecs,
      QStringList{u"m2 : Le courrier n'a pas été envoyé : le serveur de messagerie "
                  u"n'accepte pas les adresses internationales comme « élève@velmo.test »."_s});
  // The refusal of one mail belongs to that mail and must not count as an error of the session.
  EXPECT_TRUE(rappel->Erreurs.isEmpty()) << rappel->Erreurs.join(u'\n').toStdString();
  const QByteArray journal = serveur.Journal().toLatin1();
  // One MAIL command for each mail that went: m2 is refused before anything about it is sent.
  EXPECT_EQ(journal.count("MAIL FROM:<exp@velmo.test>\r\n"), 2) << journal.toStdString();
  // "lve" appears in "élève" in UTF-8 as well as in its ASCII form xn--lve-6lad, so this one
  // search rules out both.
  EXPECT_FALSE(journal.contains("lve")) << journal.toStdString();
  // No transaction was opened for m2, so there is none to cancel.
  EXPECT_FALSE(journal.contains("RSET")) << journal.toStdString();
}

TEST(EnveloppeEtContenuSmtp, UneConnexionCoupeePendantDataDonneSaRaisonEtSaPhase) {
  const QString raison =
      u"Le serveur de messagerie a fermé la connexion (phase : contenu du "
      u"message, après DATA)."_s;
  // The server cuts in three different ways, and the client must give the same reason and the same
  // phase for each of them.
  for (const char *mode : {"apres354", "corps", "reinitialiser"}) {
    SCOPED_TRACE(mode);
    TServeurSmtp serveur(testenv::NouveauDossier(), {{u"coupure"_s, QString::fromLatin1(mode)}});
    ASSERT_NE(serveur.Port(), 0);
    auto rappel = ComPtr<TRappel>(Creer<TRappel>());
    const QByteArray donnees = "Subject: essai\r\n\r\n" + QByteArray(2000, 'x') + "\r\n";
    rappel->Lot << Brut(u"m1"_s, u"exp@velmo.test"_s, u"a@velmo.test"_s, donnees)
                << Brut(u"m2"_s, u"exp@velmo.test"_s, u"b@velmo.test"_s, donnees);
    {
      TClientSmtp client(Config(serveur.Port()), ComPtr<ICallBackClientSmtp>(rappel.get()), false);
      client.EnvoyerTout();
    }
    EXPECT_TRUE(rappel->Succes.isEmpty());
    // Only the mail under way bears the reason. The cut takes away the session before m2 has its
    // turn, yet m2 is still reported as failed, with an empty text, so that no mail of the batch
    // is left without an outcome.
    EXPECT_EQ(rappel->Echecs, (QStringList{u"m1 : "_s + raison, u"m2 : "_s}));
    // The session's own error is that of the mail: reported once, not twice.
    EXPECT_TRUE(rappel->Erreurs.isEmpty()) << rappel->Erreurs.join(u'\n').toStdString();
    const QString trace = u"(Connexion fermée par le serveur)"_s;
    // One trace that starts with this text is enough: what follows it in the line, and its place
    // among the other traces, are left open.
    EXPECT_TRUE(std::any_of(rappel->Traces.begin(), rappel->Traces.end(), [&](const QString &t) {
      return t.startsWith(trace);
    })) << rappel->Traces.join(u'\n').toStdString();
  }
}

}  // namespace testenveloppesmtp
