/*
 * Drives the SOAP client of the installation and console services against a simulated hosting
 * server, checking both what the requests carry and how answers, faults and damaged bodies reach
 * the caller. A typical test loads a scenario into the simulator, creates a client on the
 * fixture's HTTP session, calls it, then reads the simulator's request journal or mailbox. The
 * order of calls matters: a code must be mailed before a certificate can be created, and the
 * certificate is then polled for until it is ready and imported from its PFX. The options record
 * is shared by the whole process and can redirect the service addresses, so the fixture resets it
 * around each test.
 */
#include "launcher/soap/InterrogationService.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/objets/AttenteBloquante.h"
#include "core/systeme/ImplInformationApplication.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/soap/ExceptionAvecTitre.h"
#include "launcher/soap/I_SWUrlDozorevIzaergement.h"
#include "launcher/soap/TransportSoapWinHTTP.h"
#include "network/http/ClientHttp.h"
#include "network/http/ExceptionWinhttp.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "tests/support/hebergement/FixtureHebergement.h"
#include "tests/support/pki/TestPki.h"

using namespace Qt::StringLiterals;

namespace {

const QString NumeroHeb = u"12345"_s;
const TypeLoginChiffre EmailGestion(u"gestion@ecole.test"_s);
const TypeMotDePasseChiffre MotDePasseGestion(u"Gestion-2026"_s);
const TypeLoginChiffre LoginAdmin(u"admin"_s);
const TypeMotDePasseChiffre MotDePasseAdmin(u"Provisoire-1"_s);

// The application information of a test: its country and its deployment environment.
class TInformationHeb : public TInformationApplication {
 public:
  // The country goes to the base class, while the environment is kept here and handed back by the
  // override, so a test can pick a number that no deployment has, such as 7.
  TInformationHeb(TypePaysDistribution APays, Byte AEnvironnement)
      : TInformationApplication(u"ABC"_s, MODE_ENVIRONNEMENT_FIXE, APays, 1,
                                TypeVersion{1, 0, 0, 9}, GAI_Monoposte, PQV_NONASSIGNE),
        FEnvironnement(AEnvironnement) {}
  Byte GetEnvironnementDeploiement() override { return FEnvironnement; }

 private:
  Byte FEnvironnement;
};

TypeInfoCreationSessionClientsHttp InfoSessionHeb() {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = u"Velmo tests (Linux 64 bits)"_s;
  // Requests go straight to the simulator, whatever proxy the machine may have configured.
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  return info;
}

// GoogleTest builds a new fixture for each test, so the session is not shared between tests.
// Clients hold the address of session_ and are locals of the test bodies, which destroys them
// before it.
class InterrogationService : public testhebergement::THebergementTest {
 protected:
  // The defaults are written after the base class has finished its own setup, and again in
  // TearDown, so a test neither inherits options from an earlier one nor leaves its own behind.
  void SetUp() override {
    THebergementTest::SetUp();
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
  }
  void TearDown() override {
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
    THebergementTest::TearDown();
  }
  // Environment 0 is the default because its addresses are expected to lead to the simulator, as
  // the address test at the end checks.
  static ComPtr<IInformationApplication> Information(TypePaysDistribution APays = FRANCE,
                                                     Byte AEnvironnement = 0) {
    return ComPtr<IInformationApplication>(Creer<TInformationHeb>(APays, AEnvironnement));
  }
  // Each client gets its own wait object and application information but borrows the fixture's
  // session, so it must not outlive the fixture. The country given here is the one sent as
  // APaysDistribution.
  std::unique_ptr<TInterrogationService> Client(TypePaysDistribution APays = FRANCE) {
    return CreerInterrogationService(&session_, NouvelleAttenteBloquante(), Information(APays));
  }
  // An empty journal gives an empty object, so a request that never left shows up as a failed
  // comparison in the test.
  QJsonObject DerniereRequete() {
    const QJsonArray journal = Simulateur().Journal();
    return journal.isEmpty() ? QJsonObject() : journal.last().toObject();
  }
  // The mailbox must already hold a mail, since last() needs a non-empty array. The code is an
  // invoice number after a manager's request and an activation code after an administrator's.
  QString DernierCode() { return Simulateur().Courrier().last().toObject()[u"Code"_s].toString(); }
  // A hosting manager's certificate of hosting ANumero, through the client, imported from its PFX.
  ComPtr<ICertificat> CertificatGestionnaire(TInterrogationService &AClient, const QString &ANumero,
                                             const TypeLoginChiffre &AEmail,
                                             const TypeMotDePasseChiffre &AMotDePasse) {
    // Has to come first: it causes the mail from which DernierCode() reads the invoice number on
    // the next line.
    AClient.DemandeNumeroFactureHebergement(ANumero, AEmail, AMotDePasse);
    const QString id = AClient.CreerCertificat(ANumero, AEmail, AMotDePasse, DernierCode());
    TRetourTelechargementCertificat retour;
    // Polls without pausing and stops at the first positive answer. The limit of ten keeps a
    // certificate that never becomes ready from blocking the test.
    for (int i = 0; i < 10 && !AClient.DemanderCertificat(ANumero, AEmail, AMotDePasse, id, retour);
         ++i) {
    }
    const ComPtr<IMagasinCertificats> magasin =
        OuvrirMagasinPfx(retour.Certificat, TypeMotDePasseChiffre(retour.MotDePasse), 2, false);
    // value(0) gives an empty pointer when the store holds no certificate, so callers have to
    // check the result before using it.
    return magasin->GetCertificats().value(0);
  }

