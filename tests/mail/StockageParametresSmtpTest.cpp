// Where the SMTP parameters live: the registry key with its older values and the mail programs
// it imports from while the program has none of its own, the parameter file with its older
// element, the store's options and change counter, and no secret ever written in clear.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "core/objets/QvTickCount.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/ProtectionEnvoi.h"
#include "mail/parametres/CompteWindowsMail.h"
#include "mail/parametres/StockageParametresInternet.h"
#include "mail/parametres/StrategiesParametresSMTPRegistre.h"
#include "mail/parametres/StrategiesParametresSMTPXCFG.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/registry/Registry.h"
#include "security/chiffrement/ChiffrementVelmo.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace teststockagesmtp {

using namespace Qt::StringLiterals;

// Like Profils below, a path under the user's hive where a mail program of Windows keeps its
// accounts. The tests fill it by hand to stand for an installed program.
const QString Iam = u"\\Software\\Microsoft\\Internet Account Manager"_s;
const QString Profils =
    u"\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles"_s;

// The common data folder of one test, created on demand as the real service does.
class TDossiers final : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES_OBJET(TDossiers, TObjetInterfacable, IDossierSpecial);

 public:
  // The constructor takes the folder under which all the answers below are placed.
  explicit TDossiers(QString ARacine) : TObjetInterfacable(true), FRacine(std::move(ARacine)) {}
  void CheminDossierApplication(int, TypeNiveauDossierSpecial, QString &AChemin,
                                const QString &ASousChemin, Byte AOptions) override {
    // The path ends with a slash, with or without a subfolder: "Commun" gives the root followed by
    // "/Velmo/Commun/". The level and the root number play no part here.
    AChemin = FRacine + u"/Velmo/"_s + (ASousChemin.isEmpty() ? QString() : ASousChemin + u'/');
    // Created just when the caller asks for it, so a test can check that a mere read left no
    // folder behind.
    if (AOptions & OPTION_DOSSIER_CREER) QDir().mkpath(AChemin);
  }
  void CheminDossier(const QString &, int ARacine, QString &AChemin, const QString &ASousChemin,
                     Byte AOptions, TypeNiveauDossierSpecial ANiveau) override {
    // The same answer as above; the level and the root change places because the two methods order
    // them differently.
    CheminDossierApplication(ARacine, ANiveau, AChemin, ASousChemin, AOptions);
  }
  QString CheminDossierDonnees(const ComPtr<IContexteExecution> &) override { return FRacine; }
  QString GetDossierTravail() override { return FRacine; }
  void SetDossierTravail(const QString &) override {}

 private:
  QString FRacine;
};

// Text in the form the mail profiles keep it: UTF-16 bytes in a binary value, closed by a two-byte
// null. "pop" gives 6 + 2 = 8 bytes.
QByteArray Utf16Binaire(const QString &ATexte) {
  QByteArray r(reinterpret_cast<const char *>(ATexte.utf16()), ATexte.size() * 2);
  return r + QByteArray(2, '\0');
}

class ParametresSmtp : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new hive folder for each test. The variable has to name it before the first registry
    // access, or the test would work on another hive.
    ruche = testenv::NouveauDossier(u"ruche"_s);
    variableRuche_.emplace("VELMO_REGISTRY_USER_DIR", ruche);
    commun = testenv::NouveauDossier(u"commun"_s);
  }
  // Released here, so that a test outside this fixture does not find this test's hive still
  // selected.
  void TearDown() override { variableRuche_.reset(); }
  // Optional because the override can start only in SetUp, once the folder has a name.
  std::optional<testenv::TVariableEnvironnement> variableRuche_;

  // Opens (creating) a key of the user's hive for the test to fill.
  std::unique_ptr<TRegistry> Cle(const QString &AChemin) {
    // The caller owns the open key. Used as a temporary, as in Cle(x)->WriteString(...), it lasts
    // until the end of that statement.
    auto r = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
    r->SetRootKey(HKEY_CURRENT_USER);
    // An expectation, since gtest's fatal assertions cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(r->OpenKey(AChemin, true));
    return r;
  }
  ComPtr<IDossierSpecial> Dossiers() const {
    return CreerInterface<IDossierSpecial, TDossiers>(commun);
  }
  TypeConfigSmtp LireRegistre() {
    // A new strategy and a new configuration for each read, so the result cannot come from an
    // object used earlier.
    TypeConfigSmtp c;
    CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>()->Lire(c);
    return c;
  }
  // Must agree with what TDossiers answers for the subfolder "Commun", since the strategies reach
  // the file through that service and the tests through this path.
  QString FichierXcfg() const { return commun + u"/Velmo/Commun/Config.xcfg"_s; }
  void EcrireXcfg(const QByteArray &AContenu) {
    QDir().mkpath(commun + u"/Velmo/Commun"_s);
    QFile f(FichierXcfg());
    // This ends the helper, not the test that called it; the test goes on with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContenu);
  }

  QString ruche, commun;
};

