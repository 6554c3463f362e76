// The support letter's personal data in the registry: the string store's errors, values and
// limits; the letter's setters, Init, strategy and working folder; the event-log attachment.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "application/I_SourceJournalEvenements.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "mail/assistance/CourrierAssistance.h"
#include "mail/assistance/ObjRegistre.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/registry/RegistreWindows.h"
#include "tests/mail/BancCourrierAssistance.h"

namespace testregistrecourrierassistance {

using namespace Qt::StringLiterals;
using namespace banccourrierassistance;

// The letter's key, relative to HKEY_CURRENT_USER. It has to be the path the letter itself builds
// from the bench's information, because the tests read and plant values here without going through
// the letter.
const QString Clef = u"Software\\Velmo\\InfoCourrierAssistance\\Kalda\\FR\\2026"_s;

// The bytes stored for a value, as the registry keeps them.
QByteArray Octets(const QString &APath, const QString &AValeur) {
  // A missing key and a missing value give the same answer, "absent", and a value of another type
  // than REG_SZ gives "type". A caller can thus compare the result with plain bytes and needs no
  // error code.
  HKEY cle = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, APath, KEY_READ, &cle) != ERROR_SUCCESS) return "absent";
  QByteArray donnees;
  DWORD type = 0;
  const LSTATUS r = RegQueryValueEx(cle, AValeur, &type, &donnees);
  // Closed before the result is examined, so that a missing value does not leave the handle open.
  RegCloseKey(cle);
  if (r != ERROR_SUCCESS) return "absent";
  return type == REG_SZ ? donnees : QByteArray("type");
}

// gtest builds a new fixture, and so a new bench, for each test. The letters live in locals of the
// test bodies and are gone before the bench they were built from.
class RegistreCourrier : public ::testing::Test {
 protected:
  // Gives a letter on which Init has run, so its getters already answer with what the registry
  // holds. The default strategy forces the web service; a test about the choice of method passes
  // another one.
  std::unique_ptr<TCourrierAssistance> Courrier(
      TypeStrategieMethodeEnvoiCA AStrategie = SME_ForcerEnvoiHttp) {
    auto c =
        std::make_unique<TCourrierAssistance>(banc.Information(), nullptr, nullptr, AStrategie);
    c->Init();
    return c;
  }
  TBancCourrier banc;
};

TEST_F(RegistreCourrier, LeMagasinDitChaqueEchecEtRelitSansNulTerminal) {
  // One store object serves all the rows in turn. A row that succeeds after a row that failed
  // therefore also checks that the error flag goes down again.
  TRegistre r;
  // A "-" in valeur means that nothing is written before the read. An empty message means that the
  // read must succeed; otherwise it is the exact text expected from ErrorMessage.
  struct TCas {
    const char *nom;
    QString path, clef, valeur;  // written first unless valeur is "-"
    QString lirePath, lireClef;
    QString attendu, message;
  };
  // 8191 characters of two bytes each, 16382 bytes: the longest text that a read still returns
  // whole.
  const QString longue(TRegistre::TailleMaxLecture / 2, u'x');  // 16382 bytes
  // Two characters more. The write must still succeed, and the read then reports the value as not
  // found instead of returning a shortened text.
  const QString tropLongue = longue + u"yz"_s;                  // 16386 bytes
  // Each row has its own path, so no row can find what another one wrote. "valeur absente" writes
  // "Autre" first to make the key exist, which is what separates its message from that of "clef
  // absente".
  const std::vector<TCas> cas = {
      {"aller-retour",
       u"A\\B"_s,
       u"Nom"_s,
       u"École « 1 »"_s,
       u"A\\B"_s,
       u"Nom"_s,
       u"École « 1 »"_s,
       {}},
      {"clef absente",
       u"-"_s,
       {},
       u"-"_s,
       u"Absent\\Chemin"_s,
       u"Nom"_s,
       {},
       u"OpenKey failed for path \"Absent\\Chemin\""_s},
      {"valeur absente",
       u"A\\C"_s,
       u"Autre"_s,
       u"v"_s,
       u"A\\C"_s,
       u"Nom"_s,
       {},
       u"Key \"Nom\" not found in path \"A\\C\""_s},
      {"au bord du tampon", u"A\\D"_s, u"Long"_s, longue, u"A\\D"_s, u"Long"_s, longue, {}},
      {"au-delà du tampon",
       u"A\\E"_s,
       u"Long"_s,
       tropLongue,
       u"A\\E"_s,
       u"Long"_s,
       {},
       u"Key \"Long\" not found in path \"A\\E\""_s},
      // Read back as stored, not as a byte-order mark to drop or to swap the bytes by.
      {"marques d'ordre",
       u"A\\G"_s,
       u"Bom"_s,
       u"\uFEFFa\uFFFEb"_s,
       u"A\\G"_s,
       u"Bom"_s,
       u"\uFEFFa\uFFFEb"_s,
       {}},
      {"nul au milieu",
       u"A\\F"_s,
       u"Nul"_s,
       u"avant"_s + QChar(u'\0') + u"après"_s,
       u"A\\F"_s,
       u"Nul"_s,
       u"avant"_s,
       {}},
  };
  for (const TCas &c : cas) {
    // Puts the row's name in every failure message of this turn of the loop.
    SCOPED_TRACE(c.nom);
    if (c.valeur != u"-"_s) {
      r.EcrireUserClef(c.path, c.clef, c.valeur);
      // A failed write ends the whole test here, since the read below would then say nothing about
      // reading.
      ASSERT_FALSE(r.WasError()) << r.ErrorMessage().toStdString();
      // The characters alone: twice the length, no terminating null.
      EXPECT_EQ(Octets(c.path, c.clef),
                QByteArray(reinterpret_cast<const char *>(c.valeur.utf16()), c.valeur.size() * 2));
    }
    // For "nul au milieu" the check above has found all 11 characters, 22 bytes, in the registry,
    // and the read gives the 5 before the null. The cut is thus made when reading, not when
    // writing.
    const QString lu = r.LireUserClef(c.lirePath, c.lireClef);
    EXPECT_EQ(lu, c.attendu);
    // Checked in both directions: the flag must be up for a failed read and down for a good one,
    // even when the text read is empty.
    EXPECT_EQ(r.WasError(), !c.message.isEmpty());
    if (!c.message.isEmpty()) {
      EXPECT_EQ(r.ErrorMessage(), c.message);
    }
  }
}

