// The mail records: recipient addresses, completeness of the parameters, equality of SMTP
// configurations, text forms, and copies that share nothing with their source.
#include <gtest/gtest.h>

#include "mail/enregistrements/Type_EMail.h"
#include "mail/enregistrements/Type_ParametresEmail.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"

using namespace Qt::StringLiterals;

namespace {

TEST(EnregistrementsEMail, LesAdressesDestinatairesSontTrieesUniquesEtGardentLaCasse) {
  TypeCourrierSmtp c;
  c.Destinataires[gdeDirect] = {{u"B"_s, u"b@x.fr"_s}, {u"A"_s, u"a@x.fr"_s}};
  c.Destinataires[gdeEnCopie] = {
      {QString(), u"a@x.fr"_s}, {QString(), u"A@x.fr"_s}, {u"vide"_s, QString()}};
  c.Destinataires[gdeEnCopieCachee] = {{QString(), u"b@x.fr"_s}};
  EXPECT_EQ(c.AdressesDestinataires(), (QStringList{u"A@x.fr"_s, u"a@x.fr"_s, u"b@x.fr"_s}));
}

// With no recipient in any group the call throws instead of returning an empty list, so a message
// cannot go on to be sent to nobody.
TEST(EnregistrementsEMail, UnCourrierSansDestinataireEstRefuse) {
  TypeCourrierSmtp c;
  try {
    c.AdressesDestinataires();
    FAIL() << "pas d'exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"Impossible d'envoyer un courrier électronique sans destinataire."_s);
  }
}

// A name goes into a header line, so a line break inside it could start a new header such as Bcc.
// Create replaces CR and LF with one underscore each, which is why two appear before Bcc.
TEST(EnregistrementsEMail, LeNomDUneBoiteNePeutNiCouperLesGuillemetsNiAjouterUneLigne) {
  // The name's own quote marks, backslash and angle brackets are kept and quoted.
  const auto b = TypeNomEtAdresseEMail::Create(u"Jean \"<Le>\" \\\r\nBcc: x@y.fr"_s, u"j@x.fr"_s);
  EXPECT_EQ(b.Nom, u"Jean \"<Le>\" \\__Bcc: x@y.fr"_s);
  // The wire form puts a backslash before each quote mark and each backslash, so the single
  // backslash is written twice; angle brackets need nothing inside the quotes.
  EXPECT_EQ(QString(b), u"\"Jean \\\"<Le>\\\" \\\\__Bcc: x@y.fr\" <j@x.fr>"_s);
  // Without a name the address stands alone, with neither quotes nor angle brackets.
  EXPECT_EQ(QString(TypeNomEtAdresseEMail::Create(QString(), u"j@x.fr"_s)), u"j@x.fr"_s);
  // What the user reads is the name as written: only the wire form escapes.
  EXPECT_EQ(b.EnTexteAffiche(), u"Jean \"<Le>\" \\__Bcc: x@y.fr <j@x.fr>"_s);
  EXPECT_EQ(TypeNomEtAdresseEMail::Create(QString(), u"j@x.fr"_s).EnTexteAffiche(), u"j@x.fr"_s);
  const TypeDestinatairesEMail d{TypeNomsEtAdressesEMail{{u"A"_s, u"a@x.fr"_s}},
                                 TypeNomsEtAdressesEMail{{QString(), u"c@x.fr"_s}},
                                 TypeNomsEtAdressesEMail{{u"B"_s, u"b@x.fr"_s}}};
  // Direct recipients come first, then copies, then hidden copies, in both the wire list and the
  // displayed list.
  EXPECT_EQ(ChainesDestinataires(d),
            (QStringList{u"\"A\" <a@x.fr>"_s, u"c@x.fr"_s, u"\"B\" <b@x.fr>"_s}));
  EXPECT_EQ(TextesAffichesDestinataires(d),
            (QStringList{u"A <a@x.fr>"_s, u"c@x.fr"_s, u"B <b@x.fr>"_s}));
}

// Parsing matches the exact case, and a text that is not recognised returns false and leaves the
// output value as it was.
TEST(EnregistrementsEMail, LesFormesTexteSeLisentExactement) {
  // Starts on the other value, so the first successful parse visibly changes it.
  TypeScenarioOAuth s = soaDeviceGrant;
  EXPECT_TRUE(TexteEnScenarioOAuth(u"CodeGrant"_s, s));
  EXPECT_EQ(s, soaCodeGrant);
  EXPECT_FALSE(TexteEnScenarioOAuth(u"devicegrant"_s, s));
  // Still the value from the previous parse: the rejected text neither resets it nor selects the
  // device scenario.
  EXPECT_EQ(s, soaCodeGrant);
  EXPECT_EQ(ScenarioOAuthEnTexte(soaDeviceGrant), u"DeviceGrant"_s);
  TypeGenreAuthentificationSmtp g = gasIdentifiantMotDePasse;
  EXPECT_TRUE(TexteEnGenreAuthentification(u"OAuth"_s, g));
  EXPECT_EQ(g, gasOAuth);
  EXPECT_FALSE(TexteEnGenreAuthentification(u"oauth"_s, g));
  EXPECT_EQ(GenreAuthentificationEnTexte(gasIdentifiantMotDePasse), u"IdentifiantMotDePasse"_s);
}

// Fills everything the scenario needs except the tokens: AvecJetons keeps its default, so callers
// set it themselves when the tokens must count as obtained.
TypeConfigOAuthSmtp OAuthComplet(TypeScenarioOAuth AScenario) {
  TypeConfigOAuthSmtp o;
  o.Scenario = AScenario;
  o.IdClient.SetEnClair(u"client"_s);
  o.PointTermJeton = u"https://127.0.0.1/jeton"_s;
  o.Etendue = u"smtp"_s;
  // Only the endpoint of the chosen scenario is filled, which keeps the other one from hiding a
  // missing value.
  if (AScenario == soaCodeGrant)
    o.PointTermAutorisation = u"https://127.0.0.1/autoriser"_s;
  else
    o.PointTermPeripherique = u"https://127.0.0.1/peripherique"_s;
  return o;
}

// The baseline that must pass as complete, so that a test changing one thing knows what caused the
// result. It uses password authentication; the OAuth rows switch the kind themselves.
TypeParametresSmtp ParametresComplets() {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp info;
  info.NomEtAdresse = {u"Jean"_s, u"jean@x.fr"_s};
  info.Confirmes = true;
  p.ComptesExpediteur.InfoExpediteurs = {info};
  // Has to equal the address of one of the accounts above; a value that matches none makes the
  // parameters incomplete.
  p.ComptesExpediteur.CompteUtilise = u"jean@x.fr"_s;
  // Supplies the port, 587, which is not set again here and which one row below sets to 0.
  p.ConfigSmtp = ConfigSmtpParDefaut;
  p.ConfigSmtp.NomServeur = u"127.0.0.1"_s;
  p.ConfigSmtp.Confirmes = true;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.Identifiant.SetEnClair(u"jean"_s);
  p.ConfigSmtp.MotDePasse.SetEnClair(u"secret"_s);
  return p;
}

// Each row applies its change to a fresh complete set and states whether the result is incomplete.
// The rows expecting false matter as much: they show which missing values must not block sending.
TEST(EnregistrementsEMail, LesParametresIncompletsSuiventChaqueCondition) {
  struct Cas {
    const char *Nom;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*Modifier)(TypeParametresSmtp &);
    bool Incomplet;
  };
  const Cas cas[] = {
      {"complets", [](TypeParametresSmtp &) {}, false},
      {"compte non confirmé",
       [](TypeParametresSmtp &p) { p.ComptesExpediteur.InfoExpediteurs[0].Confirmes = false; },
       true},
      {"copie sans adresse",
       [](TypeParametresSmtp &p) {
         // Asking to keep a copy makes an address for that copy mandatory, and the baseline has
         // none.
         p.ComptesExpediteur.InfoExpediteurs[0].ConserverUneCopie = true;
       },
       true},
      {"aucun compte utilisé",
       [](TypeParametresSmtp &p) { p.ComptesExpediteur.CompteUtilise = u"autre@x.fr"_s; }, true},
      {"port nul", [](TypeParametresSmtp &p) { p.ConfigSmtp.PortTcpServeur = 0; }, true},
      {"mot de passe vide",
       [](TypeParametresSmtp &p) { p.ConfigSmtp.MotDePasse.SetEnClair(QString()); }, true},
      {"sans authentification, mot de passe vide",
       [](TypeParametresSmtp &p) {
         // The password is required only with authentication, so clearing it here must not matter.
         p.ConfigSmtp.AvecAuthentification = false;
         p.ConfigSmtp.MotDePasse = {};
       },
       false},
      {"envoi par le serveur, configuration vide",
       [](TypeParametresSmtp &p) {
         // When the server does the sending, the local SMTP configuration is not examined, and
         // even an empty one is accepted.
         p.ComptesExpediteur.EnvoyerSurLeServeur = true;
         p.ConfigSmtp = {};
       },
       false},
      {"OAuth par code sans jetons",
       [](TypeParametresSmtp &p) {
         p.ConfigSmtp.GenreAuthentification = gasOAuth;
         // All the endpoints are present, yet the parameters stay incomplete until tokens have
         // been obtained.
         p.ConfigSmtp.ConfigOAuth = OAuthComplet(soaCodeGrant);
       },
       true},
      {"OAuth par code avec jetons",
       [](TypeParametresSmtp &p) {
         p.ConfigSmtp.GenreAuthentification = gasOAuth;
         p.ConfigSmtp.ConfigOAuth = OAuthComplet(soaCodeGrant);
         p.ConfigSmtp.ConfigOAuth.AvecJetons = true;
       },
       false},
      {"OAuth par périphérique avec jetons",
       [](TypeParametresSmtp &p) {
         p.ConfigSmtp.GenreAuthentification = gasOAuth;
         p.ConfigSmtp.ConfigOAuth = OAuthComplet(soaDeviceGrant);
         p.ConfigSmtp.ConfigOAuth.AvecJetons = true;
       },
       false},
      {"OAuth par périphérique sans son point terminal",
       [](TypeParametresSmtp &p) {
         p.ConfigSmtp.GenreAuthentification = gasOAuth;
         p.ConfigSmtp.ConfigOAuth = OAuthComplet(soaDeviceGrant);
         p.ConfigSmtp.ConfigOAuth.AvecJetons = true;
         // The authorisation endpoint is filled in its place, to prove that the device scenario
         // does not accept the other scenario's endpoint.
         p.ConfigSmtp.ConfigOAuth.PointTermPeripherique.clear();
         p.ConfigSmtp.ConfigOAuth.PointTermAutorisation = u"https://127.0.0.1/a"_s;
       },
       true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    // Rebuilt for each row, so that changes do not add up.
    TypeParametresSmtp p = ParametresComplets();
    c.Modifier(p);
    EXPECT_EQ(p.ParametresIncomplets(), c.Incomplet);
  }
}

// The argument says whether obtained tokens are required: false checks the settings alone, true
// also needs AvecJetons.
TEST(EnregistrementsEMail, LeJetonObligatoireDemandeDesJetonsObtenus) {
  TypeConfigOAuthSmtp o = OAuthComplet(soaDeviceGrant);
  EXPECT_FALSE(o.ParametresIncomplets(false));
  EXPECT_TRUE(o.ParametresIncomplets(true));
  o.AvecJetons = true;
  EXPECT_FALSE(o.ParametresIncomplets(true));
  // Having tokens does not make up for an empty client id, even when tokens are not required.
  o.IdClient.SetEnClair(QString());
  EXPECT_TRUE(o.ParametresIncomplets(false));
}

TEST(EnregistrementsEMail, UnIdentifiantIndechiffrableFaitEchouerLaVerification) {
  TypeConfigSmtp c = ParametresComplets().ConfigSmtp;
  // Sets the encrypted form directly, bypassing SetEnClair, to get a value that cannot be
  // decrypted. Verifier must throw on it instead of taking it as a filled identifier.
  c.Identifiant.SetValeurHexa(u"0102"_s + u"01000000"_s);
  EXPECT_THROW(c.Verifier(), Exception);
  // A default configuration fails with the message meant for the user, so its exact text is
  // checked.
  TypeConfigSmtp vide;
  try {
    vide.Verifier();
    FAIL() << "pas d'exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"Les paramètres d'envoi des e-mails sont incomplets."_s);
  }
}

// Time moves only through Avancer, which lets the test stand exactly on the expiry and then one
// tick after it.
TEST(EnregistrementsEMail, LesJetonsAMettreAJourSuiventLHorloge) {
  THorlogeManuelle horloge;
  // Declared after the clock it refers to, so it is destroyed first.
  TRemplacementHorloge remplacement(horloge);
  TypeParametresSmtp p = ParametresComplets();
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.ConfigSmtp.ConfigOAuth.ExpirationJetonAcces = static_cast<Int64>(horloge.TickCount()) + 1000;
  EXPECT_FALSE(p.JetonsOAuthAMettreAJour());
  horloge.Avancer(1000);
  // Now equals the expiry, start + 1000, and the token still counts as valid: the comparison is
  // strict, and only start + 1001 calls for a refresh.
  EXPECT_FALSE(p.JetonsOAuthAMettreAJour());
  horloge.Avancer(1);
  EXPECT_TRUE(p.JetonsOAuthAMettreAJour());
  // With sending left to the server, even an expired token asks for no refresh here.
  p.ComptesExpediteur.EnvoyerSurLeServeur = true;
  EXPECT_FALSE(p.JetonsOAuthAMettreAJour());
}

// Confirmation is a state of the entry, not part of the configuration, so it does not count. The
// login is compared without case, the password and the client id with it.
TEST(EnregistrementsEMail, EqualsIgnoreConfirmesEtCompareLesValeursChiffrees) {
  TypeConfigSmtp a = ParametresComplets().ConfigSmtp;
  TypeConfigSmtp b = a.Dupliquer();
  b.Confirmes = false;
  EXPECT_TRUE(a.Equals(b));
  b.Identifiant.SetEnClair(u"JEAN"_s);  // a login ignores case
  EXPECT_TRUE(a.Equals(b));
  b.MotDePasse.SetEnClair(u"SECRET"_s);
  EXPECT_FALSE(a.Equals(b));
  // Taken from a, not from b, whose password now differs, so the client id is the only difference
  // being tested.
  TypeConfigSmtp c = a.Dupliquer();
  c.ConfigOAuth.IdClient.SetEnClair(u"Client"_s);
  a.ConfigOAuth.IdClient.SetEnClair(u"client"_s);
  a.InitialiserValeursChiffrees();
  c.InitialiserValeursChiffrees();
  EXPECT_FALSE(a.Equals(c));  // the client id is compared exactly
}

// With an empty account list the lookup does not fail: it builds a default account carrying the
// address in use. The list itself still counts as incomplete.
TEST(EnregistrementsEMail, LeCompteUtiliseSansCompteDonneLeCompteParDefaut) {
  TypeComptesExpediteur comptes;
  comptes.CompteUtilise = u"x@y.fr"_s;
  const TypeInfoExpediteurSmtp info = comptes.GetInfoExpediteur();
  EXPECT_EQ(info.NomEtAdresse.Adresse, u"x@y.fr"_s);
  EXPECT_TRUE(info.TousEnCopieCachee);
  EXPECT_TRUE(info.EnvoyerSurLeServeur);
  EXPECT_TRUE(info.UtiliserIdentiteConnecte);
  EXPECT_TRUE(comptes.ParametresIncomplets());
  EXPECT_TRUE(ComptesExpediteurParDefaut.EnvoyerSurLeServeur);
  EXPECT_EQ(ConfigSmtpParDefaut.PortTcpServeur, 587);
  EXPECT_EQ(ConfigSmtpParDefaut.TimeOut, 10000);
}

// Qt strings and byte arrays share their buffer on plain copy, so equal data pointers reveal a
// shallow copy. Empty values are excluded because they may point to a common static buffer without
// sharing any content.
bool Partage(const QString &A, const QString &B) {
  return !A.isEmpty() && A.constData() == B.constData();
}
bool Partage(const QByteArray &A, const QByteArray &B) {
  return !A.isEmpty() && A.constData() == B.constData();
}

// Checks buffers and not only values: an ordinary copy would compare equal while still sharing its
// data with the source.
TEST(EnregistrementsEMail, DupliquerNePartageAucuneDonnee) {
  TypeCourrierSmtp c = TypeCourrierSmtp::Create(
      u"id"_s, {u"Exp"_s, u"e@x.fr"_s},
      {TypeNomsEtAdressesEMail{{u"A"_s, u"a@x.fr"_s}}, TypeNomsEtAdressesEMail{},
       TypeNomsEtAdressesEMail{{u"B"_s, u"b@x.fr"_s}}},
      u"objet"_s, true, u"données"_s.toUtf8(), u"compl"_s);
  const TypeCourrierSmtp d = c.Dupliquer();
  EXPECT_FALSE(Partage(c.Identifiant, d.Identifiant));
  EXPECT_FALSE(Partage(c.Expediteur.Nom, d.Expediteur.Nom));
  EXPECT_FALSE(Partage(c.Donnees, d.Donnees));
  EXPECT_FALSE(Partage(c.Objet, d.Objet));
  EXPECT_FALSE(Partage(c.Destinataires[gdeEnCopieCachee][0].Adresse,
                       d.Destinataires[gdeEnCopieCachee][0].Adresse));
  // The list's own storage must be separate too, not just the strings inside it.
  EXPECT_NE(c.Destinataires[gdeDirect].constData(), d.Destinataires[gdeDirect].constData());
  // Separate buffers prove nothing unless the content came across as well.
  EXPECT_EQ(d.Donnees, c.Donnees);

  TypeParametresSmtp p = ParametresComplets();
  p.ConfigSmtp.ConfigOAuth = OAuthComplet(soaCodeGrant);
  // Filled because Partage returns false for empty values, so an unset token would pass without
  // testing anything.
  p.ConfigSmtp.ConfigOAuth.JetonAcces.SetEnClair(u"jeton"_s);
  p.ComptesExpediteur.InfoExpediteurs[0].CleRecuperation.SetEnClair(u"cle"_s);
  const TypeParametresSmtp q = p.Dupliquer();
  // The encrypted bytes are compared, as they are what the record holds.
  EXPECT_FALSE(Partage(p.ConfigSmtp.Identifiant.GetValeurChiffree(),
                       q.ConfigSmtp.Identifiant.GetValeurChiffree()));
  EXPECT_FALSE(Partage(p.ConfigSmtp.MotDePasse.GetValeurChiffree(),
                       q.ConfigSmtp.MotDePasse.GetValeurChiffree()));
  EXPECT_FALSE(Partage(p.ConfigSmtp.ConfigOAuth.IdClient.GetValeurChiffree(),
                       q.ConfigSmtp.ConfigOAuth.IdClient.GetValeurChiffree()));
  EXPECT_FALSE(Partage(p.ConfigSmtp.ConfigOAuth.JetonAcces.GetValeurChiffree(),
                       q.ConfigSmtp.ConfigOAuth.JetonAcces.GetValeurChiffree()));
  EXPECT_FALSE(
      Partage(p.ConfigSmtp.ConfigOAuth.PointTermJeton, q.ConfigSmtp.ConfigOAuth.PointTermJeton));
  EXPECT_FALSE(Partage(p.ConfigSmtp.NomServeur, q.ConfigSmtp.NomServeur));
  EXPECT_FALSE(Partage(p.ComptesExpediteur.InfoExpediteurs[0].CleRecuperation.GetValeurChiffree(),
                       q.ComptesExpediteur.InfoExpediteurs[0].CleRecuperation.GetValeurChiffree()));
  EXPECT_FALSE(Partage(p.ComptesExpediteur.CompteUtilise, q.ComptesExpediteur.CompteUtilise));
  EXPECT_TRUE(p.ConfigSmtp.Equals(q.ConfigSmtp));
  // Checked apart because Equals ignores Confirmes and would not notice its loss.
  EXPECT_TRUE(q.ConfigSmtp.Confirmes);
}

// With no sending method chosen there is nothing to send through, so the record reports itself
// incomplete.
TEST(EnregistrementsEMail, DesParametresEmailSansMethodeSontIncomplets) {
  EXPECT_TRUE(TypeParametresEmail{}.ParametresIncomplets());
}

}  // namespace