  TSessionClientsHttp session_{InfoSessionHeb()};
};

// What a parameter must have carried: a text as given, or the stored cipher form of a login
// or a password whose plain text is given.
struct TAttenduHeb {
  // Login and MotDePasse are kept apart because their stored forms are expected to end
  // differently, although both decipher to Valeur.
  enum { Clair, Login, MotDePasse } Forme;
  QString Valeur;
};

// Runs a table of calls and compares the last journal entry with the expected operation, parameter
// names, order and values. The client is Belgian, so the country must come out as BE and cannot be
// a value fixed to France, while the language stays fr-FR.
TEST_F(InterrogationService, ChaqueOperationEnvoieSesParametresDansSonOrdreEtSousLaBonneForme) {
  auto client = Client(BELGIQUE);
  // The manager's address and password are expected as plain text although the client receives
  // them in cipher types. The administrator's login and password are expected in their cipher
  // form.
  const TAttenduHeb numero{TAttenduHeb::Clair, NumeroHeb}, pays{TAttenduHeb::Clair, u"BE"_s},
      langue{TAttenduHeb::Clair, u"fr-FR"_s}, email{TAttenduHeb::Clair, u"gestion@ecole.test"_s},
      mdpGestion{TAttenduHeb::Clair, u"Gestion-2026"_s}, login{TAttenduHeb::Login, u"admin"_s},
      mdpAdmin{TAttenduHeb::MotDePasse, u"Provisoire-1"_s};
  const TypeMotDePasseChiffre code(u"00112233"_s), nouveau(u"Nouveau-2026"_s);
  // Operation is the name on the wire, which can differ from the client's method. Parametres is an
  // ordered vector, not a map, because the position of each parameter is part of what is checked.
  struct TCas {
    QString Operation;
    std::function<void()> Appel;
    std::vector<std::pair<QString, TAttenduHeb>> Parametres;
  };
  // The lambdas capture it by reference, so it is declared before the table. Its content is not
  // looked at in this test.
  TRetourTelechargementCertificat retour;
  const std::vector<TCas> cas = {
      {u"CreerCertificat"_s,
       [&] { client->CreerCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, u"F-1"_s); },
       {{u"ANumeroHebergement"_s, numero},
        {u"AAdresseEmail"_s, email},
        {u"AMotDePasseHebergement"_s, mdpGestion},
        {u"ANumeroFacture"_s, {TAttenduHeb::Clair, u"F-1"_s}},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"TelechargerCertificat"_s,
       [&] {
         // DemanderCertificat is journalled under the operation name TelechargerCertificat; its
         // administrator variant follows the same pattern.
         client->DemanderCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, u"C-1"_s, retour);
       },
       {{u"ANumeroHebergement"_s, numero},
        {u"AAdresseEmail"_s, email},
        {u"AMotDePasseHebergement"_s, mdpGestion},
        {u"AIdentifiantCreationCertificat"_s, {TAttenduHeb::Clair, u"C-1"_s}},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"CreerCertificatPourAdministrateur"_s,
       [&] {
         // The activation code travels in the same cipher form as the two passwords, hence its
         // password type.
         client->CreerCertificatPourAdministrateur(NumeroHeb, LoginAdmin, MotDePasseAdmin, code,
                                                   nouveau);
       },
       {{u"ANumeroHebergement"_s, numero},
        {u"ALoginAdministrateur"_s, login},
        {u"AMotDePasseAdministrateur"_s, mdpAdmin},
        {u"ACodeActivation"_s, {TAttenduHeb::MotDePasse, u"00112233"_s}},
        {u"ANouveauMotDePasseAdministrateur"_s, {TAttenduHeb::MotDePasse, u"Nouveau-2026"_s}},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"TelechargerCertificatPourAdministrateur"_s,
       [&] {
         client->DemanderCertificatPourAdministrateur(NumeroHeb, LoginAdmin, MotDePasseAdmin,
                                                      u"C-2"_s, retour);
       },
       {{u"ANumeroHebergement"_s, numero},
        {u"ALoginAdministrateur"_s, login},
        {u"AMotDePasseAdministrateur"_s, mdpAdmin},
        {u"AIdentifiantCreationCertificat"_s, {TAttenduHeb::Clair, u"C-2"_s}},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"DemandeGenerationMotDePasseTelechargementCertificat"_s,
       [&] {
         // This operation names its parameters ALogin and AMotDePasse, without the Administrateur
         // suffix used by the administrator's certificate operations.
         client->DemanderGenerationMotdePasseTelechargementCertificat(NumeroHeb, LoginAdmin,
                                                                      MotDePasseAdmin);
       },
       {{u"ANumeroHebergement"_s, numero},
        {u"ALogin"_s, login},
        {u"AMotDePasse"_s, mdpAdmin},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"RecupererResultatEnvoiEmail"_s,
       [&] { client->RecupererResultatEnvoiEMail(NumeroHeb, u"M-1"_s); },
       {{u"ANumeroHebergement"_s, numero},
        {u"AIdentifiantEnvoiMail"_s, {TAttenduHeb::Clair, u"M-1"_s}},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"GetOptionSaisieMotDePasse"_s,
       [&] { client->DemanderOptionsSaisieMotDePasse(NumeroHeb); },
       {{u"ANumeroHebergement"_s, numero}, {u"APaysDistribution"_s, pays}, {u"ALangue"_s, langue}}},
      // The one operation that takes the language first.
      {u"DemandeNumeroFactureHebergement"_s,
       [&] { client->DemandeNumeroFactureHebergement(NumeroHeb, EmailGestion, MotDePasseGestion); },
       {{u"ANumeroHebergement"_s, numero},
        {u"AAdresseEmail"_s, email},
        {u"AMotDePasseHebergement"_s, mdpGestion},
        {u"ALangue"_s, langue},
        {u"APaysDistribution"_s, pays}}},
      {u"DemanderUrlDozorevIzaergement"_s,
       [&] {
         // No client certificate is supplied, yet the request must still reach the journal for
         // this case to pass.
         client->DemanderUrlDozorevIzaergement({}, NumeroHeb, EmailGestion, MotDePasseGestion);
       },
       {{u"ANumeroHebergement"_s, numero},
        {u"AAdresseEmail"_s, email},
        {u"AMotDePasse"_s, mdpGestion},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
      {u"DemanderUrlDozorevIzaergementAdminServeur"_s,
       [&] {
         client->DemanderUrlDozorevIzaergementAdminServeur({}, NumeroHeb, LoginAdmin,
                                                           MotDePasseAdmin);
       },
       {{u"ANumeroHebergement"_s, numero},
        {u"ALogin"_s, login},
        {u"AMotDePasse"_s, mdpAdmin},
        {u"APaysDistribution"_s, pays},
        {u"ALangue"_s, langue}}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Operation.toStdString());
    // Many of these calls are refused by the service (unknown identifiers, no certificate):
    // only what travelled matters here.
    try {
      c.Appel();
    } catch (const Exception &) {
    }
    const QJsonObject requete = DerniereRequete();
    // A call that failed before sending anything would leave the previous case's request at the
    // end of the journal; comparing the operation name catches that.
    ASSERT_EQ(requete[u"Operation"_s].toString(), c.Operation);
    const QJsonArray recus = requete[u"Parametres"_s].toArray();
    // Must stop the test on a mismatch, because the loop below indexes the expected parameters by
    // the position of the received ones.
    ASSERT_EQ(recus.size(), static_cast<qsizetype>(c.Parametres.size()));
    for (qsizetype i = 0; i < recus.size(); ++i) {
      const auto &[nom, attendu] = c.Parametres[static_cast<size_t>(i)];
      SCOPED_TRACE(nom.toStdString());
      const QJsonObject recu = recus.at(i).toObject();
      EXPECT_EQ(recu[u"Nom"_s].toString(), nom);
      const QString valeur = recu[u"Valeur"_s].toString();
      if (attendu.Forme == TAttenduHeb::Clair) {
        EXPECT_EQ(valeur, attendu.Valeur);
      } else {
        // The stored cipher form: never the plain text, and it deciphers to it.
        EXPECT_NE(valeur, attendu.Valeur);
        EXPECT_TRUE(
            valeur.endsWith(attendu.Forme == TAttenduHeb::Login ? u"01000000"_s : u"00000000"_s));
        // The password type deciphers the login form as well: the hexadecimal value received for
        // ALogin has to come back as admin.
        TypeMotDePasseChiffre dechiffre;
        dechiffre.SetValeurHexa(valeur);
        EXPECT_EQ(dechiffre.GetEnClair(), attendu.Valeur);
      }
    }
  }
}

// Follows a manager's whole path: invoice number by mail, certificate creation, polling, import,
// then the console address obtained with that certificate.
TEST_F(InterrogationService, LeGestionnaireObtientFactureCertificatEtAdresseDeConsole) {
  // With InterrogationsAvantCertificat at 3, the first three polls answer that the certificate is
  // not ready and the fourth delivers it.
  Simulateur().Scenario(R"({"Gestionnaires": [{"Numero": "12345", "Email": "gestion@ecole.test",
      "MotDePasse": "Gestion-2026"}], "InterrogationsAvantCertificat": 3})");
  auto client = Client();
  const QString message =
      client->DemandeNumeroFactureHebergement(NumeroHeb, EmailGestion, MotDePasseGestion);
  EXPECT_TRUE(message.contains(u"gestion@ecole.test"_s)) << message.toStdString();
  const QJsonArray courrier = Simulateur().Courrier();
  // Exactly one mail is expected, and the size is asserted before the first element is read.
  ASSERT_EQ(courrier.size(), 1);
  EXPECT_EQ(courrier[0].toObject()[u"A"_s].toString(), u"gestion@ecole.test"_s);
  const QString facture = courrier[0].toObject()[u"Code"_s].toString();

  // A wrong invoice number is the service's titled fault.
  try {
    client->CreerCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, u"F-000000"_s);
    ADD_FAILURE() << "pas d'exception";
  } catch (const TExceptionAvecTitre &e) {
    EXPECT_EQ(e.Titre, u"Numéro de facture"_s);
    EXPECT_EQ(e.Message(), u"Le numéro de facture est incorrect."_s);
  }
  // The right invoice number is still accepted after the wrong attempt above, so a refused
  // creation does not use it up.
  const QString id = client->CreerCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, facture);
  TRetourTelechargementCertificat retour;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // A leftover value is planted before each poll to prove that a not-ready answer clears the
    // password instead of leaving the old one in place.
    retour.MotDePasse = u"reste"_s;
    EXPECT_FALSE(
        client->DemanderCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, id, retour));
    EXPECT_TRUE(retour.Certificat.isEmpty());
    EXPECT_TRUE(retour.MotDePasse.isEmpty());
  }
  // Fourth poll. It is asserted, like the two fields after it, because the PFX import below needs
  // both the certificate and its password.
  ASSERT_TRUE(client->DemanderCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, id, retour));
  ASSERT_FALSE(retour.Certificat.isEmpty());
  ASSERT_FALSE(retour.MotDePasse.isEmpty());

  // The PFX imports, into the user's "MY" store too, and opens the console.
  const ComPtr<IMagasinCertificats> pfx =
      OuvrirMagasinPfx(retour.Certificat, TypeMotDePasseChiffre(retour.MotDePasse), 1, false);
  ASSERT_EQ(pfx->GetCertificats().size(), 1);
  const ComPtr<ICertificat> certificat = pfx->GetCertificats().first();
  // The hosting number is the local part of the address in the subject, here 12345 before the @.
  EXPECT_TRUE(certificat->GetNomSujet(CERT_X500_NAME_STR).startsWith(u"E=12345@"_s))
      << certificat->GetNomSujet(CERT_X500_NAME_STR).toStdString();
  const ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(u"MY"_s, false);
  my->AjouterCertificat(certificat);
  ASSERT_EQ(my->GetCertificats().size(), 1);
  // The certificate is taken back from the MY store, not from the PFX, so the call shows that the
  // stored entry can be presented to the console service.
  const QString url = client->DemanderUrlDozorevIzaergement(my->GetCertificats().first(), NumeroHeb,
                                                            EmailGestion, MotDePasseGestion);
  EXPECT_TRUE(url.startsWith(Simulateur().OrigineConsole() + u"/console?jeton="_s))
      << url.toStdString();
  // The journal records the client certificate that came with the request, which proves that it
  // was really presented.
  EXPECT_TRUE(DerniereRequete()[u"Certificat"_s].toString().contains(u"12345@"_s));
  // The client only returns the address; it must not open it.
  EXPECT_TRUE(LiensOuverts().isEmpty());
}