TEST_F(RegistreCourrier, UneRucheEndommageeLeveLeDrapeauSansJamaisLever) {
  // The file in which the bench's hive keeps HKEY_CURRENT_USER, filled by hand before the store
  // touches it.
  QFile f(banc.ruche + u"/HKEY_CURRENT_USER.json"_s);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The object and the array are never closed, so this text cannot be parsed as JSON.
  f.write("{\"cles\": [");
  f.close();
  TRegistre r;
  // Neither call may throw. The write stops at the creation of the key and the read at its
  // opening, and each failure replaces the message of the one before.
  r.EcrireUserClef(u"A"_s, u"Nom"_s, u"v"_s);
  EXPECT_TRUE(r.WasError());
  EXPECT_EQ(r.ErrorMessage(), u"CreateKey failed for path \"A\""_s);
  EXPECT_EQ(r.LireUserClef(u"A"_s, u"Nom"_s), QString());
  EXPECT_EQ(r.ErrorMessage(), u"OpenKey failed for path \"A\""_s);
  // A letter on that hive still works: its values read as empty text.
  auto c = Courrier();
  EXPECT_EQ(c->GetNumeroClient(), QString());
  // True is the default for this value, so a hive that cannot be read leaves it standing.
  EXPECT_TRUE(c->GetTelephoneDirect());
}

