// The batch of HTML mails: its identifiers and boundaries, the stamp that two batches of one
// process never share, the four refusals of EnvoyerTout, and whole sendings through the
// asynchronous SMTP method to aiosmtpd on 127.0.0.1 (with the main loop turning).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

#include "core/application/AttenteApplicationVcl.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/EnvoiCourriersHtml.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/ProtectionEnvoi.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Forms.h"
#include "serialisation/resultats/Resultat.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/smtp/ServeurSmtp.h"

namespace testenvoicourriershtml {

using namespace Qt::StringLiterals;

QString Message(const ComPtr<IResultat> &AResultat) {
  QString m;
  AResultat->GetMessage(m);
  return m;
}

// A clock standing still at AUtcMs (milliseconds since 1970), so that the batch's stamp is known.
struct THorlogeFixe {
  // The clock counts from an earlier origin than 1970, and the constant is the gap between the
  // two: 0 in AUtcMs becomes 11644473600000 there. A value read from the clock must therefore not
  // be mixed with one of the instants used in the tests.
  explicit THorlogeFixe(qint64 AUtcMs) : horloge(86400000, AUtcMs + 11644473600000LL) {}
  THorlogeManuelle horloge;
  // Declared after the clock it is built from: members are constructed in the order of their
  // declaration and destroyed in reverse, so the replacement ends while the clock still exists.
  TRemplacementHorloge remplacement{horloge};
};

// An instant far ahead of any real clock, on a day of its own after every one given before in
// the process, at the time of day asked: a batch then gets a stamp no earlier batch of the
// process holds (a process never gives a stamp twice), however often the tests run in it.
qint64 InstantInedit(QTime AHeure) {
  // The counter is static, so it lives as long as the process: the first call gives 7 March 2099,
  // the next one 8 March, whichever test makes it.
  static int jours = 0;
  return QDateTime(QDate(2099, 3, 7).addDays(jours++), AHeure, Qt::UTC).toMSecsSinceEpoch();
}

// The stamp is written in local time, so the expected text must be converted in the same way: 8
// digits of date and 9 of time down to the millisecond, 17 in all.
QString EstampilleLocale(qint64 AUtcMs) {
  return QDateTime::fromMSecsSinceEpoch(AUtcMs).toLocalTime().toString(u"yyyyMMddHHmmsszzz"_s);
}

// A method that records what the batch hands it.
class TMethodeEssai final : public TObjetInterfacable, public IMethodeEnvoiEMail {
  INTERFACES_OBJET(TMethodeEssai, TObjetInterfacable, IMethodeEnvoiEMail);

 public:
  TMethodeEssai() : TObjetInterfacable(true) {}
  void Envoyer(const TypeCourriersSmtp &ACourriers, const ComPtr<ICallbackEMail> &, bool,
               ComPtr<IResultat> &AResultat) override {
    recus = ACourriers;
    // The answer is an error on purpose. Its text is one that the batch would not produce by
    // itself, so finding it in the result proves that the mails reached the method.
    AResultat = TErreur::Creer(u"envoyé par l'essai"_s);
  }
  void GetExpediteur(TypeNomEtAdresseEMail &) override {
    // Stands for a failure while the sending is being prepared: the exception leaves from the
    // sender's identity, not from Envoyer.
    if (panne) throw Exception(u"identité illisible"_s);
  }
  bool EstPret() override { return pret; }
  void DemanderInterruption(const QString &) override {}
  void SetProgression(const ComPtr<IProgression> &) override {}
  void SetTraceur(TCustomTraceur *) override {}
  bool pret = true;
  bool panne = false;
  TypeCourriersSmtp recus;
};

class TProtectionEssai final : public TObjetInterfacable, public IProtectionEnvoi {
  INTERFACES_OBJET(TProtectionEssai, TObjetInterfacable, IProtectionEnvoi);