// Follows an administrator with a temporary password: activation code by mail, choice of a new
// password, then certificate and console address under that new password. It relies on the
// simulator's default scenario.
TEST_F(InterrogationService, LAdministrateurRemplaceSonMotDePasseTemporaireParLeCodeEnvoye) {
  auto client = Client();
  const TRetourDemandeCodeActivation demande =
      client->DemanderGenerationMotdePasseTelechargementCertificat(NumeroHeb, LoginAdmin,
                                                                   MotDePasseAdmin);
  EXPECT_EQ(demande.EmailUtilise, u"admin@ecole.test"_s);
  EXPECT_TRUE(demande.ForcerPersonnalisationMdP);
  // The default scenario answers nothing once, then the mail is sent.
  EXPECT_FALSE(client->RecupererResultatEnvoiEMail(NumeroHeb, demande.IdentifiantEnvoiMail));
  EXPECT_TRUE(client->RecupererResultatEnvoiEMail(NumeroHeb, demande.IdentifiantEnvoiMail));
  // Read after the positive answer above, so that the last mail is the one carrying this
  // activation code.
  const TypeMotDePasseChiffre code(DernierCode());
  const TRetourOptionsSaisieMotDePasse regles = client->DemanderOptionsSaisieMotDePasse(NumeroHeb);
  // The rules ask for eight characters with at least one letter and one digit. Below, court1 has a
  // letter and a digit but only six characters, so it breaks the length rule alone, while
  // Nouveau2026 has eleven characters and meets all three.
  EXPECT_EQ(regles.TailleMinMotDePasse, 8);
  EXPECT_EQ(regles.Options, (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre,
                                                             OGMDP_AvecAuMoinsUnChiffre}));

  // A new password against the rules is refused and changes nothing.
  try {
    client->CreerCertificatPourAdministrateur(NumeroHeb, LoginAdmin, MotDePasseAdmin, code,
                                              TypeMotDePasseChiffre(u"court1"_s));
    ADD_FAILURE() << "pas d'exception";
  } catch (const TExceptionAvecTitre &e) {
    EXPECT_EQ(e.Titre, u"Mot de passe"_s);
  }
  const TypeMotDePasseChiffre nouveau(u"Nouveau2026"_s);
  // Uses the same temporary password and the same code as the refused attempt, which shows that
  // the refusal consumed neither.
  const QString id = client->CreerCertificatPourAdministrateur(NumeroHeb, LoginAdmin,
                                                               MotDePasseAdmin, code, nouveau);
  TRetourTelechargementCertificat retour;
  // The old password no longer opens the account.
  try {
    // The identifier is valid here, so the refusal can only come from the password that the
    // creation has just replaced.
    client->DemanderCertificatPourAdministrateur(NumeroHeb, LoginAdmin, MotDePasseAdmin, id,
                                                 retour);
    ADD_FAILURE() << "pas d'exception";
  } catch (const TExceptionAvecTitre &e) {
    EXPECT_EQ(e.Titre, u"Accès refusé"_s);
  }
  // Under the default scenario two polls answer not ready and the third delivers the certificate.
  EXPECT_FALSE(
      client->DemanderCertificatPourAdministrateur(NumeroHeb, LoginAdmin, nouveau, id, retour));
  EXPECT_FALSE(
      client->DemanderCertificatPourAdministrateur(NumeroHeb, LoginAdmin, nouveau, id, retour));
  ASSERT_TRUE(
      client->DemanderCertificatPourAdministrateur(NumeroHeb, LoginAdmin, nouveau, id, retour));
  const ComPtr<IMagasinCertificats> pfx =
      OuvrirMagasinPfx(retour.Certificat, TypeMotDePasseChiffre(retour.MotDePasse), 2, false);
  ASSERT_EQ(pfx->GetCertificats().size(), 1);
  // The console is asked with the new password too, so the change holds for both services.
  const QString url = client->DemanderUrlDozorevIzaergementAdminServeur(
      pfx->GetCertificats().first(), NumeroHeb, LoginAdmin, nouveau);
  EXPECT_TRUE(EstUrlConsoleAcceptable(url)) << url.toStdString();
}

