// The sending chain from HTML mails to a result for the user: the result's text, the send
// protection, the converter and its kept copies, the manager's choice of method; and the
// asynchronous SMTP method against a real SMTP server (aiosmtpd) on 127.0.0.1 while the main loop
// turns, with every report run on the main thread.
#include <gtest/gtest.h>

#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/application/AttenteApplicationVcl.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/AttenteBloquante.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/texte/Traceur.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/enregistrements/Type_ParametresEmail.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/DomainesVelmo.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/ProtectionEnvoi.h"
#include "mail/envoi/ResultatEnvoiCourriersHtml.h"
#include "mail/html/CourrierHtml.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/vcl/boucle/Forms.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/smtp/ServeurSmtp.h"

namespace testenvoicourriers {

using namespace Qt::StringLiterals;
using testsmtp::TServeurSmtp;

// ---- helpers ----------------------------------------------------------------------------------

// Registers a message stack answering AReponse for the life of the object.
struct TMessagesInstalles {
  // The stack wraps the same recording object kept in `messages`, so a test can read back the
  // texts and titles of the questions that were put while the stack was installed.
  explicit TMessagesInstalles(int32_t AReponse)
      : messages(Creer<testmessages::TGestionMessageEnregistree>()) {
    // Set before the stack becomes reachable, so a question can't be answered with a default
    // value. In the tests below 1 confirms a sending and 2 declines it.
    messages->Reponse = AReponse;
    // The stack goes into the shared dictionary of extensions because the protections under test
    // are given no stack by argument. As the dictionary outlives a single test, whatever is added
    // here must be taken out again.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
                ComPtr<IGestionMessageSimple>(messages.get())));
  }
  // Without this removal a later test would still find a stack in the shared dictionary.
  // SansReponseExpliciteDeLUtilisateurRienNePart depends on finding none.
  ~TMessagesInstalles() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }
  ComPtr<testmessages::TGestionMessageEnregistree> messages;
};

std::unique_ptr<TCourrierHtml> CourrierHtml(const QString &AId, const QStringList &ADirects,
                                            const TypeNomsEtAdressesEMail &ACopies = {}) {
  auto c = std::make_unique<TCourrierHtml>(u"SEP"_s);
  TypeNomsEtAdressesEMail directs;
  for (const QString &a : ADirects) directs << TypeNomEtAdresseEMail::Create({}, a);
  c->AjouterDestinatairesDeGenre(directs, gdeDirect);
  if (!ACopies.isEmpty()) c->AjouterDestinatairesDeGenre(ACopies, gdeEnCopie);
  c->SetObjet(u"Objet "_s + AId);
  c->SetIdentifiant(AId + u"@velmo.test"_s);
  c->SetContenuHtml(u"<p>Bonjour "_s + AId + u"</p>"_s);
  return c;
}

// Settings with a single account, marked as the one in use, and a server on the local machine
// without encryption. The default port 25 serves the tests that open no connection; those with a
// server pass its port. Tests change the returned record before they build a method or a converter
// from it.
TypeParametresSmtp Parametres(const QString &ANom, const QString &AAdresse, int APort = 25) {
  TypeParametresSmtp p;
  // The edits go to a duplicate, so one test's account does not leak into the shared default and
  // from there into the next test. The server settings below are treated the same way.
  TypeInfoExpediteurSmtp compte = InfoExpediteurParDefaut.Dupliquer();
  compte.NomEtAdresse = TypeNomEtAdresseEMail::Create(ANom, AAdresse);
  p.ComptesExpediteur.InfoExpediteurs << compte;
  // The account in use is designated by its address, so this must be the address just given to the
  // account.
  p.ComptesExpediteur.CompteUtilise = AAdresse;
  TypeConfigSmtp &c = p.ConfigSmtp;
  c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"127.0.0.1"_s;
  // Word has 16 bits, which covers the whole range of TCP ports; a larger APort would be cut by
  // the cast.
  c.PortTcpServeur = static_cast<Word>(APort);
  c.Confirmes = true;
  // Short enough for a sending that stalls to end the test soon. Tests that make the server fall
  // silent raise it, so that the time-out can't end the session in place of the interruption they
  // check.
  c.TimeOut = 10000;
  c.SansChiffrement = true;
  c.InitialiserValeursChiffrees();
  return p;
}

// Needs an account at index 0, which Parametres provides. Both fields must be set for copies to be
// made: the converter's tests show that the flag with a blank address, or the address without the
// flag, gives none. Call it before the settings are handed to Methode or Convertir.
void GarderCopies(TypeParametresSmtp &AParametres, const QString &AAdresseCopies) {
  AParametres.ComptesExpediteur.InfoExpediteurs[0].ConserverUneCopie = true;
  AParametres.ComptesExpediteur.InfoExpediteurs[0].AdresseDesCopies = AAdresseCopies;
}

// Turns the output parameter into a return value, so the text can be used directly in an
// expectation. AResultat must not be null.
QString Message(const ComPtr<IResultat> &AResultat) {
  QString m;
  AResultat->GetMessage(m);
  return m;
}

// Goes one level down and keeps the order of the sub-results, so a comparison with a list checks
// their number, their order and their texts at once.
QStringList MessagesSousResultats(const ComPtr<IResultat> &AResultat) {
  IResultats sous;
  AResultat->GetResultats(sous);
  QStringList r;
  for (const auto &s : sous) r << Message(s);
  return r;
}

// ---- result text ------------------------------------------------------------------------------

TEST(ResultatEnvoiCourriersHtml, LeTexteDitLeTotalLIssueEtLesDestinatairesConcernes) {
  struct TCas {
    const char *nom;
    int32_t envoyes, echecs;
    QStringList destinataires;
    bool avecCopies;
    QString attendu;
    bool erreur;
    // The session reported an error of its own.
    bool sessionEchouee = false;
  };
  // The total in the first line is sent plus failed: 2 + 1 gives 3, and the failure reads 1/3.
  // With copies, half of the total is announced as copies: 10 gives "dont 5 copies", 2 gives the
  // singular "dont 1 copie", and 0 leaves the parenthesis out.
  const TCas cas[] = {
      {"tout envoyé",
       3,
       0,
       {},
       false,
       u"Envoi d'e-mails : 3\r\n\r\nL'envoi s'est bien déroulé."_s,
       false},
      {"un échec",
       2,
       1,
       {u"\"Zoé\" <zoe@dehors.fr>"_s},
       false,
       u"Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/3\r\n"
       u"Le destinataire concerné est \"Zoé\" <zoe@dehors.fr>."_s,
       true},
      {"plusieurs destinataires, triés, sans doublon",
       1,
       2,
       {u"c@dehors.fr"_s, u"a@dehors.fr"_s, u"c@dehors.fr"_s},
       false,
       u"Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 2/3\r\n"
       u"Les destinataires concernés sont :\r\n\ta@dehors.fr\r\n\tc@dehors.fr"_s,
       true},
      {"copies",
       10,
       0,
       {},
       true,
       u"Envoi d'e-mails : 10 (dont 5 copies pour conservation)\r\n\r\n"
       u"L'envoi s'est bien déroulé."_s,
       false},
      {"une copie",
       1,
       1,
       {u"copies@velmo.test"_s},
       true,
       u"Envoi d'e-mails : 2 (dont 1 copie pour conservation)\r\n\r\n"
       u"Des e-mails n'ont pas pu être envoyés : 1/2\r\n"
       u"Le destinataire concerné est copies@velmo.test."_s,
       true},
      {"rien du tout",
       0,
       0,
       {},
       true,
       u"Envoi d'e-mails : 0\r\n\r\nL'envoi s'est bien déroulé."_s,
       false},
      // A connection test sends nothing: a refused login must not read as a success.
      {"session en échec sans courrier", 0, 0, {}, false, u"Envoi d'e-mails : 0"_s, true, true},
      // Mails that went were delivered, whatever the session said afterwards.
      {"session en échec après l'envoi",
       2,
       0,
       {},
       false,
       u"Envoi d'e-mails : 2\r\n\r\nL'envoi s'est bien déroulé."_s,
       false,
       true},
      {"session en échec avec un courrier refusé",
       0,
       1,
       {u"a@dehors.fr"_s},
       false,
       u"Envoi d'e-mails : 1\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/1\r\n"
       u"Le destinataire concerné est a@dehors.fr."_s,
       true,
       true},
  };
  for (const TCas &c : cas) {
    // A new result for each case, since recipients accumulate in it and would otherwise show up in
    // the next case's text.
    const ComPtr<TResultatEnvoiCourriersHtml> r(Creer<TResultatEnvoiCourriersHtml>());
    r->FNombreEnvoyes = c.envoyes;
    r->FNombreEchecs = c.echecs;
    r->FAvecCopies = c.avecCopies;
    r->FSessionEchouee = c.sessionEchouee;
    // Recipients are added as the table lists them, unsorted and repeated: c, a, c must come out
    // as a, c. The sorting and the removal of doubles are thus the result's own work.
    for (const QString &d : c.destinataires) r->AjouterDestinataire(d);
    QString texte;
    r->GetMessage(texte);
    EXPECT_EQ(texte, c.attendu) << c.nom;
    // By the table, a result is an error as soon as one mail failed, or when the session failed
    // and nothing was sent. A session that fails after two mails went through, with no mail
    // refused, is not one.
    EXPECT_EQ(r->EstErreur(), c.erreur) << c.nom;
  }
}

// ---- protection -------------------------------------------------------------------------------