TEST_F(RegistreCourrier, LesValeursPersonnellesSeRelisentALaLettreSuivante) {
  {
    // The first letter dies at the end of this block. What the second one answers can then come
    // from the registry alone.
    auto c = Courrier();
    // The setters clean what they are given before storing it: outer blanks go, and in the
    // telephone fields the dots, the plus sign and the brackets go too, so "+33" becomes "33" and
    // "(32)" becomes "32".
    c->SetNumeroClient(u"  123 "_s);
    c->SetTypeDeVersion(u" "_s);
    c->SetVersionHebergee(true);
    c->SetNomEtablissement(u" École Jules Ferry "_s);
    c->SetRneEtablissement(u"0750001A"_s);
    c->SetNomExpediteur(u"Jeanne Martin"_s);
    TypeTelephone fixe;
    fixe.SetNumero(u"01.23.45.67.89"_s);
    fixe.SetIndicatif(u"+33"_s);
    c->SetTelephone(fixe);
    c->SetPortableInd(u"(32)"_s);
    // Init and the setters above have left this value out of the registry, although the letter
    // already answers true for it.
    EXPECT_EQ(Octets(Clef, u"TelephoneDirect"_s), "absent");
    c->SetTelephoneDirect(true);  // no change: nothing written
    EXPECT_EQ(Octets(Clef, u"TelephoneDirect"_s), "absent");
  }
  TRegistre r;
  struct TCas {
    QString valeur, attendu;
  };
  // No setter above touches MethodeEnvoiCourrier; the letter stored me_Http there by itself,
  // because the value was missing.
  for (const TCas &cas : std::vector<TCas>{{u"NumeroClient"_s, u"123"_s},
                                           {u"TypeDeVersion"_s, QString()},
                                           {u"VersionHebergee"_s, u"1"_s},
                                           {u"NomEtablissement"_s, u"École Jules Ferry"_s},
                                           {u"RneEtablissement"_s, u"0750001A"_s},
                                           {u"NomExpediteur"_s, u"Jeanne Martin"_s},
                                           {u"Telephone"_s, u"0123456789"_s},
                                           {u"TelephoneIndicatif"_s, u"33"_s},
                                           {u"PortableIndicatif"_s, u"32"_s},
                                           {u"MethodeEnvoiCourrier"_s, u"me_Http"_s}}) {
    EXPECT_EQ(r.LireUserClef(Clef, cas.valeur), cas.attendu) << cas.valeur.toStdString();
    // This tells an empty value from a missing one: TypeDeVersion reads as empty text without an
    // error, so the blank was stored as an empty value.
    EXPECT_FALSE(r.WasError()) << cas.valeur.toStdString();
  }
  auto c = Courrier();
  EXPECT_EQ(c->GetNumeroClient(), u"123"_s);
  EXPECT_TRUE(c->GetVersionHebergee());
  EXPECT_EQ(c->GetNomEtablissement(), u"École Jules Ferry"_s);
  EXPECT_EQ(c->GetTelephone().GetNumero(), u"0123456789"_s);
  EXPECT_EQ(c->GetTelephone().GetIndicatif(), u"33"_s);
  EXPECT_EQ(c->GetPortable().GetIndicatif(), u"32"_s);
  EXPECT_TRUE(c->GetTelephoneDirect());
  // A real change this time, from true to false. The registry is read while the letter is still
  // alive, so the setter itself has to write.
  c->SetTelephoneDirect(false);
  c->SetVersionHebergee(false);
  EXPECT_EQ(r.LireUserClef(Clef, u"TelephoneDirect"_s), u"0"_s);
  EXPECT_EQ(r.LireUserClef(Clef, u"VersionHebergee"_s), u"0"_s);
  // A third letter must take the stored "0" over the default, which is true.
  EXPECT_FALSE(Courrier()->GetTelephoneDirect());
}