TEST_F(ParametresSmtp, UneClePropreSansPortLaisseLaPlaceAuGestionnaireDeComptesInternet) {
  // A server without a port. The port is a required value of the program's own key, so the key is
  // passed over for the configuration.
  Cle(CleRegistreParametresSmtp)->WriteString(u"NomServeur"_s, u"propre.velmo.test"_s);
  auto iam = Cle(Iam);
  // Names the subkey of Accounts to read, which is why the account below is created under the same
  // digits.
  iam->WriteString(u"Default Mail Account"_s, u"00000001"_s);
  auto compte = Cle(Iam + u"\\Accounts\\00000001"_s);
  compte->WriteString(u"SMTP Server"_s, u"smtp.iam.test"_s);
  compte->WriteInteger(u"SMTP Port"_s, 465);
  // With 3 the account logs on with its SMTP user name; with 2, as in the Windows Mail test below,
  // with its POP3 one.
  compte->WriteInteger(u"SMTP Use Sicily"_s, 3);
  compte->WriteString(u"SMTP User Name"_s, u"Bob"_s);
  compte->WriteString(u"SMTP Display Name"_s, u"Bob B"_s);
  compte->WriteString(u"SMTP Email Address"_s, u"bob@iam.test"_s);

  const TypeConfigSmtp c = LireRegistre();
  // The imported account replaces the own key as a whole; its server is not mixed with
  // propre.velmo.test.
  EXPECT_EQ(c.NomServeur, u"smtp.iam.test"_s);
  EXPECT_EQ(c.PortTcpServeur, 465);
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(c.Identifiant.GetEnClair(), u"Bob"_s);
  // The login keeps its case when it is compared.
  EXPECT_FALSE(c.Identifiant.GetModeComparaison().Contains(coIgnoreCase));
  // Settings taken from another mail program come back unconfirmed, unlike those the program
  // stored itself.
  EXPECT_FALSE(c.Confirmes);

  // The sender has no required value: the own key alone is enough for it.
  TypeComptesExpediteur comptes;
  // Read from the same registry as above but with the other result: the sender comes from the own
  // key, not from Bob's account.
  CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurRegistre>()->Lire(comptes);
  EXPECT_TRUE(comptes.GetInfoExpediteur().Confirmes);
}

TEST_F(ParametresSmtp, LaRechercheDansLesProfilsVaEnProfondeurDansLOrdreDuRegistre) {
  // "a" holds a deeper profile; "b" one at its top: depth first finds a's first.
  Cle(Profils + u"\\a\\x"_s);
  Cle(Profils + u"\\a\\x\\y"_s)->WriteBinaryData(u"SMTP Server"_s, Utf16Binaire(u"profond.test"_s));
  // Authentication is on but the profile has no SMTP user, so the login is taken from the POP3
  // one.
  Cle(Profils + u"\\a\\x\\y"_s)->WriteInteger(u"SMTP Use Auth"_s, 1);
  Cle(Profils + u"\\a\\x\\y"_s)->WriteBinaryData(u"POP3 User"_s, Utf16Binaire(u"pop"_s));
  Cle(Profils + u"\\b"_s)->WriteBinaryData(u"SMTP Server"_s, Utf16Binaire(u"haut.test"_s));
  // A text value of the right name but of another type does not count.
  Cle(Profils + u"\\a"_s)->WriteString(u"SMTP Server"_s, u"texte.test"_s);

  const TypeConfigSmtp c = LireRegistre();
  // Each wrong search gives a different name: haut.test if it went level by level, texte.test if
  // it took the text value on "a", which is met before the keys under it.
  EXPECT_EQ(c.NomServeur, u"profond.test"_s);
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(c.Identifiant.GetEnClair(), u"pop"_s);
}