TEST(ProtectionEnvoi, SeulesLesAdressesHorsDomainesSontRefuseesOuDemandeesUneFois) {
  // The cases below use one address or more in each of the four domains, so a change of the list
  // must stop the test here rather than give puzzling failures further down.
  ASSERT_EQ(DomainesEMailVelmo().size(), 4);
  // The top-level domain .test is reserved for testing, so none of these domains can belong to
  // anyone.
  for (const QString &d : DomainesEMailVelmo())
    EXPECT_TRUE(d.endsWith(u".test"_s)) << d.toStdString();
  // `courriers` holds one inner list per mail, with its direct recipients. `questions` holds the
  // texts the user must have been shown, in order; an empty list means the decision was reached
  // without asking.
  struct TCas {
    const char *nom;
    bool casParCas;
    int32_t reponse;  // of the user, when asked
    QList<QStringList> courriers;
    bool autorise;
    QStringList questions;
  };
  const QString titre =
      u"Message interne : confirmation d'envoi de courriers électroniques à des adresses hors "
      u"Velmo"_s;
  // The addresses follow this text on one line, sorted and joined with ", ".
  const QString debut =
      u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : "_s;
  // In the declined case the two mails go to z and a, then to m and z: a is in-house and drops
  // out, z counts once, and a single question lists m then z. In the strict case the answer is 1,
  // yet the lot is refused and nothing is asked, which shows that the answer plays no part there.
  // The last two cases pin the comparison of domains: it covers the whole domain after the @ and
  // respects case.
  const TCas cas[] = {
      {"tout en interne, refus",
       false,
       2,
       {{u"a@velmo.test"_s, u"b@velmo-groupe.test"_s}, {u"c@velmo-interne.test"_s}},
       true,
       {}},
      {"tout en interne, cas par cas",
       true,
       2,
       {{u"a@velmo.test"_s}, {u"d@velmo-support.test"_s}},
       true,
       {}},
      {"une adresse dehors refuse tout le lot",
       false,
       1,
       {{u"a@velmo.test"_s}, {u"x@dehors.fr"_s}},
       false,
       {}},
      {"cas par cas décliné : la liste triée une seule fois",
       true,
       2,
       {{u"z@dehors.fr"_s, u"a@velmo.test"_s}, {u"m@ailleurs.org"_s, u"z@dehors.fr"_s}},
       false,
       {debut + u"m@ailleurs.org, z@dehors.fr"_s}},
      {"cas par cas confirmé", true, 1, {{u"z@dehors.fr"_s}}, true, {debut + u"z@dehors.fr"_s}},
      {"un domaine de la maison en fin d'un autre domaine",
       true,
       2,
       {{u"x@velmo.test.dehors.fr"_s}},
       false,
       {debut + u"x@velmo.test.dehors.fr"_s}},
      {"la majuscule n'est pas la maison", false, 1, {{u"x@VELMO.TEST"_s}}, false, {}},
  };
  for (const TCas &c : cas) {
    // Installed anew for each case, so the recorded questions start empty and the answer is this
    // case's. It has to stay alive until Autoriser has run.
    TMessagesInstalles installes(c.reponse);
    TypeListeCourriersHtml courriers;
    int n = 0;
    for (const QStringList &directs : c.courriers)
      courriers.push_back(CourrierHtml(QString::number(++n), directs));
    // The two kinds differ in what an outside address leads to: TProtectionEnvoi(true) refuses the
    // lot outright, the case-by-case one puts a question and follows the answer.
    const ComPtr<IProtectionEnvoi> protection =
        c.casParCas ? CreerInterface<IProtectionEnvoi, TProtectionEnvoiCasParCas>()
                    : CreerInterface<IProtectionEnvoi, TProtectionEnvoi>(true);
    // The protection receives a pointer to a list that still belongs to the test, so the list must
    // exist for as long as the pointer is in use.
    protection->SetCourriers(&courriers);
    EXPECT_EQ(protection->Autoriser(), c.autorise) << c.nom;
    EXPECT_EQ(installes.messages->Textes(), c.questions) << c.nom;
    // When no question was put there is no title either and the loop checks nothing; the number of
    // questions is already settled by the comparison above.
    for (const QString &t : installes.messages->Titres()) EXPECT_EQ(t, titre) << c.nom;
    // With no list there is nothing to hold back, so the sending is allowed. This also shows that
    // an earlier refusal is not remembered: the answer is worked out again on each call.
    protection->SetCourriers(nullptr);
    EXPECT_TRUE(protection->Autoriser()) << c.nom;
  }
}

// The displayed name looks like an in-house address while the real address is outside. The
// decision has to rest on the address, and the question has to show both, so that the user sees
// where the mail would really go.
TEST(ProtectionEnvoi, UnNomAffichantUnDomaineDeLaMaisonNeCachePasUneAdresseDuDehors) {
  TMessagesInstalles installes(2);
  TypeListeCourriersHtml courriers;
  courriers.push_back(CourrierHtml(
      u"1"_s, {}, {TypeNomEtAdresseEMail::Create(u"x@velmo.test"_s, u"pirate@dehors.fr"_s)}));
  const auto protection = CreerInterface<IProtectionEnvoi, TProtectionEnvoiCasParCas>();
  protection->SetCourriers(&courriers);
  EXPECT_FALSE(protection->Autoriser());
  ASSERT_EQ(installes.messages->Textes().size(), 1);
  EXPECT_TRUE(installes.messages->Textes()[0].endsWith(u"x@velmo.test <pirate@dehors.fr>"_s))
      << installes.messages->Textes()[0].toStdString();
}

TEST(ProtectionEnvoi, LaQuestionMontreLesNomsCommeIlsOntEteEcrits) {
  // The wire form escapes a name's quote marks; the user reads the name as written.
  TMessagesInstalles installes(2);
  TypeListeCourriersHtml courriers;
  courriers.push_back(CourrierHtml(
      u"1"_s, {},
      {TypeNomEtAdresseEMail::Create(u"Jean \"le chef\" Dupont"_s, u"chef@dehors.fr"_s),
       TypeNomEtAdresseEMail::Create(u"Zoé \\ Müller"_s, u"zoe@velmo.test"_s)}));
  const auto protection = CreerInterface<IProtectionEnvoi, TProtectionEnvoiCasParCas>();
  protection->SetCourriers(&courriers);
  EXPECT_FALSE(protection->Autoriser());
  ASSERT_EQ(installes.messages->Textes().size(), 1);
  // Zoé's address is in-house and must be left out. As the list is sorted, her entry would come
  // after Jean's, so a text ending with Jean's entry proves it is missing. The leading space in
  // the expected ending rules out a quote mark put before the name.
  EXPECT_TRUE(
      installes.messages->Textes()[0].endsWith(u" Jean \"le chef\" Dupont <chef@dehors.fr>"_s))
      << installes.messages->Textes()[0].toStdString();
}

TEST(ProtectionEnvoi, SansReponseExpliciteDeLUtilisateurRienNePart) {
  // No message stack: nothing can be shown, and the default answer must not count as OK.
  TypeListeCourriersHtml courriers;
  courriers.push_back(CourrierHtml(u"1"_s, {u"x@dehors.fr"_s}));
  const auto protection = CreerInterface<IProtectionEnvoi, TProtectionEnvoiCasParCas>();
  protection->SetCourriers(&courriers);
  EXPECT_FALSE(protection->Autoriser());
}

TEST(InstanciateurProtectionEnvoi, SeulUnCompteDeLaMaisonEstProtege) {
  struct TCas {
    QString adresse;
    bool protege;
  };
  // The last address carries an in-house domain in its local part, before the @. It must not count
  // as an in-house account.
  for (const TCas &c : {TCas{u"moi@velmo.test"_s, true}, TCas{u"moi@velmo-groupe.test"_s, true},
                        TCas{u"moi@dehors.fr"_s, false}, TCas{u"velmo.test@dehors.fr"_s, false}}) {
    // Both factories must agree on which accounts are protected; they differ in the kind of
    // protection they make.
    for (bool casParCas : {false, true}) {
      const ComPtr<IInstanciateurProtectionEnvoi> fabrique =
          casParCas
              ? CreerInterface<IInstanciateurProtectionEnvoi,
                               TInstanciateurProtectionEnvoiCasParCas>()
              : CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoi>();
      ComPtr<IProtectionEnvoi> protection;
      fabrique->CreerProtection(Parametres(u"Moi"_s, c.adresse), protection);
      // For an account outside the domains the factory leaves the pointer null, which stands for
      // no protection at all. There is then nothing more to check, hence the `continue` that
      // follows.
      ASSERT_EQ(protection != nullptr, c.protege) << c.adresse.toStdString();
      if (!protection) continue;
      // The case-by-case class derives from TProtectionEnvoi, so this cast succeeds for both
      // kinds. The flag and the second cast tell them apart: the strict factory gives a protection
      // that forbids, the other one a protection that asks.
      auto *p = dynamic_cast<TProtectionEnvoi *>(protection.get());
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->GetInterdireHorsDomaines(), !casParCas);
      EXPECT_EQ(dynamic_cast<TProtectionEnvoiCasParCas *>(p) != nullptr, casParCas);
    }
  }
}

// ---- converter ----------------------------------------------------------------------------------

QString Entete(const QByteArray &ADonnees, const QString &ANom) {
  // Reads the headers and stops at the first empty line, where the body begins, so a body line
  // that looks like a header can't match. For "Date" it looks for a line starting with "Date: "
  // and returns what follows those six characters. The search respects case and returns the first
  // match; a header folded over several lines gives its first line.
  for (const QString &ligne : QString::fromUtf8(ADonnees).split(u"\r\n"_s)) {
    if (ligne.isEmpty()) break;
    if (ligne.startsWith(ANom + u": "_s)) return ligne.mid(ANom.size() + 2);
  }
  // A visible marker rather than an empty string, so that a missing header is not confused with
  // one that is present and empty.
  return u"(absent)"_s;
}