TEST_F(RegistreCourrier, LaStrategieDecideDeLaMethodeQuelleQueSoitLaValeurStockee) {
  TRegistre r;
  // The opposite of what a forced strategy gives, so the rows that expect me_Http show that the
  // stored value does not count there.
  r.EcrireUserClef(Clef, u"MethodeEnvoiCourrier"_s, u"me_Smtp"_s);
  // donnee is what the letter receives, strategie what it must answer once SME_Applicative has
  // been resolved.
  struct TCas {
    const char *nom;
    TypeStrategieMethodeEnvoiCA donnee;
    ComPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> calculateur;
    TypeStrategieMethodeEnvoiCA strategie;
    TCourrierAssistance::TypeMethodeEnvoi methode;
  };
  // Makes a calculator that answers one fixed strategy.
  const auto statique = [](TypeStrategieMethodeEnvoiCA s) {
    return CreerInterface<ICalculateurStrategieApplicativeMethodeEnvoiCA,
                          TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(s);
  };
  // SME_Applicative hands the decision to the calculator. Without one, or with one that answers
  // SME_Applicative again, the result is the forced web service, so the letter does not end up
  // with an unresolved strategy.
  const std::vector<TCas> cas = {
      {"forcée", SME_ForcerEnvoiHttp, nullptr, SME_ForcerEnvoiHttp, TCourrierAssistance::me_Http},
      {"choix", SME_PermettreChoix, nullptr, SME_PermettreChoix, TCourrierAssistance::me_Smtp},
      {"applicative sans calculateur", SME_Applicative, nullptr, SME_ForcerEnvoiHttp,
       TCourrierAssistance::me_Http},
      {"applicative, choix", SME_Applicative, statique(SME_PermettreChoix), SME_PermettreChoix,
       TCourrierAssistance::me_Smtp},
      {"applicative, forcée", SME_Applicative, statique(SME_ForcerEnvoiHttp), SME_ForcerEnvoiHttp,
       TCourrierAssistance::me_Http},
      {"calculateur qui renvoie à lui-même", SME_Applicative, statique(SME_Applicative),
       SME_ForcerEnvoiHttp, TCourrierAssistance::me_Http},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Set before the letter is made, since the strategy is expected to be resolved once Init has
    // run. A null calculator also clears the one of the previous row.
    DefinirCalculateurStrategie(c.calculateur);
    auto courrier = Courrier(c.donnee);
    EXPECT_EQ(courrier->GetStrategieMethodeEnvoi(), c.strategie);
    EXPECT_EQ(courrier->GetMethodeEnvoi(), c.methode);
  }
  // Without this, the last row's calculator would stay in place for letters made later.
  DefinirCalculateurStrategie(nullptr);
  // A missing value is written back as the web service; the user's choice holds only while
  // the web service has an address.
  RegDeleteTree(HKEY_CURRENT_USER, Clef);
  {
    // The replaced options hold until the end of this block. They give the web service an address,
    // which the free choice needs to settle on me_Http.
    TypeOptionsCommunProduits options = OptionsCommunProduitsParDefaut;
    options.CourrierAssistance.urltestactive = true;
    options.CourrierAssistance.urltest = u"https://127.0.0.1:9/assistance"_s;
    TRemplacementOptionsCommunProduits remplacement(options);
    EXPECT_EQ(Courrier(SME_PermettreChoix)->GetMethodeEnvoi(), TCourrierAssistance::me_Http);
  }
  EXPECT_EQ(r.LireUserClef(Clef, u"MethodeEnvoiCourrier"_s), u"me_Http"_s);
  // The registry says me_Http, but the address went away with the replaced options, so the letter
  // falls back on SMTP.
  auto courrier = Courrier(SME_PermettreChoix);
  EXPECT_EQ(courrier->GetMethodeEnvoi(), TCourrierAssistance::me_Smtp);
  courrier->SetMethodeEnvoi(TCourrierAssistance::me_Smtp);
  EXPECT_EQ(r.LireUserClef(Clef, u"MethodeEnvoiCourrier"_s), u"me_Smtp"_s);
}

TEST_F(RegistreCourrier, LOptionDebugEnvoieALAdresseDeTest) {
  TypeOptionsCommunProduits options = OptionsCommunProduitsParDefaut;
  options.debug = true;
  options.CourrierAssistance.emaildestinataire = u"essais@velmo.test"_s;
  // In place before the letter is built, so that Init sees the debug options.
  TRemplacementOptionsCommunProduits remplacement(options);
  auto c = Courrier();
  EXPECT_EQ(c->GetEmailContact(), u"essais@velmo.test"_s);
  EXPECT_EQ(c->GetEmailParDefaut(), u"essais@velmo.test"_s);
}

