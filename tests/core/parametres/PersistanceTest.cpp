// Parameter files: loading, what happens to a damaged or unreadable file, saves guarded between
// processes, backups, sections, and the watcher that reports changes made by another process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <functional>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "core/application/ServiceVelmo.h"
#include "core/donnees/XMLUtils.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/parametres/SurveillantModificationFichier.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/MutexNomme.h"
#include "tests/core/parametres/TraitementCompteur.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"

namespace {
using TPersistance = TPersistanceParametresApplicatif;

// The tests run the parameter file object against real files, locks and child processes, each in a
// folder requested for it. Ouvrir creates the object, which loads the file at once; EcrireValeur
// changes a section in memory and saves it; ValeurSurDisque reads the result back through a
// separate document, which keeps memory and disk apart. Child processes report by exit code,
// because their own assertions would not reach the parent's results. Tests that depend on time
// replace the clock, so pauses and minutes pass without real waiting.
QByteArray Lire(const QString &AChemin) {
  QFile f(AChemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates what was there, and the file is flushed and closed when f goes out of scope.
// A failed ASSERT leaves only this helper, not the test that called it.
void Ecrire(const QString &AChemin, const QByteArray &AContenu) {
  QFile f(AChemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(AContenu);
}

ComPtr<IPersistanceParametresApplicatif> Ouvrir(
    const QString &AFichier, const QString &AVersion = QStringLiteral("1.0.0.9")) {
  // The load takes place during this creation, so a file that cannot be read raises here. Without
  // an observer there is no model and nobody is told of saves.
  return CreerInterface<IPersistanceParametresApplicatif, TPersistance>(AFichier, AVersion,
                                                                        nullptr);
}

// Sets a value in a section of the file, as an owner does, and saves.
bool EcrireValeur(const ComPtr<IPersistanceParametresApplicatif> &P, const QString &ASection,
                  const QString &AValeur) {
  TDomNode n;
  // With false as last argument an existing section is kept, so its other attributes survive and
  // only "valeur" changes. The node belongs to the object's document, which is why setting it is
  // enough for the save to write it.
  P->AjouterNoeud(ASection, 0, n, false);
  n.SetAttribute(QStringLiteral("valeur"), AValeur);
  return P->Sauver();
}

QString ValeurSurDisque(const QString &AFichier, const QString &ASection) {
  const TDomDocument d = TDomDocument::ChargerFichier(AFichier);
  const TDomNode n = d.DocumentElement().SelectNode(ASection);
  // A missing section reads as an empty text, so a test can check that a section is absent by
  // comparing with QString().
  return n ? n.GetAttribute(QStringLiteral("valeur")) : QString();
}

// Makes the folders from the test root down to AFichier's folder traversable by any user, so a
// process without rights reaches the file (and the lock files) and meets only the file's own mode.
void OuvrirChemin(const QString &ADossier) {
  // The loop climbs from ADossier to the test root, which is included, and stops once outside it.
  // The folder named "mutex" ends up with mode 01777, since any user must be able to create lock
  // files there.
  for (QString d = ADossier;
       d.startsWith(testenv::Racine()) && d.size() >= testenv::Racine().size();
       d = QFileInfo(d).path())
    ::chmod(QFile::encodeName(d).constData(),
            0755 | (QFileInfo(d).fileName() == QLatin1String("mutex") ? 01777 : 0));
}
}  // namespace

TEST(PersistanceParametres, ContenuInvalideDeplaceSousLeNomCorrompu) {
  // A lower-case root is sound, whereas another root name, an unclosed element or an empty file is
  // damage, each with the reason expected in the text file.
  const struct {
    const char *contenu;
    bool charge;
    const char *erreur;
  } cas[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root VERSION=\"2.1\"><Reseau "
       "VERSION=\"3\"/></root>",
       true, ""},
      {"<ROOT><Reseau/></ROOT>", true, ""},
      {"<CONFIG><Reseau/></CONFIG>", false, "root invalide"},
      {"<ROOT><Reseau></ROOT>", false, "Erreur lecture fichier XML"},
      {"", false, "Erreur lecture fichier XML"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.contenu);
    const QString dossier = testenv::NouveauDossier();
    const QString fichier = dossier + QStringLiteral("/config.xcfg");
    const QString corrompu = dossier + QStringLiteral("/config.corrompu.xcfg");
    // An older corrupted copy is already there: a sound load must leave it alone, and a damaged
    // file must replace it. FichierCorrompuExiste is therefore true in every row.
    Ecrire(corrompu, "ancienne copie");
    Ecrire(fichier, c.contenu);
    const auto p = Ouvrir(fichier);
    TDomNode n;
    int version = 0;
    bool modele = true;
    EXPECT_EQ(p->GetNoeud(QStringLiteral("Reseau"), n, version, modele), c.charge);
    EXPECT_TRUE(p->FichierCorrompuExiste());
    EXPECT_EQ(p->GetRacine().NodeName().toUpper(), QStringLiteral("ROOT"));
    if (c.charge) {
      // The row that begins with an XML declaration has version 3 on its section; a section
      // without the attribute counts as version 1.
      EXPECT_EQ(version, c.contenu[1] == '?' ? 3 : 1);
      EXPECT_EQ(Lire(fichier), QByteArray(c.contenu));
      EXPECT_EQ(Lire(corrompu), QByteArray("ancienne copie"));
    } else {
      EXPECT_FALSE(QFile::exists(fichier));
      EXPECT_EQ(Lire(corrompu), QByteArray(c.contenu));
      // The reason for the move is kept beside the copy, in a file with ".txt" added to its name.
      EXPECT_TRUE(Lire(corrompu + QStringLiteral(".txt")).contains(c.erreur));
      EXPECT_TRUE(p->GetRacine().ChildNodes().empty());
    }
    p->SupprimerFichierCorrompu();
    EXPECT_FALSE(p->FichierCorrompuExiste());
    EXPECT_FALSE(QFile::exists(corrompu));
  }
}

// A damaged file that cannot be moved aside (here a folder stands at the corrupted-copy name) is
// not reported as moved, and no save writes over it until it has been moved, by the next save or
// the next load.
TEST(PersistanceParametres, FichierEndommageQuiNePeutEtreDeplaceNEstPasEcrase) {
  for (const bool parChargement : {false, true}) {
    SCOPED_TRACE(parChargement ? "deplace par le chargement" : "deplace par la sauvegarde");
    const QString dossier = testenv::NouveauDossier();
    const QString fichier = dossier + QStringLiteral("/config.xcfg");
    const QString corrompu = TPersistance::NomFichierCorrompu(fichier);
    const QByteArray endommage = "<ROOT><Reseau valeur=\"a\"></ROOT>";
    Ecrire(fichier, endommage);
    // The subfolder keeps the obstacle from being empty, so a plain removal of the folder cannot
    // clear the way for the move.
    ASSERT_TRUE(QDir().mkpath(corrompu + QStringLiteral("/obstacle")));

    const auto p = Ouvrir(fichier);
    EXPECT_FALSE(p->FichierCorrompuExiste());
    EXPECT_TRUE(p->GetRacine().ChildNodes().empty());
    // A refused save also means that the new value exists only in memory; the reset that follows
    // must leave the file untouched as well, which the byte comparison confirms.
    EXPECT_FALSE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("nouveau")));
    p->Reinitialiser(false);
    EXPECT_EQ(Lire(fichier), endommage);
    EXPECT_FALSE(QFile::exists(corrompu + QStringLiteral(".txt")));

    ASSERT_TRUE(QDir(corrompu).removeRecursively());
    // Either route has to work once the obstacle is gone: the load moves the file aside and the
    // save writes a new one, or the save does both by itself.
    if (parChargement) p->Charger();
    EXPECT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("nouveau")));
    EXPECT_TRUE(p->FichierCorrompuExiste());
    // The moved copy must hold the original damaged bytes, not the content just saved.
    EXPECT_EQ(Lire(corrompu), endommage);
    EXPECT_TRUE(Lire(corrompu + QStringLiteral(".txt")).contains("Erreur lecture fichier XML"));
    EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Reseau")), QStringLiteral("nouveau"));
  }
}