TEST_F(ParametresSmtp, UnCompteWindowsMailDonneSonPortHexadecimal) {
  const QString magasin = testenv::NouveauDossier(u"windowsmail"_s);
  QDir().mkpath(magasin + u"/Local Folders"_s);
  // Placed one folder below the store's root, so the search has to go down into subfolders.
  QFile f(magasin + u"/Local Folders/compte.oeaccount"_s);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The port is in hexadecimal: 0000024b is 2 x 256 + 4 x 16 + 11 = 587.
  const QString xml =
      u"<?xml version=\"1.0\" encoding=\"utf-16\"?><MessageAccount>"
      "<SMTP_Server type=\"SZ\">smtp.wm.test</SMTP_Server><SMTP_Port type=\"DWORD\">0000024b"
      "</SMTP_Port><SMTP_Use_Sicily type=\"DWORD\">00000002</SMTP_Use_Sicily>"
      "<POP3_User_Name type=\"SZ\">carole</POP3_User_Name>"
      "<SMTP_Display_Name type=\"SZ\">Carole</SMTP_Display_Name>"
      "<SMTP_Email_Address type=\"SZ\">carole@wm.test</SMTP_Email_Address>"
      "</MessageAccount>"_s;
  // The byte-order mark of little-endian UTF-16. The text after it is written as it lies in
  // memory, so the two agree on a little-endian machine.
  f.write("\xFF\xFE");
  f.write(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
  // Closed so that the whole file is on disk before the strategy looks for it.
  f.close();
  // The registry value below names this variable between percent signs, so the reader has to
  // expand it to find the store.
  const testenv::TVariableEnvironnement variableMagasin("VELMO_TEST_MAGASIN", magasin);
  Cle(u"\\Software\\Microsoft\\Windows Mail"_s)
      ->WriteString(u"Store Root"_s, u"%VELMO_TEST_MAGASIN%"_s);

  const TypeConfigSmtp c = LireRegistre();
  EXPECT_EQ(c.NomServeur, u"smtp.wm.test"_s);
  EXPECT_EQ(c.PortTcpServeur, 587);
  EXPECT_EQ(c.Identifiant.GetEnClair(), u"carole"_s);
  // The sender comes from the same account file, and its address also becomes the name of the
  // account in use.
  TypeComptesExpediteur comptes;
  CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurRegistre>()->Lire(comptes);
  EXPECT_EQ(comptes.CompteUtilise, u"carole@wm.test"_s);
  EXPECT_EQ(comptes.GetInfoExpediteur().NomEtAdresse.Nom, u"Carole"_s);
}

TEST(CompteWindowsMail, LesNombresSontHexadecimauxEtLeResteRefuse) {
  // An empty optional stands for a text that must be refused.
  struct TCas {
    QString texte;
    std::optional<DWORD> valeur;
  };
  // One to eight hexadecimal digits of either case and nothing else: no blank, sign or prefix.
  // "100000000" is 2 to the power 32, one more than a DWORD can hold.
  for (const TCas &c :
       {TCas{u"0000024b"_s, 587u}, TCas{u"24B"_s, 587u}, TCas{u"ffffffff"_s, 0xFFFFFFFFu},
        TCas{u""_s, std::nullopt}, TCas{u"100000000"_s, std::nullopt}, TCas{u"-1"_s, std::nullopt},
        TCas{u" 24b"_s, std::nullopt}, TCas{u"0x24b"_s, std::nullopt}})
    EXPECT_EQ(LireHexaWindowsMail(c.texte), c.valeur) << c.texte.toStdString();
  // An element left open, then a file one byte over the limit, are refused with an exception
  // instead of giving a half-filled account.
  EXPECT_THROW(LireCompteWindowsMail("<MessageAccount>"), Exception);
  EXPECT_THROW(LireCompteWindowsMail(QByteArray(TailleMaxCompteWindowsMail + 1, ' ')), Exception);
  // This XML is well formed; it is the document type with its entity that gets it refused.
  EXPECT_THROW(LireCompteWindowsMail(
                   "<!DOCTYPE m [<!ENTITY a \"aaaa\">]><MessageAccount>&a;</MessageAccount>"),
               Exception);
}

TEST_F(ParametresSmtp, LAncienIdentifiantEnClairEstLuPuisLEcritureAjouteLeChiffre) {
  auto cle = Cle(CleRegistreParametresSmtp);
  cle->WriteString(u"NomServeur"_s, u"smtp.velmo.test"_s);
  cle->WriteInteger(u"PortIpServeur"_s, 25);
  cle->WriteBool(u"AvecAuthentification"_s, true);
  // The login in clear, under the older value name. The password next to it is already stored
  // encrypted.
  cle->WriteString(u"Identifiant"_s, u"Ancien"_s);
  cle->WriteBinaryData(u"MotDePasseChiffre"_s, TypeMotDePasseChiffre(u"mdp"_s).GetValeurChiffree());
  cle.reset();

  // The older login is good enough to fill the configuration, but not for it to count as
  // confirmed.
  TypeConfigSmtp c = LireRegistre();
  EXPECT_EQ(c.Identifiant.GetEnClair(), u"Ancien"_s);
  EXPECT_FALSE(c.Confirmes);
  EXPECT_EQ(c.MotDePasse.GetEnClair(), u"mdp"_s);
  c.Confirmes = true;
  // Writing adds the encrypted login next to the older one and leaves the older value as it was.
  CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>()->Ecrire(c);
  auto relue = Cle(CleRegistreParametresSmtp);
  EXPECT_TRUE(relue->ValueExists(u"IdentifiantChiffre"_s));
  EXPECT_EQ(relue->ReadString(u"Identifiant"_s), u"Ancien"_s);
  // With both values present the configuration is read as confirmed.
  const TypeConfigSmtp d = LireRegistre();
  EXPECT_TRUE(d.Confirmes);
  EXPECT_EQ(d.Identifiant.GetEnClair(), u"Ancien"_s);
}

TEST_F(ParametresSmtp, LeGenreOAuthEnMinusculesNEstPasReconnu) {
  // A copy, so that the shared default configuration is not changed by the lines below.
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"smtp.velmo.test"_s;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.ConfigOAuth.PointTermJeton = u"https://jeton.test/"_s;
  c.Identifiant = TypeLoginChiffre(u"a"_s);
  // Called once the fields are set and before the configuration is stored, as in the other tests
  // here that build an OAuth configuration.
  c.InitialiserValeursChiffrees();
  CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>()->Ecrire(c);
  EXPECT_EQ(LireRegistre().ConfigOAuth.PointTermJeton, u"https://jeton.test/"_s);
  EXPECT_TRUE(LireRegistre().Confirmes);

  // The kind is compared with its case. An unknown word falls back on login and password and
  // leaves the OAuth fields empty, although their values are still in the registry, and the
  // configuration is no longer confirmed.
  Cle(CleRegistreParametresSmtp)->WriteString(u"GenreAuthentification"_s, u"oauth"_s);
  const TypeConfigSmtp lue = LireRegistre();
  EXPECT_FALSE(lue.Confirmes);
  EXPECT_EQ(lue.GenreAuthentification, gasIdentifiantMotDePasse);
  EXPECT_TRUE(lue.ConfigOAuth.PointTermJeton.isEmpty());

  // "OAuth" without its client: the whole key is ignored.
  Cle(CleRegistreParametresSmtp)->WriteString(u"GenreAuthentification"_s, u"OAuth"_s);
  // The client identifier is required once the kind is OAuth, so its absence disqualifies the key,
  // server name included.
  Cle(CleRegistreParametresSmtp)->DeleteValue(u"IdClient"_s);
  EXPECT_NE(LireRegistre().NomServeur, u"smtp.velmo.test"_s);
}

TEST_F(ParametresSmtp, SansJetonsLesTroisValeursDisparaissentEtLeTlsImpliciteSuitLeChiffrement) {
  // A clock that stands still, so the expiry computed from it keeps the same distance to now in
  // the write and in the read. Declared before its replacement, it also outlives it.
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"smtp.velmo.test"_s;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre(u"acces"_s);
  c.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre(u"actualisation"_s);
  // The tick count is in milliseconds, so the token is valid for one more hour.
  c.ConfigOAuth.ExpirationJetonAcces = static_cast<Int64>(TickCountActuel()) + 3600000;
  // Implicit TLS and no encryption contradict each other on purpose. On reading, the absence of
  // encryption wins and implicit TLS comes back off.
  c.TLSImplicite = true;
  c.SansChiffrement = true;
  c.InitialiserValeursChiffrees();
  const auto strategie = CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>();
  strategie->Ecrire(c);
  TypeConfigSmtp lue = LireRegistre();
  EXPECT_TRUE(lue.ConfigOAuth.AvecJetons);
  EXPECT_EQ(lue.ConfigOAuth.ExpirationJetonAcces, c.ConfigOAuth.ExpirationJetonAcces);
  EXPECT_EQ(lue.ConfigOAuth.JetonActualisation.GetEnClair(), u"actualisation"_s);
  EXPECT_FALSE(lue.TLSImplicite);
  EXPECT_TRUE(lue.SansChiffrement);

  // The second write goes over the first, tokens and all. It has to delete the three values,
  // because merely not writing them would leave the old tokens in the key.
  c.ConfigOAuth.AvecJetons = false;
  strategie->Ecrire(c);
  auto cle = Cle(CleRegistreParametresSmtp);
  for (const QString &nom : {u"ExpirationJetonAcces"_s, u"JetonAcces"_s, u"JetonActualisation"_s})
    EXPECT_FALSE(cle->ValueExists(nom)) << nom.toStdString();
  EXPECT_FALSE(LireRegistre().ConfigOAuth.AvecJetons);
}

TEST_F(ParametresSmtp, LOption4EtLeCompteurDeChangements) {
  // Options 6 is 4 + 2, so the option 4 under test is on. The collaborators are null because
  // reading and writing the parameters does not need them here.
  ComPtr<TStockageParametresInternet> stockage(Creer<TStockageParametresInternet>(
      GenreStockageMessagerieRegistre, 6, nullptr, nullptr, nullptr, nullptr, nullptr));
  TypeComptesExpediteur comptes;
  stockage->GetComptesExpediteur(comptes);
  // The option shows in the single sender's information and not in the list of accounts, which
  // keeps what the registry gave.
  EXPECT_FALSE(comptes.EnvoyerSurLeServeur);
  TypeInfoExpediteurSmtp info;
  stockage->GetInfoExpediteur(info);
  EXPECT_TRUE(info.EnvoyerSurLeServeur);
  EXPECT_EQ(stockage->GetOptions(), 6);

  TypeConfigSmtp c;
  // The counter starts at 0, the first read loads the configuration and makes it 1, and the second
  // read finds it loaded and changes nothing. A write makes it 2, so a holder of an older number
  // can tell that its copy is out of date.
  EXPECT_EQ(stockage->GetCompteurConfigSmtp(), 0);
  stockage->GetConfigSmtp(c);
  EXPECT_EQ(stockage->GetCompteurConfigSmtp(), 1);
  stockage->GetConfigSmtp(c);
  EXPECT_EQ(stockage->GetCompteurConfigSmtp(), 1);
  c.NomServeur = u"autre.velmo.test"_s;
  stockage->SetConfigSmtp(c);
  EXPECT_EQ(stockage->GetCompteurConfigSmtp(), 2);
}

TEST_F(ParametresSmtp, CreerMethodeEnvoiAbandonneEnSilenceOuDemandeLActualisation) {
  ComPtr<TStockageParametresInternet> stockage(Creer<TStockageParametresInternet>(
      GenreStockageMessagerieRegistre, 4, nullptr, nullptr, nullptr, nullptr, nullptr));
  TypeParametresEmail p;
  // Nothing has been set up yet, so there is no message for the user, just the silent abort.
  EXPECT_THROW(stockage->CreerMethodeEnvoi(p), EAbort);

  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  TypeParametresSmtp parametres;
  TypeInfoExpediteurSmtp expediteur = InfoExpediteurParDefaut.Dupliquer();
  expediteur.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Alice"_s, u"alice@velmo.test"_s);
  parametres.ComptesExpediteur = ComptesAutourDe(expediteur);
  // A reference into parametres: what is set through c is what SetParametresSmtp stores, and the
  // later change of expiry goes through it too.
  TypeConfigSmtp &c = parametres.ConfigSmtp;
  c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"smtp.velmo.test"_s;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.Identifiant = TypeLoginChiffre(u"alice@velmo.test"_s);
  c.ConfigOAuth.IdClient = TypeLoginChiffre(u"client"_s);
  c.ConfigOAuth.PointTermAutorisation = u"https://auth.velmo.test/"_s;
  c.ConfigOAuth.PointTermJeton = u"https://jeton.velmo.test/"_s;
  c.ConfigOAuth.Etendue = u"smtp"_s;
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre(u"acces"_s);
  // One millisecond in the past, on a clock that stands still: expired by the smallest margin.
  c.ConfigOAuth.ExpirationJetonAcces = static_cast<Int64>(TickCountActuel()) - 1;
  c.InitialiserValeursChiffrees();
  // Stores the sender and the server configuration together; both are needed to get past the
  // silent abort above.
  stockage->SetParametresSmtp(parametres);
  // EAbort has its own handler ahead of the general one, so a silent abort cannot pass for the
  // message expected here.
  try {
    stockage->CreerMethodeEnvoi(p);
    FAIL() << "aucune erreur";
  } catch (const EAbort &) {
    FAIL() << "abandon silencieux au lieu du message";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(),
              u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés."_s);
  }

  // Valid tokens: the manager gives the method and the converter.
  c.ConfigOAuth.ExpirationJetonAcces = static_cast<Int64>(TickCountActuel()) + 3600000;
  // The configuration alone is replaced; the sender stored before remains.
  stockage->SetConfigSmtp(c);
  // The storage was built without a manager. The earlier calls ended before needing one, but a
  // method cannot be created without it.
  stockage->SetGestionnaireMethodeEnvoi(
      CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
          CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
          CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoi>()));
  // The manager builds methods through the constructors registered with it, so this one has to be
  // added before the call below.
  stockage->GetGestionnaireMethodeEnvoi()->AjouterConstructeur(
      CreerInterface<IConstructeurMethodeEnvoiEMail, TConstructeurMethodeSmtpAsync>(nullptr));
  stockage->CreerMethodeEnvoi(p);
  EXPECT_TRUE(p.MethodeEnvoiEMail);
  EXPECT_TRUE(p.ConvertisseurEMail);
}