TEST(ConvertisseurEMail, UneIdentiteDeLaMethodeDevientLExpediteurViaEtLeCompteLAdresseDeReponse) {
  struct TCas {
    QString nomCompte, nomIdentite;
    QString from;
  };
  // With both names the sender reads "Jean Dupont via Velmo Envoi". Without an account name the
  // identity's name is dropped too and the bare address remains. Without an identity name the
  // account's name stands alone. In all three cases the address is the identity's.
  for (const TCas &c : {TCas{u"Jean Dupont"_s, u"Velmo Envoi"_s,
                             u"\"Jean Dupont via Velmo Envoi\" <envoi@velmo.test>"_s},
                        TCas{u""_s, u"Velmo Envoi"_s, u"envoi@velmo.test"_s},
                        TCas{u"Jean Dupont"_s, u""_s, u"\"Jean Dupont\" <envoi@velmo.test>"_s}}) {
    // The account comes with the settings when the converter is built, while the identity comes
    // with each call of Convertir. The two are kept in different domains here, so a mix-up would
    // show in the addresses.
    const auto convertisseur = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(
        Parametres(c.nomCompte, u"jean@dehors.fr"_s));
    TypeListeCourriersHtml courriers;
    courriers.push_back(CourrierHtml(u"1"_s, {u"a@dehors.fr"_s}));
    TypeCourriersSmtp smtp;
    convertisseur->Convertir(courriers,
                             TypeNomEtAdresseEMail::Create(c.nomIdentite, u"envoi@velmo.test"_s),
                             false, smtp);
    ASSERT_EQ(smtp.size(), 1);
    EXPECT_EQ(smtp[0].Expediteur.Adresse, u"envoi@velmo.test"_s);
    EXPECT_EQ(smtp[0].Expediteur.EnChaine(), c.from);
    EXPECT_TRUE(Entete(smtp[0].Donnees, u"From"_s).contains(c.from))
        << smtp[0].Donnees.toStdString();
    // The mail leaves under the identity's address, so this header is what brings the answers back
    // to the account's owner.
    EXPECT_EQ(Entete(smtp[0].Donnees, u"Reply-To"_s), u"jean@dehors.fr"_s);
  }
}

TEST(ConvertisseurEMail, UnLotPrendUneSeuleDateEtVideLesParties) {
  const auto convertisseur = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(
      Parametres(u"Jean"_s, u"jean@velmo.test"_s));
  TypeListeCourriersHtml courriers;
  for (int i = 1; i <= 3; ++i)
    courriers.push_back(CourrierHtml(QString::number(i), {u"a@velmo.test"_s}));
  TypeCourriersSmtp smtp;
  // The empty identity leaves the account itself as the sender. The third argument is the one that
  // forbids copies for the lot; false lets the account's settings decide.
  convertisseur->Convertir(courriers, {}, false, smtp);
  ASSERT_EQ(smtp.size(), 3);
  // Taken from the first mail and compared with all three. The check that it is not the absent
  // marker matters: without it, three mails lacking a date would agree with each other.
  const QString date = Entete(smtp[0].Donnees, u"Date"_s);
  EXPECT_NE(date, u"(absent)"_s);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Entete(smtp[i].Donnees, u"Date"_s), date);
    EXPECT_EQ(smtp[i].Identifiant, QString::number(i + 1) + u"@velmo.test"_s);
    EXPECT_EQ(ChainesDestinataires(smtp[i].Destinataires), QStringList{u"a@velmo.test"_s});
    EXPECT_TRUE(smtp[i].ComplErreur.isEmpty());
    EXPECT_TRUE(smtp[i].Donnees.contains("Bonjour " + QByteArray::number(i + 1)));
    // The HTML mail stays in the list, its parts gone.
    ASSERT_NE(courriers[i], nullptr);
    EXPECT_EQ(courriers[i]->GetNombreSections(), 0);
  }
}

TEST(ConvertisseurEMail, ChaqueCourrierEstSuiviDeSaCopieQuandLeCompteGardeUneCopie) {
  struct TCas {
    const char *nom;
    bool conserver;
    QString adresse;
    bool sansCopie;
    bool copies;
  };
  // Copies need three things together: the account keeps them, the lot does not forbid them, and
  // there is an address for them. An address made of a single space counts as none.
  for (const TCas &c :
       {TCas{"copies", true, u"archives@velmo.test"_s, false, true},
        TCas{"copies interdites pour ce lot", true, u"archives@velmo.test"_s, true, false},
        TCas{"pas d'adresse des copies", true, u" "_s, false, false},
        TCas{"pas de copie gardée", false, u"archives@velmo.test"_s, false, false}}) {
    TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s);
    p.ComptesExpediteur.InfoExpediteurs[0].ConserverUneCopie = c.conserver;
    p.ComptesExpediteur.InfoExpediteurs[0].AdresseDesCopies = c.adresse;
    const auto convertisseur = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(p);
    TypeListeCourriersHtml courriers;
    courriers.push_back(CourrierHtml(u"1"_s, {u"a@velmo.test"_s}));
    courriers.push_back(CourrierHtml(u"2"_s, {u"b@velmo.test"_s}));
    TypeCourriersSmtp smtp;
    convertisseur->Convertir(courriers, {}, c.sansCopie, smtp);
    // The lot itself says whether it holds copies, without the settings at hand.
    EXPECT_EQ(LotAvecCopiesConservation(smtp), c.copies) << c.nom;
    if (!c.copies) {
      EXPECT_EQ(smtp.size(), 2) << c.nom;
      continue;
    }
    ASSERT_EQ(smtp.size(), 4) << c.nom;
    // Two mails become four, laid out in pairs: 0 and 2 are the originals, 1 and 3 their copies. A
    // copy has the same composed bytes and the same sender as its original; its recipients alone
    // are replaced, by the copies address.
    for (int i = 0; i < 4; i += 2) {
      EXPECT_EQ(smtp[i + 1].Donnees, smtp[i].Donnees);
      EXPECT_EQ(ChainesDestinataires(smtp[i + 1].Destinataires),
                QStringList{u"archives@velmo.test"_s});
      EXPECT_EQ(smtp[i + 1].Expediteur, smtp[i].Expediteur);
    }
  }
}

// ---- manager ----------------------------------------------------------------------------------

class TConstructeurEssai final : public TConstructeurMethodeEnvoiEMail {
 public:
  // The journal belongs to the test and is shared by the constructors registered there, so it
  // shows the order in which the manager consulted them. It must outlive them.
  TConstructeurEssai(bool AAccepte, QStringList *AJournal, QString ANom)
      : accepte(AAccepte), journal(AJournal), nom(std::move(ANom)) {}
  bool Accepte(const TypeParametresSmtp &) override {
    *journal << u"accepte "_s + nom;
    return accepte;
  }
  // Builds a real asynchronous method, so the test can check that what the manager returns is
  // ready for use. No connection is opened by building it.
  void Construire(const TypeParametresSmtp &AParametres,
                  ComPtr<IMethodeEnvoiEMail> &AMethode) override {
    *journal << u"construit "_s + nom;
    AMethode = ComPtr<IMethodeEnvoiEMail>(static_cast<IMethodeEnvoiEMail *>(
        Creer<TMethodeSmtpAsync>(AParametres, NouvelleAttenteApplicationVcl())));
  }
  bool accepte;
  QStringList *journal;
  QString nom;
};

TEST(GestionnaireMethodeEnvoiEMail, LePremierConstructeurQuiAccepteConstruitLaMethode) {
  QStringList journal;
  const auto gestionnaire =
      CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
          CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
          nullptr);
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s);
  ComPtr<IMethodeEnvoiEMail> methode;
  // No constructor is registered yet, so nobody can accept and the method stays null. The caller
  // recognises this from parameters that report themselves as incomplete.
  gestionnaire->CreerMethodeEnvoi(p, methode);
  EXPECT_EQ(methode, nullptr);
  TypeParametresEmail parametres{methode, nullptr, nullptr};
  EXPECT_TRUE(parametres.ParametresIncomplets());

  // A refuses, B accepts and C would accept too. The journal must stop at B's construction: C is
  // not even asked, so the order of registration decides between constructors that would both do.
  gestionnaire->AjouterConstructeur(
      ComPtr<IConstructeurMethodeEnvoiEMail>(Creer<TConstructeurEssai>(false, &journal, u"A"_s)));
  gestionnaire->AjouterConstructeur(
      ComPtr<IConstructeurMethodeEnvoiEMail>(Creer<TConstructeurEssai>(true, &journal, u"B"_s)));
  gestionnaire->AjouterConstructeur(
      ComPtr<IConstructeurMethodeEnvoiEMail>(Creer<TConstructeurEssai>(true, &journal, u"C"_s)));
  gestionnaire->CreerMethodeEnvoi(p, methode);
  ASSERT_NE(methode, nullptr);
  EXPECT_TRUE(methode->EstPret());
  EXPECT_EQ(journal, (QStringList{u"accepte A"_s, u"accepte B"_s, u"construit B"_s}));

  ComPtr<IConvertisseurEMail> convertisseur;
  gestionnaire->CreerConvertisseur(p, convertisseur);
  EXPECT_NE(dynamic_cast<TConvertisseurEMail *>(convertisseur.get()), nullptr);
  // Without a protection factory there is no protection, even for an account of the maker.
  ComPtr<IProtectionEnvoi> protection = CreerInterface<IProtectionEnvoi, TProtectionEnvoi>(true);
  // The pointer starts out holding a protection on purpose. If the manager merely left it alone,
  // the caller would go on with an old one, so this proves that it is cleared.
  gestionnaire->CreerProtection(p, protection);
  EXPECT_EQ(protection, nullptr);
}

// ---- asynchronous SMTP method ---------------------------------------------------------------

// Every report and the end, with the thread each ran on.
class TFinEnvoi final : public TObjetInterfacable, public ICallbackEMail {
  INTERFACES_OBJET(TFinEnvoi, TObjetInterfacable, ICallbackEMail);

 public:
  TFinEnvoi() : TObjetInterfacable(true) {}
  // The flag is combined with its former value, so a single call on another thread leaves it false
  // for good, whatever comes after.
  void SurFinEnvoi(const ComPtr<IResultat> &AResultat, const QString &ATrace) override {
    ++appels;
    resultat = AResultat;
    trace = ATrace;
    surPrincipal = surPrincipal && EstThreadPrincipal();
  }
  int appels = 0;
  ComPtr<IResultat> resultat;
  // Lets a test tell an end that was reported with an empty trace from an end that was not
  // reported at all.
  QString trace = u"(non appelé)"_s;
  bool surPrincipal = true;
};

class TProgressionEssai final : public TObjetInterfacable, public IProgression {
  INTERFACES_OBJET(TProgressionEssai, TObjetInterfacable, IProgression);