// A damaged file replaced by a sound one before the next save is no longer the damaged one: it
// is not moved aside, and the usual rule of outside changes applies to it.
TEST(PersistanceParametres, FichierEndommageRemplaceEntreTempsNEstPlusDeplace) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/config.xcfg");
  const QString corrompu = TPersistance::NomFichierCorrompu(fichier);
  Ecrire(fichier, "<ROOT");
  // The folder at the corrupted-copy name makes the move fail on opening, so the object still has
  // a damaged file to deal with when the sound one replaces it.
  ASSERT_TRUE(QDir().mkpath(corrompu));
  const auto p = Ouvrir(fichier);
  const auto traitement =
      CreerInterface<ITraitementModifExternePersistanceApplicatif, TTraitementCompteur>();
  // With a handler set, an outside change refuses the save and calls the handler; without one the
  // save would go ahead and overwrite the change.
  p->SetTraitementModifExterne(traitement);
  ASSERT_TRUE(QFile::remove(fichier));
  Ecrire(fichier, "<ROOT><Autre valeur=\"reparé\"/></ROOT>");
  EXPECT_FALSE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("nouveau")));
  EXPECT_EQ(static_cast<TTraitementCompteur *>(traitement.get())->Appels, 1);
  EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Autre")), QStringLiteral("reparé"));
  // The obstacle is still a folder, so nothing was moved onto its name.
  EXPECT_TRUE(QFileInfo(corrompu).isDir());
  p->Charger();
  // After the reload the document contains the other writer's section, so this save adds Reseau
  // and keeps Autre.
  EXPECT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("nouveau")));
  EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Autre")), QStringLiteral("reparé"));
}