 public:
  explicit TProtectionEssai(bool AAutorise) : TObjetInterfacable(true), autorise(AAutorise) {}
  bool Autoriser() override {
    // Counts the mails at the moment permission is asked, since the list is taken away later. A
    // result of -1 means that the question was not put, or was put without a list.
    vus = courriers ? static_cast<int>(courriers->size()) : -1;
    return autorise;
  }
  void SetCourriers(const TypeListeCourriersHtml *ACourriers) override { courriers = ACourriers; }
  bool autorise;
  int vus = -1;
  // Starts as a pointer that is neither null nor usable: a null found after the sending then
  // proves that SetCourriers(nullptr) was called, which a null start could not show. Autoriser
  // reads through this pointer, so SetCourriers has to come first.
  const TypeListeCourriersHtml *courriers = reinterpret_cast<const TypeListeCourriersHtml *>(1);
};

TEST(EnvoiCourriersHtml, IdentifiantsEtSeparateursDesCourriersDuLot) {
  const qint64 instant = InstantInedit(QTime(8, 9, 10, 45));
  THorlogeFixe horloge(instant);
  // The optional allows the variable to be put back before the end of the test. It is dropped
  // right after the batch is built: the domain must have been read by then, as the mails added
  // later still bear it.
  std::optional<testenv::TVariableEnvironnement> domaine(std::in_place, "VELMO_DNS_DOMAINE",
                                                         "bureau-é.test");
  TEnvoiCourriersHtml lot(u"Mon Produit Velmo"_s, QString(), false);
  domaine.reset();
  const QString estampille = EstampilleLocale(instant);
  ASSERT_EQ(lot.GetPartieVariable(), estampille);
  // Only the part of the machine's name before the first dot counts; the domain comes from the
  // variable.
  const QString hote = QSysInfo::machineHostName().section(u'.', 0, 0);
  // Two replacements show in the suffix: the blanks of the product's name become underscores, and
  // the "é" of the domain becomes a question mark, which keeps that part in ASCII.
  const QString suffixe = u".Mon_Produit_Velmo@"_s + hote + u".bureau-?.test"_s;
  EXPECT_EQ(lot.GetSuffixeMessageId(), suffixe);
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    TCourrierHtml *c = lot.AjouterCourrierHtml();
    // The mail's rank, counted from 0, is appended to the stamp: with the stamp 20990307080910045,
    // the third mail bears 209903070809100452. The identifier and both boundaries are built on
    // this same text.
    const QString texte = estampille + QString::number(n);
    EXPECT_EQ(c->GetIdentifiant(), texte + suffixe);
    EXPECT_EQ(c->GetSeparateur(), u"NouvelleSection"_s + texte);
    EXPECT_EQ(c->GetCorps()->GetSeparateur(), u"NouvelleSection"_s + texte + u"_Corps"_s);
    // Without a product-and-version name, X-Mailer carries the generic name.
    EXPECT_EQ(c->GetNomMailer(), u"Mon Produit Velmo"_s);
    EXPECT_TRUE(c->EntetesEtContenu({}).contains(u"Message-ID: <"_s + texte + suffixe + u">"_s));
  }
  EXPECT_EQ(lot.GetNombreCourriersHtml(), 3);
  TEnvoiCourriersHtml versionne(u"P"_s, u"P 2026.1"_s, false);
  EXPECT_EQ(versionne.AjouterCourrierHtml()->GetNomMailer(), u"P 2026.1"_s);
}