 public:
  TProgressionEssai() : TObjetInterfacable(true) {}
  // The progress does not ask for a stop, so an interruption seen in a test comes from elsewhere,
  // such as the end of the application.
  bool EstInterrompu() override { return false; }
  void ReinitialiserInterruption() override {}
  void SetTitre(const QString &) override {}
  void SetTexteInfo(const QString &) override {}
  int32_t GetValeur() override { return valeur; }
  void SetValeur(int32_t v) override { valeur = v; }
  int32_t GetMin() override { return 0; }
  void SetMin(int32_t) override {}
  int32_t GetMax() override { return 100; }
  void SetMax(int32_t) override {}
  // Counts the calls apart from the amount they add, since the tests compare the number of steps
  // with the number of mails sent. The remaining methods are there because the interface requires
  // them.
  void Avancer(int32_t d) override {
    valeur += d;
    ++avancees;
    surPrincipal = surPrincipal && EstThreadPrincipal();
  }
  TQvPatienceOptions GetOptions() override { return {}; }
  void SetOptions(TQvPatienceOptions) override {}
  bool EstAffiche() override { return false; }
  TRect GetRectangleEcran() override { return {}; }
  void Afficher() override {}
  void Masquer() override {}
  int32_t valeur = 0;
  int avancees = 0;
  bool surPrincipal = true;
};

// Gives each test an application whose main loop can turn while Envoyer waits. It also owns what
// the reports write to: the tracer, its lines, the progress and the end of sending. The methods
// are local to the tests and so are gone before these members.
class EnvoiAsynchrone : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TApplication>();
    app->OnIdle = [](bool &) {};
    // Every traced line is kept, its thread is noted, and the line is then offered to SurLigne. A
    // test can thus act at an exact point of the dialogue, for instance when a command appears.
    traceur.OnTraceChange = [this](TCustomTraceur *, const QString &ligne) {
      lignes << ligne;
      tracesSurPrincipal = tracesSurPrincipal && EstThreadPrincipal();
      // Most tests set no hook, and calling an empty std::function throws, hence the check.
      if (SurLigne) SurLigne(ligne);
    };
  }
  void TearDown() override { app.reset(); }

  // Takes the way the application would take: a manager that knows the asynchronous constructor
  // chooses the method. Returns null if that constructor declines. The tracer is passed as a
  // pointer to the fixture's member, so the method must not be used once the test is over.
  ComPtr<IMethodeEnvoiEMail> Methode(const TypeParametresSmtp &AParametres) {
    const auto gestionnaire = CreerInterface<IGestionnaireMethodeEnvoiEMail,
                                             TGestionnaireMethodeEnvoiEMail>(
        CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
        CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoiCasParCas>());
    gestionnaire->AjouterConstructeur(ComPtr<IConstructeurMethodeEnvoiEMail>(
        Creer<TConstructeurMethodeSmtpAsync>(NouvelleAttenteApplicationVcl())));
    ComPtr<IMethodeEnvoiEMail> methode;
    gestionnaire->CreerMethodeEnvoi(AParametres, methode);
    if (methode) {
      methode->SetTraceur(&traceur);
      methode->SetProgression(ComPtr<IProgression>(progression.get()));
    }
    return methode;
  }

  TypeCourriersSmtp Convertir(const TypeParametresSmtp &AParametres, int ANombre) {
    TypeListeCourriersHtml courriers;
    for (int i = 1; i <= ANombre; ++i)
      courriers.push_back(CourrierHtml(u"m"_s + QString::number(i),
                                       {u"d"_s + QString::number(i) + u"@dehors.fr"_s}));
    TypeCourriersSmtp smtp;
    CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(AParametres)
        ->Convertir(courriers, {}, false, smtp);
    return smtp;
  }

  std::unique_ptr<TApplication> app;
  TCustomTraceur traceur;
  QStringList lignes;
  bool tracesSurPrincipal = true;
  // Empty unless a test sets it. It runs inside the trace report, while Envoyer has not yet
  // returned.
  std::function<void(const QString &)> SurLigne;
  ComPtr<TProgressionEssai> progression{Creer<TProgressionEssai>()};
  ComPtr<TFinEnvoi> fin{Creer<TFinEnvoi>()};
};

QJsonObject RefusTroisiemeRcpt() {
  return QJsonObject{
      {u"RCPT"_s, QJsonArray{QJsonObject{{u"fois"_s, 3},
                                         {u"action"_s, u"reponse"_s},
                                         {u"texte"_s, u"550 5.1.1 Boite inconnue"_s}}}}};
}

TEST_F(EnvoiAsynchrone, UnLotDeCinqPartAvecUnRefusEtToutRevientSurLeThreadPrincipal) {
  TServeurSmtp serveur(testenv::NouveauDossier(),
                       {{u"fautes"_s, RefusTroisiemeRcpt()},
                        {u"utilisateurs"_s, QJsonObject{{u"alice"_s, u"s3cret"_s}}}});
  // Stops here if the server gave no port. Going on would end in connection errors that say
  // nothing about the code under test.
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  // The server knows alice and the password set below, so the session must log in before it sends.
  // This also puts credentials into the dialogue, for the checks on the trace at the end.
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasIdentifiantMotDePasse;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre(u"alice"_s);
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre(u"s3cret"_s);
  const auto methode = Methode(p);
  ASSERT_NE(methode, nullptr);
  ComPtr<IResultat> resultat;
  // Envoyer returns when the lot is finished, so the result, the progress and the callback can be
  // checked directly afterwards without any further wait.
  methode->Envoyer(Convertir(p, 5), ComPtr<ICallbackEMail>(fin.get()), false, resultat);

  ASSERT_NE(resultat, nullptr);
  const auto envoi = Supports<IResultatEnvoiCourriersHtml>(resultat);
  ASSERT_NE(envoi, nullptr);
  EXPECT_EQ(envoi->GetNombreEnvoyes(), 4);
  EXPECT_EQ(envoi->GetNombreEchecs(), 1);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_EQ(Message(resultat),
            u"Envoi d'e-mails : 5\r\n\r\n"
            u"Des e-mails n'ont pas pu être envoyés : 1/5\r\n"
            u"Le destinataire concerné est d3@dehors.fr."_s);
  const QStringList erreurs = MessagesSousResultats(resultat);
  // One refused mail gives one sub-result, which carries the server's own words. The main text
  // names the recipient but not the reason.
  ASSERT_EQ(erreurs.size(), 1) << erreurs.join(u'|').toStdString();
  EXPECT_TRUE(erreurs[0].contains(u"550 5.1.1 Boite inconnue"_s)) << erreurs[0].toStdString();
  // Progress moves once per mail sent, so the refused one adds no step: four steps for a lot of
  // five.
  EXPECT_EQ(progression->avancees, 4);
  EXPECT_EQ(fin->appels, 1);
  // The callback gets the very object that Envoyer hands back, not a second result with the same
  // content.
  EXPECT_EQ(fin->resultat, resultat);
  EXPECT_EQ(fin->trace, QString());
  EXPECT_TRUE(fin->surPrincipal);
  EXPECT_TRUE(progression->surPrincipal);
  EXPECT_TRUE(tracesSurPrincipal);
  // The dialogue is traced with the credentials masked.
  const QString trace = lignes.join(QString());
  // Which of the two login commands is used depends on what the server offers, so either is
  // accepted.
  EXPECT_TRUE(trace.contains(u"AUTH PLAIN ****"_s) || trace.contains(u"AUTH LOGIN"_s))
      << trace.toStdString();
  // AUTH PLAIN sends the Base64 form of a NUL, the user, a NUL and the password: 1 + 5 + 1 + 6 =
  // 13 bytes. The length is given because the NULs would otherwise end the text at once. Looking
  // for the plain password alone would miss this encoded form.
  EXPECT_FALSE(trace.contains(QString::fromLatin1(QByteArray("\0alice\0s3cret", 13).toBase64())))
      << trace.toStdString();
  EXPECT_FALSE(trace.contains(u"s3cret"_s));
  // The refusal of one mail does not cut the session short: it goes on with the remaining mails
  // and closes with QUIT.
  EXPECT_TRUE(trace.contains(u"QUIT"_s)) << trace.toStdString();
  // Four mails reached the server, the refused one did not.
  const QString journal = serveur.Journal();
  // A line holding a single dot ends the content of a mail in SMTP, so counting these marks counts
  // the mails whose content was transmitted.
  EXPECT_EQ(journal.count(u"\r\n.\r\n"_s), 4) << journal.toStdString();
  EXPECT_FALSE(journal.contains(u"Bonjour m3"_s));
}

TEST_F(EnvoiAsynchrone, UnDestinataireRefuseSeLitCommeIlAEteEcrit) {
  // The server refuses the named recipient: the text names them as the user wrote them, not in
  // the escaped form the wire needs.
  TServeurSmtp serveur(
      testenv::NouveauDossier(),
      {{u"fautes"_s, QJsonObject{{u"RCPT"_s, QJsonArray{QJsonObject{
                                                 {u"fois"_s, 1},
                                                 {u"action"_s, u"reponse"_s},
                                                 {u"texte"_s, u"550 5.1.1 Boite inconnue"_s}}}}}}});
  ASSERT_NE(serveur.Port(), 0);
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  const auto methode = Methode(p);
  ASSERT_NE(methode, nullptr);
  // Built by hand, because the fixture's Convertir makes recipients without a name.
  TypeListeCourriersHtml courriers;
  courriers.push_back(CourrierHtml(
      u"m1"_s, {},
      {TypeNomEtAdresseEMail::Create(u"Jean \"le chef\" Dupont"_s, u"chef@dehors.fr"_s)}));
  TypeCourriersSmtp smtp;
  CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(p)->Convertir(courriers, {}, false,
                                                                         smtp);
  ComPtr<IResultat> resultat;
  // A null callback is accepted: the result then comes back through the output parameter alone.
  methode->Envoyer(smtp, nullptr, false, resultat);
  ASSERT_NE(resultat, nullptr);
  EXPECT_EQ(Message(resultat),
            u"Envoi d'e-mails : 1\r\n\r\n"
            u"Des e-mails n'ont pas pu être envoyés : 1/1\r\n"
            u"Le destinataire concerné est Jean \"le chef\" Dupont <chef@dehors.fr>."_s);
}