TEST_F(RegistreCourrier, LeDossierDeTravailNaitVideEtPartAvecLaLettre) {
  const QString sav = banc.temporaire + u"/SAV"_s;
  // Creates SAV with a folder left in it, as an earlier run could leave one. The letter must empty
  // it, subfolders included.
  ASSERT_TRUE(QDir().mkpath(sav + u"/ancien"_s));
  {
    auto c = Courrier();
    EXPECT_EQ(c->RepertoireTempAssistance(), sav);
    EXPECT_TRUE(QDir(sav).exists());
    // Hidden entries are asked for as well, otherwise a hidden leftover would pass for an empty
    // folder.
    EXPECT_TRUE(QDir(sav).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Declared after the letter, so destroyed and closed before it. The letter then has to remove
    // a folder that is not empty, but no file in it is still open.
    QFile f(sav + u"/base.zip"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(QDir(sav).exists());
}

TEST_F(RegistreCourrier, UnDossierTemporaireRelatifEstRefuseSansRienEffacer) {
  // A service that answers no folder must not turn "SAV" of the current folder into the
  // working folder, which the letter empties.
  const QString courant = QDir::currentPath();
  const QString ici = testenv::NouveauDossier(u"courant"_s);
  ASSERT_TRUE(QDir().mkpath(ici + u"/SAV"_s));
  // The witness: it would vanish if the letter took the relative path "SAV" for its working folder
  // and emptied it.
  QFile garde(ici + u"/SAV/garde.txt"_s);
  ASSERT_TRUE(garde.open(QIODevice::WriteOnly));
  garde.close();
  // The test would prove nothing from another folder, hence the assertion.
  ASSERT_TRUE(QDir::setCurrent(ici));
  {
    TDictionnaireExtensions &services =
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // This reference keeps the real service alive while it is out of the dictionary, so that it
    // can be put back below.
    const ComPtr<IDossierSpecial> dossiers = services.Obtenir<IDossierSpecial>();
    services.SupprimerExtension(IDossierSpecial::IID);
    services.Ajouter<IDossierSpecial>(
        CreerInterface<IDossierSpecial, TDossiersCourrier>(QString()));
    // The refusal comes from the constructor; Init is not reached. An expectation and not an
    // assertion, so that a failure still lets the lines below restore the service and the current
    // folder.
    EXPECT_THROW(TCourrierAssistance(banc.Information(), nullptr, nullptr, SME_ForcerEnvoiHttp),
                 Exception);
    services.SupprimerExtension(IDossierSpecial::IID);
    services.Ajouter<IDossierSpecial>(dossiers);
  }
  QDir::setCurrent(courant);
  EXPECT_TRUE(QFile::exists(ici + u"/SAV/garde.txt"_s));
}

// An event source that gives one fixed document, or fails.
class TSourceFixe final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceFixe, TObjetInterfacable, ISourceJournalEvenements);

 public:
  // enPanne can also be switched on later, which lets one attachment meet a working source and
  // then a failing one.
  explicit TSourceFixe(bool AEnPanne) : TObjetInterfacable(true), enPanne(AEnPanne) {}
  TDomDocument ChargerPartieJournal(std::span<const QString> ACategories,
                                    int32_t APartie) override {
    // Thrown before the counters are set, so they keep the values of the last good call.
    if (enPanne) throw Exception(u"service arrêté"_s);
    categories = static_cast<int>(ACategories.size());
    partie = APartie;
    return TDomDocument::ChargerOctets(
        "<ROOT><EVENTS><EVENT Niveau=\"2\">Démarré &amp; prêt</EVENT></EVENTS></ROOT>");
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override {
    // The attachment must not take this way: an exception here could not give the document checked
    // below.
    throw Exception(u"non"_s);
  }
  bool enPanne;
  // -1 means not called yet. Zero would not do, because zero is what the attachment is expected to
  // pass.
  int categories = -1, partie = -1;
};

TEST(PieceJointeJournalEvenement, OffertCocheeEtEcritLeJournalOuRienEnCasDEchec) {
  // The typed pointer stays in the test's hands so that it can read the counters and break the
  // source, while the attachment sees the interface alone.
  ComPtr<TSourceFixe> source(Creer<TSourceFixe>(false));
  const ComPtr<IPieceJointeCourrierAssistance> piece =
      CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(
          ComPtr<ISourceJournalEvenements>(source.get()));
  EXPECT_TRUE(piece->GetChoisie());
  EXPECT_TRUE(piece->GetDisponible());
  EXPECT_TRUE(piece->GetOrdinaire());
  EXPECT_EQ(piece->GetLibelle(), u"le journal d'évènements"_s);
  EXPECT_EQ(piece->GetNomFichier(), u"JournalEvenements.xml"_s);
  piece->SetChoisie(false);
  EXPECT_FALSE(piece->GetChoisie());
  QBuffer flux;
  flux.open(QIODevice::ReadWrite);
  ASSERT_TRUE(piece->EcrireContenu(flux));
  EXPECT_EQ(source->categories, 0);
  EXPECT_EQ(source->partie, 0);
  // Parsed again rather than compared byte by byte: the layout of the XML is free, but the accents
  // and the escaped ampersand must survive.
  const TDomDocument relu = TDomDocument::ChargerOctets(flux.data());
  EXPECT_EQ(relu.SelectNode(u"/ROOT/EVENTS/EVENT"_s).Text(), u"Démarré & prêt"_s);

  // The source's exception must not leave EcrireContenu: it becomes a false result. Nothing may
  // reach the stream either, so the journal has to be obtained before the first byte is written.
  source->enPanne = true;
  QBuffer vide;
  vide.open(QIODevice::ReadWrite);
  EXPECT_FALSE(piece->EcrireContenu(vide));
  EXPECT_TRUE(vide.data().isEmpty());
}

}  // namespace testregistrecourrierassistance