TEST_F(ParametresSmtp, LAncienElementEstLuParLesDeuxEtConserveALEcriture) {
  // The older element holds the server and the sender side by side, and two strategies each read
  // their part. Its booleans come in two spellings, TRUE and 1, and both must be understood.
  EcrireXcfg(
      "<ROOT VERSION=\"1\"><ParametresSMTP><NomServeur>ancien.velmo.test</NomServeur>"
      "<PortIpServeur>2525</PortIpServeur><AvecAuthentification>TRUE</AvecAuthentification>"
      "<NomExpediteur>Denis</NomExpediteur><AdresseExpediteur>denis@velmo.test</AdresseExpediteur>"
      "<ConserverUneCopie>1</ConserverUneCopie></ParametresSMTP></ROOT>");
  // With no scope and no list of parameter files, the strategy works on the file in the common
  // folder.
  const auto config =
      CreerInterface<IStrategieConfigSmtp, TStrategieConfigSMTPXCFG>(nullptr, nullptr, Dossiers());
  const auto comptes = CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurXCFG>(
      nullptr, nullptr, Dossiers());
  TypeConfigSmtp c;
  config->Lire(c);
  EXPECT_EQ(c.NomServeur, u"ancien.velmo.test"_s);
  EXPECT_EQ(c.PortTcpServeur, 2525);
  EXPECT_TRUE(c.AvecAuthentification);
  // The program's own older parameters count as confirmed, unlike an account imported from another
  // mail program.
  EXPECT_TRUE(c.Confirmes);
  TypeComptesExpediteur e;
  comptes->Lire(e);
  EXPECT_EQ(e.CompteUtilise, u"denis@velmo.test"_s);
  EXPECT_TRUE(e.GetInfoExpediteur().ConserverUneCopie);

  c.NomServeur = u"nouveau.velmo.test"_s;
  // Both strategies write to the same file, one after the other. The second has to keep the
  // element the first one added, as well as the older one.
  config->Ecrire(c);
  comptes->Ecrire(e);
  QFile f(FichierXcfg());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray contenu = f.readAll();
  EXPECT_TRUE(contenu.contains("<ParametresSMTP>")) << contenu.constData();
  EXPECT_TRUE(contenu.contains("ancien.velmo.test"));
  EXPECT_TRUE(contenu.contains("<ConfigSMTP VERSION=\"1\">"));
  EXPECT_TRUE(contenu.contains("<InfoExpediteur VERSION=\"1\">"));
  // The file now holds two server names, and the new element must win over the older one.
  config->Lire(c);
  EXPECT_EQ(c.NomServeur, u"nouveau.velmo.test"_s);
}