TEST_F(EnvoiAsynchrone, LesCopiesGardeesPartentAuxCopiesEtLeTexteLeDit) {
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  GarderCopies(p, u"archives@velmo.test"_s);
  const auto methode = Methode(p);
  ComPtr<IResultat> resultat;
  // Convertir receives the same settings as the method, so the five mails become ten before they
  // are submitted.
  methode->Envoyer(Convertir(p, 5), nullptr, false, resultat);
  EXPECT_EQ(Message(resultat),
            u"Envoi d'e-mails : 10 (dont 5 copies pour conservation)\r\n\r\n"
            u"L'envoi s'est bien déroulé."_s);
  const QString journal = serveur.Journal();
  for (int i = 1; i <= 5; ++i) {
    // Each real recipient appears once, while the text of each mail appears twice: once in the
    // original and once in its copy. The "<" after the number belongs to the closing tag and keeps
    // "m1" from matching a longer number.
    const QString d = u"RCPT TO:<d"_s + QString::number(i) + u"@dehors.fr>\r\n"_s;
    EXPECT_EQ(journal.count(d), 1) << i;
    EXPECT_EQ(journal.count(u"Bonjour m"_s + QString::number(i) + u"<"_s), 2) << i;
  }
  // Five copies, each with its own RCPT to the copies address. The check after it rules out a
  // further recipient following that address within the same mail.
  EXPECT_EQ(journal.count(u"RCPT TO:<archives@velmo.test>\r\n"_s), 5);
  // A copy goes to the copies address alone.
  EXPECT_FALSE(journal.contains(u"RCPT TO:<archives@velmo.test>\r\nRCPT TO"_s));
}

TEST_F(EnvoiAsynchrone, LaFinDEnvoiPeutEtreDiffuseeParUnInvocateurMultiple) {
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  auto invocateur = TInvocateurMultiple<ICallbackEMail>::Creer(geiAbandonner);
  const auto autre = ComPtr<TFinEnvoi>(Creer<TFinEnvoi>());
  // The two subscribers are independent objects behind one broadcaster, which the method sees as
  // an ordinary callback.
  invocateur->Abonner(ComPtr<ICallbackEMail>(fin.get()), false);
  invocateur->Abonner(ComPtr<ICallbackEMail>(autre.get()), false);
  ComPtr<ICallbackEMail> diffuseur;
  invocateur->GetDiffuseur(diffuseur);
  ComPtr<IResultat> resultat;
  // The temporary method lives until the end of this statement, which is enough because Envoyer
  // returns after the end of the sending has been reported.
  Methode(p)->Envoyer(Convertir(p, 1), diffuseur, false, resultat);
  // Both must be told exactly once and with the same result object, so broadcasting neither
  // doubles nor copies it.
  for (const auto &f : {fin, autre}) {
    EXPECT_EQ(f->appels, 1);
    EXPECT_EQ(f->resultat, resultat);
    EXPECT_EQ(f->trace, QString());
  }
}

TEST_F(EnvoiAsynchrone, UneAttenteBloquanteSuffitAussiALaMethode) {
  // A wait that pumps no messages never asks from an idle step: the reports must run all the same.
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  ComPtr<IMethodeEnvoiEMail> methode;
  // The constructor is used directly, without the manager, to choose the waiting strategy. The
  // progress therefore has to be set by hand below, and no tracer is attached.
  TConstructeurMethodeSmtpAsync(NouvelleAttenteBloquante()).Construire(p, methode);
  methode->SetProgression(ComPtr<IProgression>(progression.get()));
  ComPtr<IResultat> resultat;
  methode->Envoyer(Convertir(p, 3), ComPtr<ICallbackEMail>(fin.get()), false, resultat);
  EXPECT_EQ(Message(resultat), u"Envoi d'e-mails : 3\r\n\r\nL'envoi s'est bien déroulé."_s);
  EXPECT_EQ(progression->avancees, 3);
  EXPECT_TRUE(progression->surPrincipal);
}

TEST_F(EnvoiAsynchrone, UneConfigurationIncompleteLeveDEnvoyerSansRienEnvoyer) {
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  // A single missing value is enough to make the settings incomplete. A method is still built from
  // them; it is Envoyer that raises.
  p.ConfigSmtp.NomServeur.clear();
  const auto methode = Methode(p);
  ComPtr<IResultat> resultat;
  try {
    methode->Envoyer(Convertir(p, 2), ComPtr<ICallbackEMail>(fin.get()), false, resultat);
    // Reached when nothing was raised; without it the test would pass with no exception at all.
    ADD_FAILURE() << "pas d'exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"Les paramètres d'envoi des e-mails sont incomplets."_s);
  }
  // The settings are checked before anything starts: the callback is not told, no line is traced
  // and the server's journal stays empty. An error of this kind reaches the caller as an exception
  // and not as a result.
  EXPECT_EQ(fin->appels, 0);
  EXPECT_TRUE(lignes.isEmpty());
  EXPECT_TRUE(serveur.Journal().isEmpty());
}

TEST_F(EnvoiAsynchrone, LArretDeLApplicationInterromptUneSessionBloquee) {
  // The server never answers the first MAIL FROM: only the stop can end the session early.
  TServeurSmtp serveur(
      testenv::NouveauDossier(),
      {{u"fautes"_s, QJsonObject{{u"MAIL"_s, QJsonArray{QJsonObject{
                                                 {u"fois"_s, 1}, {u"action"_s, u"silence"_s}}}}}}});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  // Far longer than the test may take: only the interruption can end the session in time.
  p.ConfigSmtp.TimeOut = 60000;
  const auto methode = Methode(p);
  int arrets = 0;
  // The counter rises with every MAIL FROM traced, but the application is stopped at the first
  // one. Since a single one is expected at the end, the count also proves that the second mail was
  // not attempted.
  SurLigne = [&](const QString &ligne) {
    if (ligne.startsWith(u">> MAIL FROM"_s) && arrets++ == 0) app->Terminate();
  };
  ComPtr<IResultat> resultat;
  // The session is blocked in the SMTP thread while the main loop goes on turning here. That is
  // what lets the trace arrive, the hook run and the stop reach the session.
  methode->Envoyer(Convertir(p, 2), ComPtr<ICallbackEMail>(fin.get()), false, resultat);
  ASSERT_EQ(arrets, 1) << lignes.join(QString()).toStdString();
  EXPECT_TRUE(app->GetTerminated());
  const QString interruption =
      u"L'envoi de courriers électroniques a été interrompu (Arrêt de l'application en cours...)"_s;
  // One reason for the whole session and not one per mail, although both mails are lost.
  EXPECT_EQ(MessagesSousResultats(resultat), QStringList{interruption})
      << MessagesSousResultats(resultat).join(u'|').toStdString();
  const auto envoi = Supports<IResultatEnvoiCourriersHtml>(resultat);
  EXPECT_EQ(envoi->GetNombreEnvoyes(), 0);
  // The mail under way and the one not yet begun both count as failures, so sent plus failed still
  // equals the two mails submitted.
  EXPECT_EQ(envoi->GetNombreEchecs(), 2);
  // An interrupted sending still reports its end, unlike one that leaves Envoyer by an exception.
  EXPECT_EQ(fin->appels, 1);
}

// An end point whose set-up fails inside the session: the exception ends the SMTP thread.
class TPointDAttacheEnPanne final : public TInterfacedObject,
                                    public IPointDAttacheCanauxCommunication {
  INTERFACES_OBJET(TPointDAttacheEnPanne, TInterfacedObject, IPointDAttacheCanauxCommunication);

 public:
  bool EstVerrouille() override { return false; }
  void SetVerrouille(bool) override {}
  // Called while the session sets itself up, so the exception is raised in the SMTP thread and has
  // to be carried over to the thread that waits. The other methods merely complete the interface.
  DWORD Initialiser(THandle) override { throw Exception(u"point d'attache en panne"_s); }
  DWORD Finaliser() override { return 0; }
  DWORD OuvrirCanal(THandle, OVERLAPPED *, TCanal &, TBytes &) override { return 5; }
  bool ValiderOuverture(TCanal, QString &) override { return false; }
  DWORD FermerCanal(TCanal) override { return 0; }
  bool EstOrienteMessages() override { return false; }
};

class TMethodeSmtpAsyncEnPanne final : public TMethodeSmtpAsync {
 public:
  using TMethodeSmtpAsync::TMethodeSmtpAsync;

 protected:
  // Replaces the end point and keeps the rest of the method as it is: same wake-up, same settings,
  // same wait. The failure thus goes through the real path from thread to caller.
  std::unique_ptr<TThreadClientSmtp> CreerThreadClientSmtp(
      const ComPtr<IReveilThread> &AReveil) override {
    return std::make_unique<TThreadClientSmtp>(
        AReveil, FParametresSmtp.ConfigSmtp,
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheEnPanne>());
  }
};

TEST_F(EnvoiAsynchrone, UneExceptionDuThreadSmtpEstLeveeApresLAttente) {
  // Port 25 is not contacted, since the end point fails before any channel is opened.
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, 25);
  const ComPtr<IMethodeEnvoiEMail> methode(static_cast<IMethodeEnvoiEMail *>(
      Creer<TMethodeSmtpAsyncEnPanne>(p, NouvelleAttenteApplicationVcl())));
  ComPtr<IResultat> resultat;
  try {
    methode->Envoyer(Convertir(p, 1), ComPtr<ICallbackEMail>(fin.get()), false, resultat);
    ADD_FAILURE() << "pas d'exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"point d'attache en panne"_s);
  }
  // The exception takes the place of the end report: the caller learns of the failure from one or
  // the other, not from both.
  EXPECT_EQ(fin->appels, 0);
  // The method stays usable: a second sending starts a new thread.
  try {
    methode->Envoyer(Convertir(p, 1), nullptr, false, resultat);
    ADD_FAILURE() << "pas d'exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"point d'attache en panne"_s);
  }
}

// ---- reports across threads -----------------------------------------------------------------

class TReveilCompte final : public TInterfacedObject, public IReveilThread {
  INTERFACES_OBJET(TReveilCompte, TInterfacedObject, IReveilThread);

 public:
  // The counter is atomic because it is raised by the thread that posts and read by the main
  // thread.
  void Reveiller() override { ++reveils; }
  std::atomic<int> reveils{0};
};