TEST(PersistanceParametres, FichierIlliblePourDroitsLaisseEnPlaceEtSignale) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/config.xcfg");
  const QByteArray contenu = "<ROOT><Reseau valeur=\"precieux\"/></ROOT>";
  Ecrire(fichier, contenu);
  ::chmod(QFile::encodeName(fichier).constData(), 0600);
  // The lock file is made by this process, open to every user, as a first user would leave it.
  TMutexNomme(TPersistance::NomMutex(fichier));
  OuvrirChemin(QFileInfo(TMutexNomme::CheminVerrouPourNom(TPersistance::NomMutex(fichier))).path());
  OuvrirChemin(dossier);
  // Root reads every file: the reader is a process that gave its rights up for nobody's.
  const pid_t lecteur = test2p::Lancer([&] {
    if (::geteuid() == 0) {
      // The group is given up before the user, because a process that is no longer root may not
      // change its groups. Code 10 marks a failed set-up, not a failed test of the reading.
      if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) return 10;
    } else if (::chmod(QFile::encodeName(fichier).constData(), 0) != 0) {
      return 11;
    }
    try {
      Ouvrir(fichier);
      // Reaching this line means the file was loaded in spite of its rights. Code 2 below stands
      // for the right exception with a message lacking the cause or the file's name.
      return 1;
    } catch (const EFOpenError &e) {
      return e.Message().contains(QStringLiteral("Accès refusé")) && e.Message().contains(fichier)
                 ? 0
                 : 2;
    }
  });
  EXPECT_EQ(test2p::Attendre(lecteur), 0);
  ::chmod(QFile::encodeName(fichier).constData(), 0600);
  // A refused reading is not damage: the bytes are intact and no corrupted copy appears.
  EXPECT_EQ(Lire(fichier), contenu);
  EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/config.corrompu.xcfg")));
}

// A clock on which every wait ends at once, its deadline reached; it counts the waits, so a test
// can act between the attempts of a loop that pauses on the clock.
class THorlogeEssais final : public THorloge {
 public:
  uint64_t TickCount() override { return FTick; }
  int64_t HeureSystemeMs() override { return 13348540800000 + static_cast<int64_t>(FTick); }
  void AttendreJusqua(std::unique_lock<std::mutex> &, std::condition_variable &,
                      uint64_t AEcheance) override {
    // Taking the larger value keeps the clock from going back when the deadline has already
    // passed.
    FTick = std::max(FTick, AEcheance);
    ++Pauses;
    // The callback gets the number of the pause that has just ended, counted from 1, and it may be
    // left empty.
    if (APause) APause(Pauses);
  }
  std::function<void(int)> APause;
  int Pauses = 0;