TEST(EnvoiCourriersHtml, DeuxLotsDUneMemeMillisecondeOuDUneHorlogeQuiReculeNePartagentRien) {
  const qint64 instant = InstantInedit(QTime(23, 59, 59, 999));
  // One millisecond before midnight in UTC, so that the next stamp has to carry through the
  // seconds, the minutes and the hours as well.
  THorlogeFixe horloge(instant);
  TEnvoiCourriersHtml premier(u"P"_s, {}, false), second(u"P"_s, {}, false);
  // Sets the clock back by 5 seconds. The third batch must nevertheless get a stamp later than the
  // second one, so the last stamp given has to prevail over the clock.
  horloge.horloge.FixerHeureSystemeMs(horloge.horloge.HeureSystemeMs() - 5000);
  TEnvoiCourriersHtml troisieme(u"P"_s, {}, false);
  const QRegularExpression forme(u"^\\d{17}$"_s);
  QStringList identifiants;
  for (TEnvoiCourriersHtml *lot : {&premier, &second, &troisieme}) {
    EXPECT_TRUE(forme.match(lot->GetPartieVariable()).hasMatch())
        << lot->GetPartieVariable().toStdString();
    // Each batch gives its first mail, of rank 0 in all three: the identifiers can differ only by
    // the stamp.
    identifiants << lot->AjouterCourrierHtml()->GetIdentifiant();
  }
  identifiants.removeDuplicates();
  EXPECT_EQ(identifiants.size(), 3);
  // Comparing texts is the same as comparing times here, because the stamps have a fixed width and
  // run from the year down to the millisecond.
  EXPECT_LT(premier.GetPartieVariable(), second.GetPartieVariable());
  EXPECT_LT(second.GetPartieVariable(), troisieme.GetPartieVariable());
  // The stamp after 999 ms carries into the next second, in the same 17-digit form.
  EXPECT_EQ(second.GetPartieVariable(), EstampilleLocale(instant + 1));
}