// The real callback's side: what reached it, in order.
class TRappelOrdre final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappelOrdre, TInterfacedObject, ICallBackClientSmtp);

 public:
  TypeCourriersSmtp DemanderApprovisionement() override { return {}; }
  // The trace is recorded before it may raise, so the one that raises is part of what was
  // received. The counts expected in the tests include it.
  void TraiterTrace(const QString &ATrace) override {
    recus << ATrace;
    surPrincipal = surPrincipal && EstThreadPrincipal();
    if (ATrace == leveSur) throw Exception(u"rappel en panne"_s);
  }
  void TraiterErreur(const QString &) override {}
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) override {}
  QStringList recus;
  QString leveSur;
  bool surPrincipal = true;
};

TEST(ThreadClientSmtp, UneRafaleDeRapportsReveilleUneFoisEtArriveDansLOrdre) {
  const auto reveil = ComPtr<TReveilCompte>(Creer<TReveilCompte>());
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, 25);
  // The thread object is not started: it serves here as the queue between the proxy, which posts,
  // and the condition, which runs the reports. The test can thus decide when each side acts.
  TThreadClientSmtp thread(ComPtr<IReveilThread>(reveil.get()), p.ConfigSmtp);
  const ComPtr<ICallBackClientSmtp> proxy(Creer<TProxyCallBackClientSmtp>(&thread));
  QStringList attendus;
  for (int i = 0; i < 200; ++i) attendus << u"trace "_s + QString::number(i);
  // The main thread is held: it takes nothing while the other thread posts.
  std::thread([&] {
    for (const QString &t : attendus) proxy->TraiterTrace(t);
  }).join();
  // 200 reports give a single wake-up. The first one finds the queue empty and wakes the main
  // thread; the others join a queue that is already waiting to be taken.
  EXPECT_EQ(reveil->reveils.load(), 1);

  const auto rappel = ComPtr<TRappelOrdre>(Creer<TRappelOrdre>());
  rappel->leveSur = u"trace 50"_s;
  // The condition keeps a pointer to the thread. Being declared after it, the condition is
  // destroyed first.
  const auto condition = ComPtr<IConditionFinDAttente>(
      Creer<TConditionAttenteThreadClientSmtp>(&thread, ComPtr<ICallBackClientSmtp>(rappel.get())));
  // A report that raises leaves the rest for the next evaluation.
  EXPECT_THROW(condition->EstAtteinte(false, false), Exception);
  // "trace 0" to "trace 50" makes 51 entries, the last being the one that raised. It counts as run
  // and does not come back.
  EXPECT_EQ(rappel->recus, attendus.mid(0, 51));
  // Resumes at "trace 51" and empties the queue. The answer is false because the session has not
  // ended: having no reports left is not the end of the wait.
  EXPECT_FALSE(condition->EstAtteinte(false, true));
  EXPECT_EQ(rappel->recus, attendus);
  EXPECT_TRUE(rappel->surPrincipal);
  // The queue is empty again: the next report wakes again.
  std::thread([&] { proxy->TraiterTrace(u"encore"_s); }).join();
  EXPECT_EQ(reveil->reveils.load(), 2);
}

// The content is "Corps de " followed by the identifier, so a mail can be recognised by its bytes,
// and a change of its first letter is easy to spot.
TypeCourrierSmtp CourrierVers(const QString &AIdentifiant, const QString &ADestinataire) {
  TypeDestinatairesEMail d;
  d[gdeDirect] << TypeNomEtAdresseEMail::Create({}, ADestinataire);
  return TypeCourrierSmtp::Create(AIdentifiant,
                                  TypeNomEtAdresseEMail::Create({}, u"jean@velmo.test"_s), d,
                                  u"Objet"_s, false, "Corps de " + AIdentifiant.toUtf8(), {});
}

TEST(ThreadClientSmtp, LeThreadPrendUneFoisLesCourriersTelsQuIlsEtaientRemis) {
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, 25);
  TThreadClientSmtp thread(nullptr, p.ConfigSmtp);
  struct TRappelLot final : public TInterfacedObject, public ICallBackClientSmtp {
    INTERFACES_OBJET(TRappelLot, TInterfacedObject, ICallBackClientSmtp);

   public:
    TypeCourriersSmtp lot;
    // Hands the lot over and leaves an empty one behind, so a second request gets nothing rather
    // than the same mails again.
    TypeCourriersSmtp DemanderApprovisionement() override { return std::exchange(lot, {}); }
    void TraiterTrace(const QString &) override {}
    void TraiterErreur(const QString &) override {}
    void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &) override {}
    void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) override {}
  };
  const auto rappel = ComPtr<TRappelLot>(Creer<TRappelLot>());
  TypeCourrierSmtp c = CourrierVers(u"m1"_s, u"d@velmo.test"_s);
  // A reference copy made before the submission. It must not share its characters with c, or the
  // changes below would alter what the test compares with.
  const TypeCourrierSmtp soumis = c.Dupliquer();
  rappel->lot << c;
  // The thread asks the callback for its mails during this call, on the calling thread, so they
  // are already in its keeping when the caller starts to change its own record.
  thread.Approvisionner(ComPtr<ICallBackClientSmtp>(rappel.get()));
  // The caller goes on with its record after the submission, in place, then lets it go.
  c.Identifiant[0] = u'X';
  c.Objet[0] = u'X';
  c.Expediteur.Adresse[0] = u'X';
  c.Destinataires[gdeDirect][0].Adresse[0] = u'X';
  c.Donnees[0] = 'X';
  c.Donnees.append(" changé");
  c = TypeCourrierSmtp();
  // Plays the part of the SMTP thread taking its mails. Each field is then compared with the
  // reference, since one field still shared with the caller's record would be enough to show an X.
  const TypeCourriersSmtp pris = thread.RecupererCourriersNonSoumis();
  ASSERT_EQ(pris.size(), 1);
  EXPECT_EQ(pris[0].Identifiant, soumis.Identifiant);
  EXPECT_EQ(pris[0].Objet, soumis.Objet);
  EXPECT_EQ(pris[0].Expediteur, soumis.Expediteur);
  EXPECT_EQ(pris[0].Destinataires, soumis.Destinataires);
  EXPECT_EQ(pris[0].Donnees, soumis.Donnees);
  // Mails are handed out once; a second take finds nothing left.
  EXPECT_TRUE(thread.RecupererCourriersNonSoumis().isEmpty());
  // An empty batch asks the main thread for nothing more.
  const ComPtr<ICallBackClientSmtp> proxy(Creer<TProxyCallBackClientSmtp>(&thread));
  EXPECT_TRUE(proxy->DemanderApprovisionement().isEmpty());
  TPileObjetsEmpilables pile;
  // Moves the waiting reports into the local stack. Finding it empty shows that no request for
  // more mails was posted.
  thread.RecupererParam(pile);
  EXPECT_TRUE(pile.EstVide());
}

// Gives its lot once, then nothing.
class TRappelUnLot final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappelUnLot, TInterfacedObject, ICallBackClientSmtp);

 public:
  // To be filled before Approvisionner is called, which empties it.
  TypeCourriersSmtp lot;
  TypeCourriersSmtp DemanderApprovisionement() override { return std::exchange(lot, {}); }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(const QString &) override {}
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) override {}
};

TEST(ThreadClientSmtp, UnGrosLotSePrendParPetitesCopiesDansLOrdreEtDemandeLaSuiteUneFoisParLot) {
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, 25);
  TThreadClientSmtp thread(nullptr, p.ConfigSmtp);
  const auto rappel = ComPtr<TRappelUnLot>(Creer<TRappelUnLot>());
  // One mail more than three full takes, so at least four takes are needed and the lot does not
  // end on a full one.
  const int total = 3 * TThreadClientSmtp::CourriersParPrise + 1;
  for (int i = 0; i < total; ++i)
    rappel->lot << CourrierVers(u"m"_s + QString::number(i), u"d@velmo.test"_s);
  // These records share their data with the lot about to be submitted, as a caller's own list
  // would. `soumis` holds independent copies with the values expected at the end.
  TypeCourriersSmtp remis = rappel->lot;
  TypeCourriersSmtp soumis;
  for (const TypeCourrierSmtp &c : remis) soumis << c.Dupliquer();
  thread.Approvisionner(ComPtr<ICallBackClientSmtp>(rappel.get()));
  const ComPtr<ICallBackClientSmtp> proxy(Creer<TProxyCallBackClientSmtp>(&thread));
  // Empties the report queue and counts the requests for more mails in it. The count therefore
  // covers what was posted since the previous call, not since the start.
  const auto demandesDeSuite = [&] {
    TPileObjetsEmpilables pile;
    thread.RecupererParam(pile);
    int n = 0;
    TObjetEmpilable *objet = nullptr;
    while (pile.TryDepiler(objet)) {
      // A report taken off the stack belongs to whoever took it, hence the owner that frees it at
      // the end of each turn.
      std::unique_ptr<TObjetEmpilable> rapport(objet);
      n += dynamic_cast<TParamDemanderApprovisionement *>(objet) != nullptr;
    }
    return n;
  };
  TypeCourriersSmtp pris;
  for (;;) {
    const TypeCourriersSmtp prise = proxy->DemanderApprovisionement();
    if (prise.isEmpty()) break;
    EXPECT_LE(prise.size(), TThreadClientSmtp::CourriersParPrise);
    pris << prise;
    // Between two takes the caller changes the mails it submitted, those not yet taken too.
    for (TypeCourrierSmtp &c : remis) {
      // Appending and writing in place touch both the text and the composed bytes. A take made
      // after this must still give the mails as they were when submitted.
      c.Identifiant.append(u'!');
      c.Donnees[0] = 'X';
    }
  }
  remis.clear();
  ASSERT_EQ(pris.size(), total);
  for (int i = 0; i < total; ++i) {
    EXPECT_EQ(pris[i].Identifiant, soumis[i].Identifiant) << i;
    EXPECT_EQ(pris[i].Donnees, soumis[i].Donnees) << i;
  }
  // One lot handed over, one request for the next, however many takes it needed.
  EXPECT_EQ(demandesDeSuite(), 1);
  // A lot handed over later asks again at its first take.
  rappel->lot << CourrierVers(u"tard"_s, u"d@velmo.test"_s);
  // The requests counted so far have left the queue, so the count at the end concerns this lot
  // alone. It must again be one, even though a further, empty take follows.
  thread.Approvisionner(ComPtr<ICallBackClientSmtp>(rappel.get()));
  EXPECT_EQ(proxy->DemanderApprovisionement().size(), 1);
  EXPECT_TRUE(proxy->DemanderApprovisionement().isEmpty());
  EXPECT_EQ(demandesDeSuite(), 1);
}