// Builds a SOAP 1.2 envelope around AOperation followed by Response, for example
// GetOptionSaisieMotDePasseResponse. ARetour is inserted as it is, so the caller must escape any
// text in it; an empty one gives a response element without a result.
QByteArray ReponseBrute(const QString &AOperation, const QString &AEspaceNoms,
                        const QString &ARetour) {
  return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
          u"xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><"_s +
          AOperation + u"Response xmlns=\""_s + AEspaceNoms + u"\">"_s + ARetour + u"</"_s +
          AOperation + u"Response></s:Body></s:Envelope>"_s)
      .toUtf8();
}

// Makes a scenario in which the simulator answers one operation with a fixed status, body and
// content type. The body is carried as JSON text, so it has to be valid UTF-8.
QByteArray ScenarioBrut(const QString &AOperation, int AStatut, const QByteArray &ACorps,
                        const QByteArray &ATypeContenu = "application/soap+xml; charset=utf-8") {
  QJsonObject anomalie{{u"Statut"_s, AStatut},
                       {u"Corps"_s, QString::fromUtf8(ACorps)},
                       {u"TypeContenu"_s, QString::fromUtf8(ATypeContenu)}};
  return QJsonDocument(QJsonObject{{u"Operations"_s, QJsonObject{{AOperation, anomalie}}}})
      .toJson();
}