 private:
  uint64_t FTick = 86400000;
};

TEST(PersistanceParametres, FichierTenuParUnEcrivainAttenduCinqEssais) {
  // There are at most four pauses between five attempts. With 4, the lock goes during the fourth
  // pause and the fifth attempt reads the file; with 5, the releasing pause never comes and the
  // load fails.
  const struct {
    int essaisBloques;  // attempts that meet the writer's lock
    bool charge;
  } cas[] = {{3, true}, {4, true}, {5, false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.essaisBloques);
    const QString fichier = testenv::NouveauDossier() + QStringLiteral("/config.xcfg");
    Ecrire(fichier, "<ROOT><Reseau valeur=\"a\"/></ROOT>");
    const auto p = Ouvrir(fichier);
    TDomNode section;
    p->AjouterNoeud(QStringLiteral("Reseau"), 0, section, false);
    // This value is never saved. Later it tells a document kept in memory ("en memoire") from one
    // read again from the file ("a").
    section.SetAttribute(QStringLiteral("valeur"), QStringLiteral("en memoire"));
    // An flock lock belongs to the open file description, so a lock taken through this separate
    // descriptor blocks the object although both are in one process.
    const int ecrivain = ::open(QFile::encodeName(fichier).constData(), O_RDWR);
    ASSERT_EQ(::flock(ecrivain, LOCK_EX), 0);
    THorlogeEssais horloge;
    // The writer lets go during the pause that follows the last attempt it blocks.
    horloge.APause = [&](int APause) {
      if (APause == c.essaisBloques) ::flock(ecrivain, LOCK_UN);
    };
    bool leve = false;
    {
      // The replaced clock is confined to this block, around the load it is meant to drive.
      TRemplacementHorloge remplacement(horloge);
      try {
        p->Charger();
      } catch (const EFOpenError &e) {
        leve = true;
        EXPECT_TRUE(e.Message().contains(fichier));
      }
    }
    ::close(ecrivain);
    EXPECT_EQ(leve, !c.charge);
    EXPECT_EQ(horloge.Pauses, std::min(c.essaisBloques, 4))
        << "100 ms between attempts, five attempts";
    // The clock moves only by the waits, so its advance is the total pause: 3 blocked attempts
    // give 300 ms, and 4 or 5 give 400 ms.
    EXPECT_EQ(horloge.TickCount() - 86400000, 100u * horloge.Pauses);
    EXPECT_TRUE(QFile::exists(fichier));
    EXPECT_FALSE(QFile::exists(TPersistance::NomFichierCorrompu(fichier)));
    TDomNode n;
    int v;
    bool m;
    ASSERT_TRUE(p->GetNoeud(QStringLiteral("Reseau"), n, v, m));
    // A failed load keeps the document in memory: saving it cannot empty the user's file.
    EXPECT_EQ(n.GetAttribute(QStringLiteral("valeur")),
              c.charge ? QStringLiteral("a") : QStringLiteral("en memoire"));
  }
}

// The lock's name lowers the full name as the user's locale does, whether the text can skip the
// locale's case mapping (ASCII outside the Turkic locales) or not.
TEST(PersistanceParametres, LeNomDuVerrouSuitLesMinusculesDeLaLocale) {
  const char *const chemins[] = {"/data/config.xcfg",    "/Data/CONFIG.XCFG",
                                 "/VERSION 1-0/FR/Info", "/données/Été/ÇA.xcfg",
                                 "/data/İSTANBUL.xcfg",  "/data/a[b]~Z@9.xcfg"};
  // Turkish and Azerbaijani lower "I" to a dotless letter, so even the pure ASCII path
  // "/Data/CONFIG.XCFG" has another result there; skipping the locale's mapping would give a wrong
  // name.
  for (const char *locale : {"fr_FR", "en_US", "C", "tr_TR", "az_AZ", "lt_LT", "nl_NL", "el_GR"})
    for (const char *chemin : chemins) {
      const QLocale l(QString::fromLatin1(locale));
      const QString texte = QString::fromUtf8(chemin);
      EXPECT_EQ(MinusculesSelonLocale(texte, l), l.toLower(texte)) << locale << " " << chemin;
    }
  for (const char *chemin : chemins) {
    const QString nom = QString::fromUtf8(chemin);
    const QByteArray minuscules = QLocale::system().toLower(QDir::cleanPath(nom)).toUtf8();
    // The expected name is rebuilt step by step: cleaned path, lower case, UTF-8, MD5, then
    // upper-case hexadecimal behind the prefix. Every process has to reach the same name, or each
    // would take a different lock.
    EXPECT_EQ(TPersistance::NomMutex(nom),
              QStringLiteral("Global\\") +
                  QString::fromLatin1(
                      QCryptographicHash::hash(minuscules, QCryptographicHash::Md5).toHex())
                      .toUpper())
        << chemin;
  }
}