TEST(EnvoiCourriersHtml, LesRefusDEnvoyerToutSontDesResultatsSaufLaReentrance) {
  const ComPtr<TMethodeEssai> methode{Creer<TMethodeEssai>()};
  // A second pointer to the same object: the test sets the switches and reads recus through the
  // class, while the batch sees just the interface.
  const ComPtr<IMethodeEnvoiEMail> m(methode.get());
  struct TCas {
    const char *Nom;
    bool Pret;
    bool AvecMethode;
    int Courriers;
    bool PourTest;
    int Protection;  // -1 none, 0 refuses, 1 allows
    bool PanneIdentite;
    QString Attendu;
  };
  // The rows follow the stages a sending can stop at: method, mails, protection, preparation. The
  // last one shows that a test sending lets an empty batch through to the method, where an
  // ordinary one is refused.
  const TCas cas[] = {
      {"sans méthode", true, false, 1, false, -1, false,
       u"Les paramètres d'envoi des e-mails sont incomplets."_s},
      {"méthode pas prête", false, true, 1, false, -1, false,
       u"Les paramètres d'envoi des e-mails sont incomplets."_s},
      {"lot vide", true, true, 0, false, -1, false,
       u"Il n'y a aucun courrier électronique à envoyer."_s},
      {"protection refusée", true, true, 2, false, 0, false,
       u"L'envoi de courriers électroniques à des adresses hors Velmo a été annulé."_s},
      {"exception en préparant", true, true, 1, false, 1, true, u"identité illisible"_s},
      {"lot vide pour un test", true, true, 0, true, 1, false, u"envoyé par l'essai"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The method is shared by all the cases, so both switches are set again for each of them;
    // otherwise the failure asked for by one row would spill into the next.
    methode->pret = c.Pret;
    methode->panne = c.PanneIdentite;
    TEnvoiCourriersHtml lot(u"P"_s, {}, false);
    for (int i = 0; i < c.Courriers; ++i) lot.AjouterCourrierHtml();
    TypeParametresEmail p;
    if (c.AvecMethode) p.MethodeEnvoiEMail = m;
    p.ConvertisseurEMail =
        CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(TypeParametresSmtp{});
    ComPtr<TProtectionEssai> protection;
    if (c.Protection >= 0) {
      protection = ComPtr<TProtectionEssai>(Creer<TProtectionEssai>(c.Protection == 1));
      p.ProtectionEnvoi = ComPtr<IProtectionEnvoi>(protection.get());
    }
    const ComPtr<IResultat> r = lot.EnvoyerTout(p, c.PourTest, nullptr, false, nullptr);
    ASSERT_NE(r, nullptr);
    // Holds for the last row too, where the batch goes all the way: the method itself answers with
    // an error.
    EXPECT_TRUE(r->EstErreur());
    EXPECT_EQ(Message(r), c.Attendu);
    if (protection) {
      // The count also fixes the order of the steps. In the row with the exception it is 1 and not
      // -1, so permission was asked before the sender's identity was read.
      EXPECT_EQ(protection->vus, c.Courriers);
      // The protection never keeps the list past the call.
      EXPECT_EQ(protection->courriers, nullptr);
    }
  }
  // A batch that got its method cannot send again.
  methode->pret = true;
  methode->panne = false;
  TEnvoiCourriersHtml lot(u"P"_s, {}, false);
  lot.AjouterCourrierHtml();
  TypeParametresEmail p;
  p.MethodeEnvoiEMail = m;
  p.ConvertisseurEMail =
      CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(TypeParametresSmtp{});
  lot.EnvoyerTout(p, false, nullptr, false, nullptr);
  // The mail passed to the method and left the batch, which is now empty. A caller who needs
  // something from a mail, such as its identifier, has to take it before the sending.
  EXPECT_EQ(methode->recus.size(), 1);
  EXPECT_EQ(lot.GetNombreCourriersHtml(), 0);
  // Unlike the refusals above, sending the same batch twice is a mistake in the calling code, so
  // it is thrown and does not come back as a result that could be ignored.
  try {
    lot.EnvoyerTout(p, false, nullptr, false, nullptr);
    ADD_FAILURE() << "pas d'exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"Erreur interne (réentrance)"_s);
  }
}

// ---- through the asynchronous SMTP method to aiosmtpd
// --------------------------------------------

TypeParametresSmtp Parametres(int APort) {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp compte = InfoExpediteurParDefaut.Dupliquer();
  compte.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Jean"_s, u"jean@velmo.test"_s);
  p.ComptesExpediteur.InfoExpediteurs << compte;
  p.ComptesExpediteur.CompteUtilise = u"jean@velmo.test"_s;
  // A reference, not a copy: the assignments below write straight into p.
  TypeConfigSmtp &c = p.ConfigSmtp;
  c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"127.0.0.1"_s;
  c.PortTcpServeur = static_cast<Word>(APort);
  c.Confirmes = true;
  c.TimeOut = 10000;
  c.SansChiffrement = true;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasIdentifiantMotDePasse;
  c.Identifiant = TypeLoginChiffre(u"alice"_s);
  c.MotDePasse = TypeMotDePasseChiffre(u"s3cret"_s);
  // Comes after the credentials are in place. The tests that change a field of the result
  // afterwards call it again.
  c.InitialiserValeursChiffrees();
  return p;
}

class EnvoiLotSmtp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sending waits for its end through the application's main loop, so the application has to
    // exist before a test body runs. It is destroyed after the body, once the batch and the method
    // declared there are gone.
    app = std::make_unique<TApplication>();
    app->OnIdle = [](bool &) {};
  }
  void TearDown() override { app.reset(); }

  // Assembles the method, the converter and the protection through the manager, all from the same
  // parameters. The manager is local, and the caller keeps just the three interfaces.
  TypeParametresEmail ParametresEmail(const TypeParametresSmtp &AParametres) {
    const auto gestionnaire =
        CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
            CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
            CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoi>());
    // The SMTP constructor has to be registered before CreerMethodeEnvoi is called: the manager is
    // given no other method here.
    gestionnaire->AjouterConstructeur(ComPtr<IConstructeurMethodeEnvoiEMail>(
        Creer<TConstructeurMethodeSmtpAsync>(NouvelleAttenteApplicationVcl())));
    TypeParametresEmail p;
    gestionnaire->CreerMethodeEnvoi(AParametres, p.MethodeEnvoiEMail);
    gestionnaire->CreerConvertisseur(AParametres, p.ConvertisseurEMail);
    gestionnaire->CreerProtection(AParametres, p.ProtectionEnvoi);
    return p;
  }

  std::unique_ptr<TApplication> app;
};

const QJsonObject Utilisateurs{{u"utilisateurs"_s, QJsonObject{{u"alice"_s, u"s3cret"_s}}}};