// An application-level parameter file on a medium that refuses every save (a read-only folder).
class TFichierEnLectureSeule final : public TPersistanceParametresApplicatif {
 public:
  using TPersistanceParametresApplicatif::TPersistanceParametresApplicatif;
  // The refusal is a plain false, not an exception, so the strategy has to check the result and
  // raise the error itself.
  bool Sauver() override { return false; }
  // The level is how the strategy recognises this file as the one of the application.
  TypeNiveauDossierSpecial GetNiveau() override { return NDS_Application; }
};

// A scope that says the parameters are stored per application and not per user.
class TPorteeApplication final : public TObjetInterfacable,
                                 public IInfosPorteeStockageParametresMessagerie {
  INTERFACES_OBJET(TPorteeApplication, TObjetInterfacable,
                   IInfosPorteeStockageParametresMessagerie);

 public:
  TPorteeApplication() : TObjetInterfacable(true) {}
  bool StockageParApplication() override { return true; }
  bool StockageParUtilisateur() override { return false; }
};

TEST_F(ParametresSmtp, LeFichierDeLApplicationSertALaPorteeEtUnEchecNommeLeDossierCommun) {
  const auto portee =
      CreerInterface<IInfosPorteeStockageParametresMessagerie, TPorteeApplication>();
  // Empty for now and shared with the strategy, so a file added to it later is seen without
  // building the strategy again.
  const auto liste = CreerInterface<IListePersistanceParametresApplicatif,
                                    TListePersistanceParametresApplicatif>();
  const auto config =
      CreerInterface<IStrategieConfigSmtp, TStrategieConfigSMTPXCFG>(portee, liste, Dossiers());
  // No application-level file: the defaults, and a write does nothing.
  TypeConfigSmtp c;
  config->Lire(c);
  EXPECT_FALSE(c.Confirmes);
  c.NomServeur = u"smtp.velmo.test"_s;
  config->Ecrire(c);
  EXPECT_FALSE(QFile::exists(FichierXcfg()));

  const QString fichier = testenv::NouveauDossier(u"appli"_s) + u"/config.xcfg"_s;
  const ComPtr<IPersistanceParametresApplicatif> persistance(
      CreerInterface<IPersistanceParametresApplicatif, TFichierEnLectureSeule>(fichier, u"1"_s,
                                                                               nullptr));
  liste->AjouterPersistance(persistance);
  // The file added lies in another folder, yet the message must name the common one, with the
  // trailing slash the folder service gives.
  try {
    config->Ecrire(c);
    FAIL() << "aucune erreur";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(),
              u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP.\r\n\r\n"
              "Veuillez vérifier que vous avez les droits nécessaires sur le répertoire :\r\n"_s +
                  commun + u"/Velmo/"_s);
  }
  // The element was written in the file in memory of the application level, not in "Commun".
  config->Lire(c);
  EXPECT_EQ(c.NomServeur, u"smtp.velmo.test"_s);
  EXPECT_FALSE(QFile::exists(FichierXcfg()));
}