TEST(PersistanceParametres, LesSauvegardesPassentParLeVerrouCommunDesProcessus) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/Config.xcfg");
  // One lock per file whatever the case of its name, as on the original's file systems.
  EXPECT_EQ(TPersistance::NomMutex(fichier), TPersistance::NomMutex(fichier.toUpper()));
  // The literal value would reveal a change of the derivation that a comparison between two
  // computed names could not show.
  EXPECT_EQ(TPersistance::NomMutex(QStringLiteral("/data/config.xcfg")),
            QStringLiteral("Global\\08ACB521BFF1441243833CB44588BAFB"));
  const auto p = Ouvrir(fichier);
  ASSERT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("parent")));

  // Taking the lock under the lower-case name proves that it is the same one the object uses for
  // the mixed-case file.
  TMutexNomme mutex(TPersistance::NomMutex(fichier.toLower()));
  ASSERT_TRUE(mutex.Acquerir(0));
  test2p::TTube pret;
  // The child is started while the parent holds the lock. It signals only after its load, so
  // silence on the pipe means that it is still waiting.
  const pid_t autre = test2p::Lancer([&] {
    const auto q = Ouvrir(fichier);  // loads once the lock is free
    pret.Signaler();
    return EcrireValeur(q, QStringLiteral("Reseau"), QStringLiteral("enfant")) ? 0 : 1;
  });
  // The kernel shows the other process waiting for the lock file: it has neither loaded nor
  // written anything yet.
  EXPECT_TRUE(
      test2p::AttendreBlocageFlock(autre, QFile::encodeName(mutex.CheminVerrou()).constData()));
  EXPECT_FALSE(pret.Attendre(0)) << "the other process loaded without the lock";
  EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Reseau")), QStringLiteral("parent"));
  // The order counts: the child has been seen blocked and the disk unchanged before the release,
  // and waiting for its signal before releasing would wait for something that cannot come.
  mutex.Liberer();
  EXPECT_TRUE(pret.Attendre());
  EXPECT_EQ(test2p::Attendre(autre), 0);
  EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Reseau")), QStringLiteral("enfant"));
}

TEST(PersistanceParametres, SauvegardeRefuseeQuandUnAutreProcessusAReecritLeFichier) {
  for (const bool avecTraitement : {true, false}) {
    SCOPED_TRACE(avecTraitement);
    const QString fichier = testenv::NouveauDossier() + QStringLiteral("/config.xcfg");
    const auto p = Ouvrir(fichier);
    ASSERT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("premier")));
    const auto traitement =
        CreerInterface<ITraitementModifExternePersistanceApplicatif, TTraitementCompteur>();
    if (avecTraitement) p->SetTraitementModifExterne(traitement);
    // Our own save does not count as an outside change.
    ASSERT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("second")));

    // The times are noted before the child's save, to be put back on the file afterwards.
    struct stat avant;
    ASSERT_EQ(::stat(QFile::encodeName(fichier).constData(), &avant), 0);
    const pid_t autre = test2p::Lancer([&] {
      // The child loads the current file first, so its save keeps Reseau at "second" and adds
      // Autre.
      return EcrireValeur(Ouvrir(fichier), QStringLiteral("Autre"), QStringLiteral("enfant")) ? 0
                                                                                              : 1;
    });
    ASSERT_EQ(test2p::Attendre(autre), 0);
    // The other save landed within the same tick of the kernel's clock: same modification time.
    const timespec temps[2] = {avant.st_atim, avant.st_mtim};
    // With the time restored, a check based on the modification time alone would see no change;
    // the save still has to notice that the file was rewritten.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(fichier).constData(), temps, 0), 0);
    const bool ecrit = EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("troisieme"));
    auto *t = static_cast<TTraitementCompteur *>(traitement.get());
    EXPECT_EQ(ecrit, !avecTraitement);
    EXPECT_EQ(t->Appels, avecTraitement ? 1 : 0);
    EXPECT_EQ(t->AuMomentDeSauver, avecTraitement);
    // With a handler the child's section stays and "troisieme" is refused. Without one the last
    // writer wins: the parent's document never had Autre, so that section disappears.
    EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Autre")),
              avecTraitement ? QStringLiteral("enfant") : QString());
    EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Reseau")),
              avecTraitement ? QStringLiteral("second") : QStringLiteral("troisieme"));
    if (avecTraitement) {
      // The owner reloads and saves again: now it goes through.
      p->Charger();
      EXPECT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("fusion")));
      EXPECT_EQ(ValeurSurDisque(fichier, QStringLiteral("Autre")), QStringLiteral("enfant"));
    }
  }
}