TEST_F(EnvoiLotSmtp, UnEnvoiDEssaiSansCourrierNeFaitQueSaluerSAuthentifierEtQuitter) {
  testsmtp::TServeurSmtp serveur(testenv::NouveauDossier(), Utilisateurs);
  ASSERT_NE(serveur.Port(), 0);
  TEnvoiCourriersHtml lot(u"P"_s, {}, false);
  const ComPtr<IResultat> r =
      lot.EnvoyerTout(ParametresEmail(Parametres(serveur.Port())), true, nullptr, false, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->EstErreur()) << Message(r).toStdString();
  QStringList commandes;
  // Keeps the first word of each line in capitals: "EHLO poste" gives "EHLO". A line that starts
  // with a blank gives an empty word, removed just after.
  for (const QString &l : serveur.Journal().split(u"\r\n"_s, Qt::SkipEmptyParts))
    commandes << l.section(u' ', 0, 0).toUpper();
  commandes.removeAll(u""_s);
  // Base64 lines of a LOGIN exchange are not commands.
  QStringList verbes;
  for (const QString &c : commandes)
    if (c == u"EHLO"_s || c == u"AUTH"_s || c == u"QUIT"_s || c == u"MAIL"_s || c == u"RCPT"_s ||
        c == u"DATA"_s || c == u"RSET"_s || c == u"HELO"_s)
      verbes << c;
  // The exact list checks the order and the absence of the rest: no MAIL, and no second EHLO or
  // AUTH either.
  EXPECT_EQ(verbes, (QStringList{u"EHLO"_s, u"AUTH"_s, u"QUIT"_s}))
      << serveur.Journal().toStdString();
}

// The test send is how callers check the parameters a user typed: whatever stops the session
// before the server would take a mail is an error, with the server's words in its detail.
TEST_F(EnvoiLotSmtp, UnEnvoiDEssaiRefuseOuCoupeEstUneErreur) {
  struct TCas {
    const char *nom;
    QJsonObject scenario;
    QString motDePasse;
    QString detail;
  };
  // The first two cases fail on the credentials, once from the client's side and once from the
  // server's table. The third one stops earlier: the server answers EHLO with a 421 and closes,
  // before any authentication.
  const TCas cas[] = {
      {"mauvais mot de passe", Utilisateurs, u"faux"_s, u"535"_s},
      {"utilisateur inconnu",
       QJsonObject{{u"utilisateurs"_s, QJsonObject{{u"bob"_s, u"s3cret"_s}}}}, u"s3cret"_s,
       u"535"_s},
      {"serveur qui ferme",
       QJsonObject{{u"utilisateurs"_s, Utilisateurs[u"utilisateurs"_s]},
                   {u"fautes"_s,
                    QJsonObject{{u"EHLO"_s, QJsonArray{QJsonObject{
                                                {u"fois"_s, 1},
                                                {u"action"_s, u"fermer"_s},
                                                {u"texte"_s, u"421 4.3.2 Service en pause"_s}}}}}}},
       u"s3cret"_s, u"421 4.3.2 Service en pause"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    testsmtp::TServeurSmtp serveur(testenv::NouveauDossier(), c.scenario);
    ASSERT_NE(serveur.Port(), 0);
    TypeParametresSmtp parametres = Parametres(serveur.Port());
    // The password replaces the one set by Parametres, so the values derived from the settings
    // have to be initialised again.
    parametres.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre(c.motDePasse);
    parametres.ConfigSmtp.InitialiserValeursChiffrees();
    TEnvoiCourriersHtml lot(u"P"_s, {}, false);
    const ComPtr<IResultat> r =
        lot.EnvoyerTout(ParametresEmail(parametres), true, nullptr, false, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->EstErreur()) << Message(r).toStdString();
    // A refused check must not contain the sentence of success either, which a caller might show
    // to the user as it is.
    EXPECT_FALSE(Message(r).contains(u"L'envoi s'est bien déroulé."_s)) << Message(r).toStdString();
    IResultats details;
    r->GetTousResultats(details);
    QStringList textes;
    for (const auto &d : details) textes << Message(d);
    // The details are joined so that the server's words may stand in whichever of the results
    // holds them. The bar keeps two neighbouring texts from forming a match across their border.
    EXPECT_TRUE(textes.join(u'|').contains(c.detail)) << textes.join(u'|').toStdString();
    EXPECT_FALSE(serveur.Journal().contains(u"MAIL FROM"_s));
  }
}

TEST_F(EnvoiLotSmtp, TroisCourriersPartentAvecLeursIdentifiantsDistincts) {
  testsmtp::TServeurSmtp serveur(testenv::NouveauDossier(), Utilisateurs);
  ASSERT_NE(serveur.Port(), 0);
  TEnvoiCourriersHtml lot(u"Produit Essai"_s, u"Produit Essai 1.0"_s, false);
  QStringList identifiants;
  for (int i = 0; i < 3; ++i) {
    TCourrierHtml *c = lot.AjouterCourrierHtml();
    c->AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create({}, u"d%1@velmo.test"_s.arg(i))},
                                   gdeDirect);
    c->SetObjet(u"Objet %1"_s.arg(i));
    c->SetContenuHtml(u"<p>Bonjour %1</p>"_s.arg(i));
    // Taken now, because the sending empties the batch and the pointer to the mail should not be
    // used after it.
    identifiants << c->GetIdentifiant();
  }
  const ComPtr<IResultat> r =
      lot.EnvoyerTout(ParametresEmail(Parametres(serveur.Port())), false, nullptr, false, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->EstErreur()) << Message(r).toStdString();
  const QString journal = serveur.Journal();
  // Each message ends with a line holding a single dot. A line of the text that began with a dot
  // would be sent with two, so it could not be counted by mistake: three mails give three.
  EXPECT_EQ(journal.count(u"\r\n.\r\n"_s), 3);
  for (const QString &id : identifiants)
    EXPECT_TRUE(journal.contains(u"Message-ID: <"_s + id + u">"_s)) << id.toStdString();
  EXPECT_TRUE(journal.contains(u"X-Mailer: Produit Essai 1.0"_s));
}