// Counts its wake-ups and lets a test wait for the next one.
class TReveilSignale final : public TInterfacedObject, public IReveilThread {
  INTERFACES_OBJET(TReveilSignale, TInterfacedObject, IReveilThread);

 public:
  // The count is raised under the same lock as the wait reads it, so a thread about to sleep can't
  // miss the change.
  void Reveiller() override {
    std::lock_guard l(m);
    ++reveils;
    cv.notify_all();
  }
  // False when no wake-up came after the ADejaVus seen (the test then fails instead of hanging).
  bool AttendreApres(int ADejaVus) {
    // The wait is on the count and not on the notification itself: a wake-up that arrived between
    // the reading of Vus and this call makes the condition true at once.
    std::unique_lock l(m);
    return cv.wait_for(l, std::chrono::seconds(30), [&] { return reveils > ADejaVus; });
  }
  int Vus() {
    std::lock_guard l(m);
    return reveils;
  }
  std::mutex m;
  std::condition_variable cv;
  int reveils = 0;
};

TEST(ThreadClientSmtp, UneSessionQuiAttendLeServeurRemetDAbordCeQuElleARapporte) {
  // The server never answers EHLO: the session sleeps right after tracing it, before it has
  // taken any mail (whose request for more would wake the main thread by itself). The reports
  // held back meanwhile must be handed over while the session waits, or the main thread would
  // never see the command the session is stuck on.
  TServeurSmtp serveur(
      testenv::NouveauDossier(),
      {{u"fautes"_s, QJsonObject{{u"EHLO"_s, QJsonArray{QJsonObject{
                                                 {u"fois"_s, 1}, {u"action"_s, u"silence"_s}}}}}}});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  // Larger than the 30 seconds AttendreApres allows, so that the session is still waiting for the
  // server when the interruption is asked for.
  p.ConfigSmtp.TimeOut = 60000;
  const auto reveil = ComPtr<TReveilSignale>(Creer<TReveilSignale>());
  TThreadClientSmtp thread(ComPtr<IReveilThread>(reveil.get()), p.ConfigSmtp);
  // Two callbacks with separate parts: this one supplies the mail, while `rappel` receives the
  // reports that the condition runs.
  const auto lot = ComPtr<TRappelUnLot>(Creer<TRappelUnLot>());
  lot->lot << CourrierVers(u"m1"_s, u"d@velmo.test"_s);
  thread.Approvisionner(ComPtr<ICallBackClientSmtp>(lot.get()));
  const auto rappel = ComPtr<TRappelOrdre>(Creer<TRappelOrdre>());
  const auto condition = ComPtr<IConditionFinDAttente>(
      Creer<TConditionAttenteThreadClientSmtp>(&thread, ComPtr<ICallBackClientSmtp>(rappel.get())));
  thread.Start();
  const auto vuEhlo = [&] {
    return std::any_of(rappel->recus.begin(), rappel->recus.end(),
                       [](const QString &t) { return t.startsWith(u">> EHLO"_s); });
  };
  int vus = 0;
  // Each turn waits for a wake-up that has not been seen, notes the count, then takes the reports.
  // The count is read before the queue is taken, so a wake-up that comes during the evaluation
  // ends the next wait immediately.
  while (!vuEhlo()) {
    ASSERT_TRUE(reveil->AttendreApres(vus)) << rappel->recus.join(u'|').toStdString();
    vus = reveil->Vus();
    EXPECT_FALSE(condition->EstAtteinte(false, true));
  }
  // Frees the session from a server that won't answer. The loop below then takes the remaining
  // reports until the condition says that the session is over.
  thread.DemanderInterruption(u"fin de l'essai"_s);
  while (!condition->EstAtteinte(false, true)) {
    ASSERT_TRUE(reveil->AttendreApres(vus));
    vus = reveil->Vus();
  }
  EXPECT_TRUE(rappel->surPrincipal);
}

// What a session reports, in order: its traces, and "envoyé <id>" for each mail sent. Raises once,
// on the first trace of the command AVerbe.
class TRappelSession final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappelSession, TInterfacedObject, ICallBackClientSmtp);

 public:
  TypeCourriersSmtp DemanderApprovisionement() override { return {}; }
  void TraiterTrace(const QString &ATrace) override {
    recus << ATrace;
    surPrincipal = surPrincipal && EstThreadPrincipal();
    // The flag is set before raising, so the commands of the next mails pass. One exception is
    // enough to cut a group of traces in the middle.
    if (!leve && ATrace.startsWith(u">> "_s + leveSur)) {
      leve = true;
      throw Exception(u"rappel en panne"_s);
    }
  }
  void TraiterErreur(const QString &AErreur) override { recus << u"erreur "_s + AErreur; }
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &ACourrier) override {
    recus << u"échec "_s + ACourrier.Identifiant;
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier) override {
    recus << u"envoyé "_s + ACourrier.Identifiant;
  }
  QStringList recus;
  QString leveSur;
  bool leve = false;
  bool surPrincipal = true;
};

TEST(ThreadClientSmtp, UneTraceQuiLeveEnSessionLaisseLaSuiteDeSesTracesAuTourSuivant) {
  // In a session the traces made between two other reports travel together: one that raises
  // must still leave the ones after it, in order, for the next evaluation.
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  const auto reveil = ComPtr<TReveilSignale>(Creer<TReveilSignale>());
  TThreadClientSmtp thread(ComPtr<IReveilThread>(reveil.get()), p.ConfigSmtp);
  const auto lot = ComPtr<TRappelUnLot>(Creer<TRappelUnLot>());
  for (const QString &id : {u"m1"_s, u"m2"_s, u"m3"_s})
    lot->lot << CourrierVers(id, u"d@velmo.test"_s);
  thread.Approvisionner(ComPtr<ICallBackClientSmtp>(lot.get()));
  const auto rappel = ComPtr<TRappelSession>(Creer<TRappelSession>());
  // Traces of commands begin with ">> ", so the first one that raises is the MAIL FROM of m1.
  rappel->leveSur = u"MAIL FROM"_s;
  const auto condition = ComPtr<IConditionFinDAttente>(
      Creer<TConditionAttenteThreadClientSmtp>(&thread, ComPtr<ICallBackClientSmtp>(rappel.get())));
  thread.Start();
  int levees = 0;
  for (;;) {
    // Read before the queue is taken: a wake-up that comes meanwhile is not missed.
    const int vus = reveil->Vus();
    bool fini = false;
    try {
      fini = condition->EstAtteinte(false, true);
    } catch (const Exception &) {
      ++levees;
      // Evaluates again without waiting: the reports left behind are already there, and no new
      // wake-up may come for them.
      continue;
    }
    if (fini) break;
    ASSERT_TRUE(reveil->AttendreApres(vus)) << rappel->recus.join(u'|').toStdString();
  }
  EXPECT_EQ(levees, 1);
  const QStringList &r = rappel->recus;
  // The position of the trace that raised, which is recorded before it raises. The next entry
  // tells whether the rest of its group survived.
  const qsizetype mail =
      std::find_if(r.begin(), r.end(),
                   [](const QString &t) { return t.startsWith(u">> MAIL FROM"_s); }) -
      r.begin();
  ASSERT_LT(mail + 1, r.size()) << r.join(u'|').toStdString();
  // The command's bytes leave right after it is traced: the next trace of the same run.
  EXPECT_TRUE(r[mail + 1].startsWith(u"-> "_s) && r[mail + 1].endsWith(u" octets émis"_s))
      << r.join(u'|').toStdString();
  // Keeps the outcomes and drops the traces between them, so the order of the three mails can be
  // compared directly and any failure or error would appear in the list.
  QStringList envois;
  for (const QString &t : r)
    if (t.startsWith(u"envoyé "_s) || t.startsWith(u"échec "_s) || t.startsWith(u"erreur "_s))
      envois << t;
  EXPECT_EQ(envois, (QStringList{u"envoyé m1"_s, u"envoyé m2"_s, u"envoyé m3"_s}));
  // Nothing run twice, nothing lost: one mail command per mail.
  EXPECT_EQ(std::count_if(r.begin(), r.end(),
                          [](const QString &t) { return t.startsWith(u">> MAIL FROM"_s); }),
            3);
  // The session went on to its normal end although one of its reports raised on the main thread.
  EXPECT_TRUE(
      std::any_of(r.begin(), r.end(), [](const QString &t) { return t.startsWith(u">> QUIT"_s); }));
  EXPECT_TRUE(rappel->surPrincipal);
}

TEST(ThreadClientSmtp, UneInterruptionDemandeeDeuxFoisNeCompteQuUneFois) {
  TServeurSmtp serveur(testenv::NouveauDossier(), {});
  ASSERT_NE(serveur.Port(), 0);
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, serveur.Port());
  const auto rappel = ComPtr<TRappelOrdre>(Creer<TRappelOrdre>());
  TThreadClientSmtp thread(nullptr, p.ConfigSmtp);
  EXPECT_FALSE(thread.GetInterruptionDemandee());
  // Asked before the thread is started: the request is remembered and applies to the session that
  // begins later.
  thread.DemanderInterruption(u"premier"_s);
  thread.DemanderInterruption(u"second"_s);
  EXPECT_TRUE(thread.GetInterruptionDemandee());
  // The session that runs afterwards stops with the first reason only.
  struct TErreurs final : public TInterfacedObject, public ICallBackClientSmtp {
    INTERFACES_OBJET(TErreurs, TInterfacedObject, ICallBackClientSmtp);

   public:
    TypeCourriersSmtp DemanderApprovisionement() override { return {}; }
    void TraiterTrace(const QString &) override {}
    void TraiterErreur(const QString &AErreur) override { erreurs << AErreur; }
    void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &) override {}
    void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) override {}
    QStringList erreurs;
  };
  const auto erreurs = ComPtr<TErreurs>(Creer<TErreurs>());
  thread.Start();
  // The session runs to its end while nobody takes its reports. They stay queued and are run
  // further down, on the main thread.
  thread.WaitFor();
  ASSERT_TRUE(thread.GetSessionTerminee());
  const auto condition = ComPtr<IConditionFinDAttente>(Creer<TConditionAttenteThreadClientSmtp>(
      &thread, ComPtr<ICallBackClientSmtp>(erreurs.get())));
  // One evaluation is enough here: the session is over, and the reports still waiting are run
  // before the condition is declared reached.
  EXPECT_TRUE(condition->EstAtteinte(false, true));
  // A single error, with the first reason. The second request neither replaces the reason nor adds
  // an error.
  EXPECT_EQ(erreurs->erreurs,
            QStringList{u"L'envoi de courriers électroniques a été interrompu (premier)"_s});
}