TEST(PersistanceParametres, UnKillPendantLaSauvegardeLaisseUnFichierEntier) {
  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/config.xcfg");
  // Large enough that a save takes a while and a kill often lands in the middle of one.
  constexpr int KTaille = 2000000;
  // The same mark goes into the first and the last section, with two million matching letters
  // between them, so a file cut short or mixed from two saves would show disagreeing parts.
  auto remplir = [](const ComPtr<IPersistanceParametresApplicatif> &P, const QString &AMarque) {
    TDomNode marque, donnees, fin;
    P->AjouterNoeud(QStringLiteral("Marque"), 0, marque, false);
    P->AjouterNoeud(QStringLiteral("Donnees"), 0, donnees, false);
    P->AjouterNoeud(QStringLiteral("Fin"), 0, fin, false);
    marque.SetAttribute(QStringLiteral("valeur"), AMarque);
    donnees.SetText(QString(KTaille, AMarque[0].toLower()));
    fin.SetAttribute(QStringLiteral("valeur"), AMarque);
    return P->Sauver();
  };
  // A complete save exists before the first kill, so the file is readable even if the child dies
  // before it finishes one.
  ASSERT_TRUE(remplir(Ouvrir(fichier), QStringLiteral("B")));
  // The delay before the kill grows from 10 ms to 10 + 7 × 17 = 129 ms, which spreads the kills
  // over different moments of the child's work.
  for (int tour = 0; tour < 8; ++tour) {
    test2p::TTube pret;
    const pid_t ecrivain = test2p::Lancer([&] {
      const auto p = Ouvrir(fichier);
      pret.Signaler();
      // The marks alternate, so two successive saves never have the same content.
      for (int i = 0;; ++i) remplir(p, i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
      return 0;
    });
    EXPECT_TRUE(pret.Attendre());  // the kill below ends the writer either way
    ::usleep(10000 + 17000 * tour);
    ::kill(ecrivain, SIGKILL);
    // The value -2 is expected for a child ended by the signal, as opposed to an exit code of its
    // own.
    EXPECT_EQ(test2p::Attendre(ecrivain), -2);
    // Whatever the moment of the kill, the file is one whole save.
    const TDomDocument d = TDomDocument::ChargerFichier(fichier);
    const TDomNode racine = d.DocumentElement();
    ASSERT_TRUE(racine);
    const QString marque =
        racine.SelectNode(QStringLiteral("Marque")).GetAttribute(QStringLiteral("valeur"));
    ASSERT_FALSE(marque.isEmpty());
    EXPECT_EQ(racine.SelectNode(QStringLiteral("Fin")).GetAttribute(QStringLiteral("valeur")),
              marque);
    EXPECT_EQ(racine.SelectNode(QStringLiteral("Donnees")).Text(),
              QString(KTaille, marque[0].toLower()));
  }
  // What the cut saves left beside the file goes at the next load.
  const QString dossier = QFileInfo(fichier).path();
  // Only "<file>.<16 lower-case hex digits>.tmp" is such a save (the file's part in any case).
  const QStringList gardes = {
      QStringLiteral("autre.xcfg.0123456789abcdef.tmp"),
      QStringLiteral("config.xcfg.0123456789ABCDEF.tmp"),
      QStringLiteral("config.xcfg.0123456789abcde.tmp"),
      QStringLiteral("config.xcfg.0123456789abcdef0.tmp"),
      QStringLiteral("config.xcfg.0123456789abcdeg.tmp"),
      QStringLiteral("config.xcfg.0123456789abcdef.TMP"),
      QStringLiteral("config.xcfg-0123456789abcdef.tmp"),
      QStringLiteral("config.xcfg.0123456789abcdef.tmpx"),
      QStringLiteral("xconfig.xcfg.0123456789abcdef.tmp"),
  };
  // These two files match the pattern, one with the file's part in upper case, and must disappear.
  // Each name in gardes breaks the pattern in one respect and must stay.
  Ecrire(dossier + QStringLiteral("/config.xcfg.0123456789abcdef.tmp"), "<ROOT");
  Ecrire(dossier + QStringLiteral("/CONFIG.XCFG.fedcba9876543210.tmp"), "<ROOT");
  for (const QString &nom : gardes) Ecrire(dossier + u'/' + nom, "<ROOT");
  // Opening is enough to trigger the cleaning; the object itself is not needed.
  Ouvrir(fichier);
  QStringList restent = QDir(dossier).entryList(QDir::Files), attendus = gardes;
  attendus << QStringLiteral("config.xcfg");
  // Both lists are sorted because the folder's listing does not follow the order in which the
  // names are written above.
  restent.sort();
  attendus.sort();
  EXPECT_EQ(restent, attendus);
}

TEST(PersistanceParametres, SectionsVersionsEtModele) {
  class TObservateur : public TObjetInterfacable,
                       public IObservateurPersistanceParametresApplicatif {
    INTERFACES_OBJET(TObservateur, TObjetInterfacable, IObservateurPersistanceParametresApplicatif);

   public:
    TObservateur() : TObjetInterfacable(true) {}
    void DocumentSauve(const TDomDocument &ADocument) override {
      // Recording the root's version at each notification shows both how many saves were announced
      // and which version they carried.
      Sauves.push_back(ADocument.DocumentElement().GetAttribute(QStringLiteral("VERSION")));
    }
    TDomDocument DocumentModele() override {
      // The count allows the test to check that the model is kept after the first request.
      ++Demandes;
      return TDomDocument::ChargerXml(QStringLiteral("<ROOT><Proxy VERSION=\"4\"/></ROOT>"));
    }
    std::vector<QString> Sauves;
    int Demandes = 0;
  };
  // The two subfolders are not created by the test, so a successful save also shows that the
  // object creates them.
  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/sous/dossier/config.xcfg");
  auto *obs = Creer<TObservateur>();
  const ComPtr<IObservateurPersistanceParametresApplicatif> refObs(obs);
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistance>(
      fichier, QStringLiteral("1.0.0.9"), refObs);
  EXPECT_FALSE(QFile::exists(fichier)) << "nothing written before a save";

  TDomNode n;
  p->AjouterNoeud(QStringLiteral("Reseau"), 5, n, false);
  n.SetAttribute(QStringLiteral("x"), QStringLiteral("1"));
  p->AjouterNoeud(QStringLiteral("Reseau"), 0, n, false);
  EXPECT_EQ(n.GetAttribute(QStringLiteral("x")), QStringLiteral("1")) << "found, not replaced";
  // Replacement drops the old section with its attribute x and gives the new one version 6; the
  // count below checks that the old one does not remain beside it.
  p->AjouterNoeud(QStringLiteral("Reseau"), 6, n, true);
  EXPECT_EQ(n.GetAttribute(QStringLiteral("x")), QString()) << "replaced";
  EXPECT_EQ(p->GetRacine().SelectNodes(QStringLiteral("Reseau")).size(), 1u);

  const struct {
    const char *xpath;
    bool trouve;
    int version;
    bool depuisModele;
  } cas[] = {{"Reseau", true, 6, false}, {"Proxy", true, 4, true}, {"Absent", false, 0, false}};
  for (const auto &c : cas) {
    int version = -1;
    // The flag starts at the opposite of the expected answer, so the call has to set it, even when
    // nothing is found.
    bool modele = !c.depuisModele;
    EXPECT_EQ(p->GetNoeud(QString::fromLatin1(c.xpath), n, version, modele), c.trouve) << c.xpath;
    EXPECT_EQ(modele, c.depuisModele) << c.xpath;
    if (c.trouve)
      EXPECT_EQ(version, c.version) << c.xpath;
    else
      EXPECT_FALSE(n);
  }
  // Both Proxy and Absent are missing from the document and lead to the model, yet it is requested
  // a single time.
  EXPECT_EQ(obs->Demandes, 1) << "the model is asked once";

  ASSERT_TRUE(p->Sauver());
  EXPECT_EQ(obs->Sauves, std::vector<QString>{QStringLiteral("1.0.0.9")});
  EXPECT_EQ(p->GetVersionFichier(), (TypeVersion{1, 0, 0, 9}));
  const QByteArray octets = Lire(fichier);
  // The exact bytes matter here: CR LF line ends, a tab for indentation and the declaration on its
  // own line.
  EXPECT_TRUE(
      octets.contains("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT "
                      "VERSION=\"1.0.0.9\">\r\n\t<Reseau VERSION=\"6\"/>"))
      << octets.constData();
}

TEST(PersistanceParametres, AuPlusUneCopieDeSecoursParMinute) {
  THorlogeManuelle horloge;
  // Declared after the clock, the replacement is destroyed before it, so the process never refers
  // to a clock that no longer exists.
  TRemplacementHorloge remplacement(horloge);
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/config.xcfg");
  const auto p = Ouvrir(fichier);
  ASSERT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("1")));
  const QStringList filtre{QStringLiteral("config_*.xcfg")};
  // The first reset copies the file holding "1". The second falls in the same minute, so the file
  // holding "2" gets no copy and the earlier one is not overwritten.
  p->Reinitialiser(true);
  EXPECT_TRUE(EcrireValeur(p, QStringLiteral("Reseau"), QStringLiteral("2")));
  p->Reinitialiser(true);
  QStringList copies = QDir(dossier).entryList(filtre);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^config_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.xcfg$"))
          .match(copies[0])
          .hasMatch());
  EXPECT_EQ(ValeurSurDisque(dossier + u'/' + copies[0], QStringLiteral("Reseau")),
            QStringLiteral("1"))
      << "the first copy stays";
  EXPECT_FALSE(p->GetRacine().HasChildNodes());
  // A full minute changes the name of the copy, so the next reset makes a second one.
  horloge.Avancer(60000);
  p->Reinitialiser(true);
  EXPECT_EQ(QDir(dossier).entryList(filtre).size(), 2);
  // The seconds are cut, not rounded: 15:07:59 gives 15_07. That is why two copies in one minute
  // would share a name.
  EXPECT_EQ(TPersistance::NomFichierSauvegarde(QStringLiteral("/d/config.xcfg"),
                                               EncodeDateTime(2024, 1, 24, 15, 7, 59, 0)),
            QStringLiteral("/d/config_2024_01_24_15_07.xcfg"));
}

TEST(PersistanceParametres, ListeParNiveau) {
  const auto liste = CreerInterface<IListePersistanceParametresApplicatif,
                                    TListePersistanceParametresApplicatif>();
  ComPtr<IPersistanceParametresApplicatif> trouve;
  EXPECT_FALSE(liste->TryGetPersistance(NDS_AppliVersionnee, trouve));
  const auto p = Ouvrir(testenv::NouveauDossier() + QStringLiteral("/config.xcfg"));
  liste->AjouterPersistance(p);
  EXPECT_TRUE(liste->TryGetPersistance(p->GetNiveau(), trouve));
  // The list must return the very object that was added, not an equal one.
  EXPECT_TRUE(SameObject(trouve, p));
  try {
    // The two files lie in different folders, so it is the level, not the path, that makes the
    // second one a duplicate.
    liste->AjouterPersistance(Ouvrir(testenv::NouveauDossier() + QStringLiteral("/config.xcfg")));
    ADD_FAILURE() << "a second file of the same level";
  } catch (const EListError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Doublons non autorisés"));
  }
}