// The road a feature takes: a connection the server drops in the middle of DATA gives a result
// that is an error, with the reason and the phase in its detail, not a bare count of failures.
TEST_F(EnvoiLotSmtp, UneConnexionCoupeePendantDataDonneUnResultatEnErreurAvecSaRaison) {
  // The scenario declares the cut and no users, which is why the authentication set by Parametres
  // is switched off below.
  testsmtp::TServeurSmtp serveur(testenv::NouveauDossier(), {{u"coupure"_s, u"corps"_s}});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp parametres = Parametres(serveur.Port());
  parametres.ConfigSmtp.AvecAuthentification = false;
  parametres.ConfigSmtp.InitialiserValeursChiffrees();
  TEnvoiCourriersHtml lot(u"P"_s, {}, false);
  TCourrierHtml *c = lot.AjouterCourrierHtml();
  c->AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create({}, u"d@velmo.test"_s)}, gdeDirect);
  c->SetObjet(u"Objet"_s);
  c->SetContenuHtml(u"<p>"_s + QString(4000, u'x') + u"</p>"_s);
  const ComPtr<IResultat> r =
      lot.EnvoyerTout(ParametresEmail(parametres), false, nullptr, false, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->EstErreur()) << Message(r).toStdString();
  // The summary counts failures over mails: one mail given, one lost, hence 1/1.
  EXPECT_TRUE(Message(r).contains(u"Des e-mails n'ont pas pu être envoyés : 1/1"_s))
      << Message(r).toStdString();
  IResultats details;
  r->GetTousResultats(details);
  QStringList textes;
  for (const auto &d : details) textes << Message(d);
  // Equality with a list of one text checks that the reason is there, with its phase, and that it
  // is not repeated once for the mail and once for the session.
  EXPECT_EQ(textes, QStringList{u"Le serveur de messagerie a fermé la connexion (phase : contenu "
                                u"du message, après DATA)."_s});
}

}  // namespace testenvoicourriershtml