// A configuration with every field drawn at random, as a user could have entered it.
TypeConfigSmtp ConfigAuHasard(QRandomGenerator &AHasard) {
  // A text of up to AMax characters, possibly empty, with codes from 0x21 to 0x2FE since the upper
  // bound is excluded. The ordinary blank cannot be drawn, but 0x85 and 0xA0 can, and Qt counts
  // them as blanks. Trimming takes them off the ends, as for a text a user entered.
  auto texte = [&](int AMax) {
    QString t;
    const int n = AHasard.bounded(AMax + 1);
    for (int i = 0; i < n; ++i) t += QChar(static_cast<char16_t>(AHasard.bounded(0x21, 0x2FF)));
    return t.trimmed();
  };
  auto booleen = [&] { return AHasard.bounded(2) == 1; };
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = texte(30);
  // The whole range of a Word, zero and 65535 included.
  c.PortTcpServeur = static_cast<Word>(AHasard.bounded(65536));
  c.AvecAuthentification = booleen();
  c.Identifiant = TypeLoginChiffre(texte(20));
  c.GenreAuthentification = booleen() ? gasOAuth : gasIdentifiantMotDePasse;
  c.MotDePasse = TypeMotDePasseChiffre(texte(20));
  TypeConfigOAuthSmtp &o = c.ConfigOAuth;
  o.Scenario = booleen() ? soaDeviceGrant : soaCodeGrant;
  o.IdClient = TypeLoginChiffre(texte(20));
  o.SecretClient = TypeMotDePasseChiffre(texte(20));
  o.PointTermAutorisation = texte(30);
  o.PointTermJeton = texte(30);
  o.PointTermPeripherique = texte(30);
  o.Etendue = texte(30);
  o.Pkce = booleen();
  o.AvecJetons = booleen();
  // Tokens are drawn only with the flag on: a write without tokens deletes their values, so tokens
  // set here would not come back.
  if (o.AvecJetons) {
    o.JetonAcces = TypeMotDePasseChiffre(texte(40));
    o.JetonActualisation = TypeMotDePasseChiffre(texte(40));
    // At least one millisecond after now and at most about 12 days, so the tokens are still valid
    // when they are read back.
    o.ExpirationJetonAcces = static_cast<Int64>(TickCountActuel()) + AHasard.bounded(1, 1 << 30);
  }
  c.SansChiffrement = booleen();
  // Kept off when there is no encryption, because a read would turn it off anyway and the
  // comparison would fail.
  c.TLSImplicite = booleen() && !c.SansChiffrement;
  c.AccepterAnciennesVersionsTLS = booleen();
  c.TimeOut = AHasard.bounded(1, 1 << 30);
  // What is read back after a write is confirmed, so the model has to be so too.
  c.Confirmes = true;
  c.InitialiserValeursChiffrees();
  return c;
}