// Checks how each kind of failure reaches the caller: the exact exception class, its message and,
// where useful, the details it carries.
TEST_F(InterrogationService, CasLimitesEtCorrespondanceDesFautes) {
  const QString nsInstallation = u"http://www.velmo.test/frahtm/LanceurDozorevIzaergement.html"_s;
  struct TCas {
    const char *Nom;
    QByteArray Scenario;
    std::function<void(TInterrogationService &)> Appel;
    QString Classe;  // of the exception raised; empty: none
    // An absent value means that the message is not compared, whereas an empty string requires the
    // message to be empty, as in the mail failure without detail.
    std::optional<QString> Message;
    std::function<void(const Exception &)> Plus = {};
  };
  const std::vector<TCas> cas = {
      {"faute d'installation: exception avec titre",
       R"({"Operations": {"GetOptionSaisieMotDePasse": {"Faute": {"Code": "E42",
           "Titre": "Service fermé", "Raison": "Revenez demain"}}}})",
       [](TInterrogationService &c) { c.DemanderOptionsSaisieMotDePasse(NumeroHeb); },
       u"TExceptionAvecTitre"_s, u"Revenez demain"_s,
       [](const Exception &e) {
         // Faults of the installation service are turned into the launcher's own exception: Raison
         // becomes the message, Code becomes CodeErreur and Titre is kept.
         const auto &t = dynamic_cast<const TExceptionAvecTitre &>(e);
         EXPECT_EQ(t.Titre, u"Service fermé"_s);
         EXPECT_EQ(t.CodeErreur, u"E42"_s);
       }},
      {"faute de la console: inchangée",
       R"({"Operations": {"DemanderUrlDozorevIzaergement": {"Faute": {"Code": "E7",
           "Titre": "Console", "Raison": "Console fermée"}}}})",
       [](TInterrogationService &c) {
         c.DemanderUrlDozorevIzaergement({}, NumeroHeb, EmailGestion, MotDePasseGestion);
       },
       u"REAvecTitre"_s, u"Console fermée"_s,
       [](const Exception &e) {
         // A console fault keeps the class declared by the service interface, so its code is read
         // from FaultCode and not from CodeErreur.
         const auto &f = dynamic_cast<const I_SWUrlDozorevIzaergement::REAvecTitre &>(e);
         EXPECT_EQ(f.Titre, u"Console"_s);
         EXPECT_EQ(f.FaultCode, u"E7"_s);
       }},
      {"statut 503 sans faute",
       ScenarioBrut(u"GetOptionSaisieMotDePasse"_s, 503, "Service indisponible", "text/plain"),
       [](TInterrogationService &c) { c.DemanderOptionsSaisieMotDePasse(NumeroHeb); },
       u"EExceptionSoapWinhttp"_s, u"Service indisponible"_s,
       [](const Exception &e) {
         // Without a SOAP fault in the answer, the plain body becomes the message and the HTTP
         // status is kept in CodeHttp.
         EXPECT_EQ(dynamic_cast<const EExceptionSoapWinhttp &>(e).CodeHttp, 503);
       }},
      {"règles sans objet",
       ScenarioBrut(u"GetOptionSaisieMotDePasse"_s, 200,
                    ReponseBrute(u"GetOptionSaisieMotDePasse"_s, nsInstallation, {})),
       [](TInterrogationService &c) { c.DemanderOptionsSaisieMotDePasse(NumeroHeb); },
       u"Exception"_s,
       u"Le service d'installation n'a renvoyé aucune réponse à la demande "
       u"GetOptionSaisieMotDePasse."_s},
      {"code d'activation sans objet",
       ScenarioBrut(u"DemandeGenerationMotDePasseTelechargementCertificat"_s, 200,
                    ReponseBrute(u"DemandeGenerationMotDePasseTelechargementCertificat"_s,
                                 nsInstallation, {})),
       [](TInterrogationService &c) {
         // Status 200 with a well-formed but empty response element must still raise, as for the
         // password rules above, and the message names the operation that got no result.
         c.DemanderGenerationMotdePasseTelechargementCertificat(NumeroHeb, LoginAdmin,
                                                                MotDePasseAdmin);
       },
       u"Exception"_s,
       u"Le service d'installation n'a renvoyé aucune réponse à la demande "
       u"DemandeGenerationMotDePasseTelechargementCertificat."_s},
      {"échec d'envoi sans détail: message vide",
       R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 0, "Echec": ""}})",
       [](TInterrogationService &c) {
         // The first call supplies the mail identifier that the second one polls. With
         // InterrogationsAvantEnvoi at 0 the failure comes at the first poll, and an empty Echec
         // still raises an exception.
         const auto r = c.DemanderGenerationMotdePasseTelechargementCertificat(
             NumeroHeb, LoginAdmin, MotDePasseAdmin);
         c.RecupererResultatEnvoiEMail(NumeroHeb, r.IdentifiantEnvoiMail);
       },
       u"Exception"_s, QString()},
      {"échec d'envoi détaillé",
       R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 0, "Echec": "Boîte pleine"}})",
       [](TInterrogationService &c) {
         // Same sequence with a reason given, which must become the message unchanged.
         const auto r = c.DemanderGenerationMotdePasseTelechargementCertificat(
             NumeroHeb, LoginAdmin, MotDePasseAdmin);
         c.RecupererResultatEnvoiEMail(NumeroHeb, r.IdentifiantEnvoiMail);
       },
       u"Exception"_s, u"Boîte pleine"_s},
      {"téléchargement jamais prêt: faux sans exception",
       R"({"Gestionnaires": [{"Numero": "12345", "Email": "gestion@ecole.test",
           "MotDePasse": "Gestion-2026"}], "Certificat": "jamaisPret",
           "InterrogationsAvantCertificat": 0})",
       [this](TInterrogationService &c) {
         // The invoice request is needed so that DernierCode() has a mail to read; that fixture
         // method is also why this lambda captures this.
         c.DemandeNumeroFactureHebergement(NumeroHeb, EmailGestion, MotDePasseGestion);
         const QString id =
             c.CreerCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, DernierCode());
         TRetourTelechargementCertificat r;
         // A certificate that stays unready is an ordinary false at every poll, not an error, so
         // the case expects no exception.
         for (int i = 0; i < 3; ++i)
           EXPECT_FALSE(c.DemanderCertificat(NumeroHeb, EmailGestion, MotDePasseGestion, id, r));
       },
       QString(), std::nullopt},
      {"réponse coupée", R"({"Operations": {"GetOptionSaisieMotDePasse": {"TronquerA": 60}}})",
       [](TInterrogationService &c) { c.DemanderOptionsSaisieMotDePasse(NumeroHeb); },
       u"EExceptionWinhttp"_s, std::nullopt},
      {"réponse énorme",
       R"({"Operations": {"GetOptionSaisieMotDePasse": {"CorpsEnorme": 17000000}}})",
       [](TInterrogationService &c) { c.DemanderOptionsSaisieMotDePasse(NumeroHeb); },
       u"EExceptionWinhttp"_s, std::nullopt,
       [](const Exception &e) {
         // The cut answer and the oversized one raise the same class, so the code is what
         // identifies this failure.
         EXPECT_EQ(dynamic_cast<const EExceptionWinhttp &>(e).FCode, 12184u);
       }},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The scenario has to be in place before the call, and a new client is made for each case so
    // that no client state passes from one to the next.
    Simulateur().Scenario(c.Scenario);
    auto client = Client();
    try {
      c.Appel(*client);
      EXPECT_TRUE(c.Classe.isEmpty()) << "pas d'exception";
    } catch (const Exception &e) {
      // The handler catches any derived type, so the exact class name is compared; where plain
      // Exception is expected, a more specific class fails the case.
      EXPECT_EQ(QString::fromLatin1(e.ClassName()), c.Classe) << e.Message().toStdString();
      if (c.Message) {
        EXPECT_EQ(e.Message(), *c.Message);
      }
      // Plus casts to a reference, which would throw on another class, so it runs only once the
      // class is known to match.
      if (c.Plus && QString::fromLatin1(e.ClassName()) == c.Classe) c.Plus(e);
    }
  }
}