// What the real callback's side got of each mail reported.
class TRappelCourriers final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappelCourriers, TInterfacedObject, ICallBackClientSmtp);

 public:
  TypeCourriersSmtp DemanderApprovisionement() override { return {}; }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(const QString &) override {}
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &C) override {
    // Stored by ordinary copy, so Qt's implicit sharing is kept and the test can see whom the
    // received record shares its data with.
    recus << C;
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &C) override { recus << C; }
  TypeCourriersSmtp recus;
};

// Whether A and B share the characters of any text or any list of recipients: the parts of a
// record its holder may still change in place (the composed bytes are not, once submitted).
bool PartagentDesTextes(const TypeCourrierSmtp &A, const TypeCourrierSmtp &B) {
  // Goes through the recipient lists by kind. Empty lists are passed over, since they hold no
  // recipient that could be changed through a shared buffer.
  for (int g = gdeDirect; g <= gdeEnCopieCachee; ++g)
    if (!A.Destinataires[g].isEmpty() && A.Destinataires[g].isSharedWith(B.Destinataires[g]))
      return true;
  // Pointers to members let the same test run over the three texts of the record. The composed
  // bytes are left out on purpose, as the tests look at them separately.
  for (QString TypeCourrierSmtp::*champ :
       {&TypeCourrierSmtp::Identifiant, &TypeCourrierSmtp::Objet, &TypeCourrierSmtp::ComplErreur})
    if ((A.*champ).isSharedWith(B.*champ)) return true;
  return A.Expediteur.Nom.isSharedWith(B.Expediteur.Nom) ||
         A.Expediteur.Adresse.isSharedWith(B.Expediteur.Adresse);
}

TEST(ThreadClientSmtp, UnCourrierRapporteArriveSansRienPartagerAvecLaSession) {
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, 25);
  TThreadClientSmtp thread(nullptr, p.ConfigSmtp);
  const auto lot = ComPtr<TRappelUnLot>(Creer<TRappelUnLot>());
  for (int i = 0; i < 3; ++i)
    lot->lot << CourrierVers(u"m"_s + QString::number(i), u"d@velmo.test"_s);
  // Ordinary copies, whose composed bytes are shared with the lot handed over. This is what makes
  // it possible to check later that a report gives back these same bytes.
  const TypeCourriersSmtp remis = lot->lot;
  thread.Approvisionner(ComPtr<ICallBackClientSmtp>(lot.get()));
  const ComPtr<ICallBackClientSmtp> proxy(Creer<TProxyCallBackClientSmtp>(&thread));
  // The session's copies, still held by the session while the main thread runs the reports.
  TypeCourriersSmtp session = proxy->DemanderApprovisionement();
  ASSERT_EQ(session.size(), 3);
  TypeCourriersSmtp soumis;
  // Values of the session's mails before any report, to show at the end that the main thread's
  // changes did not reach them.
  for (const TypeCourrierSmtp &c : session) soumis << c.Dupliquer();
  const TypeCourrierSmtp etranger = CourrierVers(u"x"_s, u"e@velmo.test"_s);
  struct TCas {
    const char *nom;
    const TypeCourrierSmtp &rapporte;
    bool echec;
    // The mail the main thread handed over, when the report gives it back.
    const TypeCourrierSmtp *remis;
  };
  // The order is the point: m0 gets its handed-over mail back, then m2 does, passing over m1. When
  // m1 is reported afterwards, its original is no longer given back and the report carries a copy
  // of its own. The foreign mail was not handed out by the thread and is copied as well. The
  // entries refer to elements of `session`, which must keep its size while the table is in use.
  const std::vector<TCas> cas = {
      {"le premier envoyé", session[0], false, &remis[0]},
      {"le troisième en échec avant le deuxième", session[2], true, &remis[2]},
      {"un courrier que le thread n'a pas remis", etranger, true, nullptr},
      {"le deuxième, rapporté après le troisième", session[1], false, nullptr},
  };
  for (const TCas &c : cas) {
    if (c.echec)
      proxy->TraiterEchecCourrierEnvoye(u"refus"_s, c.rapporte);
    else
      proxy->TraiterSuccesCourrierEnvoye(c.rapporte);
  }
  const auto rappel = ComPtr<TRappelCourriers>(Creer<TRappelCourriers>());
  const auto condition = ComPtr<IConditionFinDAttente>(
      Creer<TConditionAttenteThreadClientSmtp>(&thread, ComPtr<ICallBackClientSmtp>(rappel.get())));
  condition->EstAtteinte(false, true);
  ASSERT_EQ(rappel->recus.size(), static_cast<qsizetype>(cas.size()));
  for (size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(cas[i].nom);
    const TypeCourrierSmtp &recu = rappel->recus[static_cast<qsizetype>(i)];
    EXPECT_EQ(recu.Identifiant, cas[i].rapporte.Identifiant);
    EXPECT_EQ(recu.Donnees, cas[i].rapporte.Donnees);
    EXPECT_EQ(recu.Destinataires, cas[i].rapporte.Destinataires);
    // Checked against the mail reported and then against the whole session, as a received text
    // shared with any of its records would put two threads on the same characters.
    EXPECT_FALSE(PartagentDesTextes(recu, cas[i].rapporte));
    for (const TypeCourrierSmtp &s : session) EXPECT_FALSE(PartagentDesTextes(recu, s));
    if (cas[i].remis) {
      // When the original is given back, its content is the buffer the main thread submitted, so a
      // large mail is not copied for the report.
      EXPECT_TRUE(recu.Donnees.isSharedWith(cas[i].remis->Donnees));
    } else {
      // With no original to give back, the content must be a copy: sharing it would tie the main
      // thread to a buffer the session still holds.
      EXPECT_FALSE(recu.Donnees.isSharedWith(cas[i].rapporte.Donnees));
    }
  }
  // The main thread changes the mails it got back while the session still holds its copies, then
  // the session lets them go: neither side sees the other's doing.
  for (TypeCourrierSmtp &recu : rappel->recus) {
    // Writing the first letter turns "Corps de " into "Xorps de ". The session's records are
    // compared with `soumis` just after, and the received ones are read again once the session has
    // let its own go.
    recu.Identifiant[0] = u'X';
    recu.Donnees[0] = 'X';
  }
  for (qsizetype i = 0; i < session.size(); ++i) {
    EXPECT_EQ(session[i].Identifiant, soumis[i].Identifiant) << i;
    EXPECT_EQ(session[i].Donnees, soumis[i].Donnees) << i;
  }
  session.clear();
  for (const TypeCourrierSmtp &recu : rappel->recus)
    EXPECT_TRUE(recu.Donnees.startsWith("Xorps de "));
}

// A report that notes the thread it is freed on.
class TRapportNote final : public TParamThreadClientSmtp {
 public:
  TRapportNote(std::vector<std::thread::id> &ALiberes, bool ALeve)
      : FLiberes(ALiberes), FLeve(ALeve) {}
  // Runs wherever the report is destroyed, so the identifier stored is that of the thread that
  // freed it.
  ~TRapportNote() override { FLiberes.push_back(std::this_thread::get_id()); }
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &) override {
    if (FLeve) throw Exception(u"rapport en panne"_s);
  }

 private:
  // A reference to the test's list, which must therefore outlive every report, including those
  // still queued at the end.
  std::vector<std::thread::id> &FLiberes;
  bool FLeve;
};

TEST(ThreadClientSmtp, ChaqueRapportExecuteEstLibereParLeThreadSmtpMemeSIlALeve) {
  const TypeParametresSmtp p = Parametres(u"Jean"_s, u"jean@velmo.test"_s, 25);
  // Written by the reports' destructors, read once the posting thread is joined; declared before
  // the thread, whose destruction frees what is still queued.
  std::vector<std::thread::id> liberes;
  TThreadClientSmtp thread(nullptr, p.ConfigSmtp);
  std::thread([&] {
    // Three reports, the second of which raises. Poster takes over the objects created here; the
    // test does not free them.
    for (bool leve : {false, true, false}) thread.Poster(new TRapportNote(liberes, leve));
  }).join();
  const auto rappel = ComPtr<TRappelOrdre>(Creer<TRappelOrdre>());
  const auto condition = ComPtr<IConditionFinDAttente>(
      Creer<TConditionAttenteThreadClientSmtp>(&thread, ComPtr<ICallBackClientSmtp>(rappel.get())));
  // The first evaluation runs one report and stops at the one that raises; the second runs the
  // third. By then all three have been executed.
  EXPECT_THROW(condition->EstAtteinte(false, true), Exception);
  EXPECT_FALSE(condition->EstAtteinte(false, true));
  // Run, the one that raised too, and freed on none of the main thread's calls.
  EXPECT_TRUE(liberes.empty());
  // The SMTP thread frees them as it goes on reporting.
  std::thread::id smtp;
  std::thread([&] {
    smtp = std::this_thread::get_id();
    // Posting gives the thread occasions to free the reports already run. Up to three more are
    // posted, and the loop ends sooner if the three are freed. The list can be read here because
    // the frees expected take place on this same thread.
    for (int i = 0; i < 3 && liberes.size() < 3; ++i)
      thread.Poster(new TRapportNote(liberes, false));
  }).join();
  // Exactly three frees, all on the posting thread. The reports posted in the loop have not been
  // run and are still queued, so they don't count.
  EXPECT_EQ(liberes, std::vector<std::thread::id>(3, smtp));
}

}  // namespace testenvoicourriers