TEST_F(ParametresSmtp, CeQuiEstEcritSeRelitAlIdentiqueSurLesDeuxSupports) {
  // The clock must not move between the drawing of an expiry, its writing and its reading.
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  // A fixed seed gives the same configurations on each run, so a failure can be reproduced.
  QRandomGenerator hasard(20261214);
  const ComPtr<IStrategieConfigSmtp> strategies[] = {
      CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>(),
      CreerInterface<IStrategieConfigSmtp, TStrategieConfigSMTPXCFG>(nullptr, nullptr, Dossiers())};
  // 40 rounds on two media, 80 configurations in all. Each goes over the one before on its medium,
  // so a value that a write forgets to replace or delete shows up as a difference.
  for (int i = 0; i < 40; ++i) {
    for (const auto &strategie : strategies) {
      const TypeConfigSmtp c = ConfigAuHasard(hasard);
      strategie->Ecrire(c);
      TypeConfigSmtp lue;
      strategie->Lire(lue);
      // The round and the server name in the message tell which configuration failed.
      EXPECT_TRUE(lue.Equals(c)) << i << " " << c.NomServeur.toStdString();
      EXPECT_TRUE(lue.Confirmes);
    }
  }
}

TEST_F(ParametresSmtp, AucunSecretEnClairDansLaRucheNiDansLeFichier) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = u"smtp.velmo.test"_s;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.Identifiant = TypeLoginChiffre(u"identifiant-secret"_s);
  // Each secret has its own recognisable text, so finding one in a file can only mean that it was
  // written in clear.
  c.MotDePasse = TypeMotDePasseChiffre(u"motdepasse-secret"_s);
  c.ConfigOAuth.SecretClient = TypeMotDePasseChiffre(u"client-secret"_s);
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre(u"jeton-acces-secret"_s);
  c.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre(u"jeton-actualisation-secret"_s);
  c.InitialiserValeursChiffrees();
  CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>()->Ecrire(c);
  CreerInterface<IStrategieConfigSmtp, TStrategieConfigSMTPXCFG>(nullptr, nullptr, Dossiers())
      ->Ecrire(c);
  for (const QString &fichier : {FichierRuche(HKEY_CURRENT_USER), FichierXcfg()}) {
    QFile f(fichier);
    // An assertion, because a file that cannot be opened would read as empty and pass the searches
    // below.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fichier.toStdString();
    const QByteArray octets = f.readAll();
    for (const QString &secret : {u"motdepasse-secret"_s, u"client-secret"_s,
                                  u"jeton-acces-secret"_s, u"jeton-actualisation-secret"_s}) {
      // The registry works in UTF-16 and the parameter file in bytes of text, so each secret is
      // looked for in both forms in both files. No terminating null is included, so a secret
      // inside a longer text is found too.
      const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
      EXPECT_FALSE(octets.contains(secret.toUtf8())) << fichier.toStdString();
      EXPECT_FALSE(octets.contains(utf16)) << fichier.toStdString();
    }
  }
}

}  // namespace teststockagesmtp