// Presents the console service with no certificate, one of another hosting and an expired one, and
// expects a distinct fault message for each.
TEST_F(InterrogationService, LaConsoleRefuseSansCertificatAutreHebergementOuExpire) {
  // Both managers stay in the scenario and only the certificate kind replaces %1, so the two
  // loadings differ in nothing else.
  const QString scenario =
      uR"({"Gestionnaires": [
      {"Numero": "12345", "Email": "gestion@ecole.test", "MotDePasse": "Gestion-2026"},
      {"Numero": "67890", "Email": "autre@ecole.test", "MotDePasse": "Autre-2026"}],
      "InterrogationsAvantCertificat": 0, "Certificat": "%1"})"_s;
  Simulateur().Scenario(scenario.arg(u"normal"_s).toUtf8());
  auto client = Client();
  const ComPtr<ICertificat> autre =
      CertificatGestionnaire(*client, u"67890"_s, TypeLoginChiffre(u"autre@ecole.test"_s),
                             TypeMotDePasseChiffre(u"Autre-2026"_s));
  // The kind in force when a certificate is requested decides what is issued, so the scenario
  // changes between the two requests: normal for hosting 67890, expire for 12345.
  Simulateur().Scenario(scenario.arg(u"expire"_s).toUtf8());
  const ComPtr<ICertificat> expire =
      CertificatGestionnaire(*client, NumeroHeb, EmailGestion, MotDePasseGestion);
  // An empty pointer would quietly turn its case into a second copy of the one without a
  // certificate.
  ASSERT_TRUE(autre);
  ASSERT_TRUE(expire);
  struct TCas {
    const char *Nom;
    ComPtr<ICertificat> Certificat;
    QString Message;
  };
  const TCas cas[] = {
      {"sans certificat", {}, u"Aucun certificat client n'a été présenté."_s},
      {"autre hébergement", autre, u"Le certificat client est celui d'un autre hébergement."_s},
      {"expiré", expire, u"Le certificat client n'est pas en cours de validité."_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    try {
      // Number, address and password are right in every case, which leaves the certificate as the
      // only possible reason for the refusal.
      client->DemanderUrlDozorevIzaergement(c.Certificat, NumeroHeb, EmailGestion,
                                            MotDePasseGestion);
      ADD_FAILURE() << "pas d'exception";
    } catch (const I_SWUrlDozorevIzaergement::REAvecTitre &e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

// The simulator returns a successful answer holding an unacceptable address, so the refusal
// checked here is made by the client.
TEST_F(InterrogationService, UneAdresseDeConsoleQuiNEstPasHttpsAvecHoteEstRefusee) {
  const QString ns = u"http://www.velmo.test/frahtm/UrlDozorevIzaergement.html"_s;
  const QString refusees[] = {u"http://127.0.0.1/console"_s,
                              u"file:///etc/passwd"_s,
                              u"javascript:alert(1)"_s,
                              u"//127.0.0.1/console"_s,
                              u"https:///console"_s,
                              u"console"_s,
                              QString()};
  auto client = Client();
  for (const QString &adresse : refusees) {
    SCOPED_TRACE(adresse.toStdString());
    const QString operation = u"DemanderUrlDozorevIzaergement"_s;
    // ReponseBrute inserts its result unescaped, so the address is escaped here to keep the XML
    // well formed.
    Simulateur().Scenario(ScenarioBrut(
        operation, 200,
        ReponseBrute(operation, ns, u"<return>"_s + adresse.toHtmlEscaped() + u"</return>"_s)));
    try {
      // No certificate is needed, because the imposed answer takes the place of the service's own
      // checks.
      client->DemanderUrlDozorevIzaergement({}, NumeroHeb, EmailGestion, MotDePasseGestion);
      ADD_FAILURE() << "acceptée";
    } catch (const Exception &e) {
      EXPECT_EQ(
          e.Message(),
          u"L'adresse de la console d'hébergement reçue n'est pas une adresse https valide."_s);
    }
  }
  // The scheme is accepted in capitals, and a port and a query string are allowed.
  EXPECT_TRUE(EstUrlConsoleAcceptable(u"HTTPS://127.0.0.1:8443/console?jeton=1"_s));
  EXPECT_TRUE(LiensOuverts().isEmpty());
}

// Checks the rule for choosing each service address: an option counts only in debug mode and when
// it is not empty; otherwise the address comes from the deployment environment, which may have
// none.
TEST_F(InterrogationService, LesAdressesViennentDuDeploiementOuDesOptionsEnDebug) {
  const QString installation =
      Simulateur().OrigineInstallation() + u"/SWInstallationHebergement.svc"_s;
  const QString console = Simulateur().OrigineConsole() + u"/SWUrlDozorevIzaergement.svc"_s;
  struct TCas {
    bool Debug;
    QString OptionInstallation, OptionConsole;
    Byte Environnement;
    QString Installation, Console;
  };
  const TCas cas[] = {
      {false, {}, {}, 0, installation, console},
      {false, u"https://a.test/i"_s, u"https://a.test/c"_s, 0, installation, console},
      {true, u"https://a.test/i"_s, u"https://a.test/c"_s, 0, u"https://a.test/i"_s,
       u"https://a.test/c"_s},
      {true, {}, u"https://a.test/c"_s, 2, installation, u"https://a.test/c"_s},
      {true, {}, {}, 1, {}, {}},  // an environment without addresses
      {false, {}, {}, 2, installation, console},
      {false, {}, {}, 7, {}, {}},  // an environment that does not exist
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Debug << " " << int(c.Environnement));
    // All three fields are written on each pass, so no row depends on what the previous one left
    // in the shared record.
    OptionsDozorevIzaergement().debug = c.Debug;
    OptionsDozorevIzaergement().UrlWSInstallationHebergement = c.OptionInstallation;
    OptionsDozorevIzaergement().UrlWSUrlDozorevIzaergement = c.OptionConsole;
    const ComPtr<IInformationApplication> info = Information(FRANCE, c.Environnement);
    EXPECT_EQ(UrlWSInstallationHebergementEffective(info.get()), c.Installation);
    EXPECT_EQ(UrlWSUrlDozorevIzaergementEffective(info.get()), c.Console);
  }
}

// Completes the Belgian table above: with the default country the parameter at index 1,
// APaysDistribution for this operation, must be FR.
TEST_F(InterrogationService, UnClientFrancaisEnvoieFR) {
  auto client = Client();
  client->DemanderOptionsSaisieMotDePasse(NumeroHeb);
  EXPECT_EQ(DerniereRequete()[u"Parametres"_s].toArray()[1].toObject()[u"Valeur"_s].toString(),
            u"FR"_s);
}

}  // namespace
