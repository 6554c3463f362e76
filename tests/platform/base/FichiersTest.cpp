// Replacing a file as a whole, in pieces: the target is either the old file or the new one, and
// the temporary file never outlives a failed or abandoned replacement.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <optional>

#include <QDir>
#include <QFile>

#include "platform/base/Fichiers.h"
#include "tests/support/TestEnv.h"

namespace {

// The marker returned when the file cannot be opened keeps a missing target from passing for an
// empty one, or for the old or new content.
QByteArray Lire(const QString &chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// ASSERT_* only leaves this helper, so a test goes on after a failure here, already marked as
// failed. The QFile closes on return, which puts the bytes in the file before the caller reads or
// replaces it.
void EcrireFichier(const QString &chemin, const QByteArray &octets) {
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(octets), octets.size());
}

// The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky. A
// file that cannot be examined gives 0.
mode_t Mode(const QString &chemin) {
  struct stat st {};
  return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Without QDir::Hidden a temporary file whose name starts with a dot would be missed, and the
// checks that nothing is left behind would prove nothing.
QStringList Fichiers(const QString &dossier) {
  return QDir(dossier).entryList(QDir::Files | QDir::Hidden);
}

// A file-size limit for the life of the object: a write past it fails with EFBIG, root or not.
class TLimiteTaille {
 public:
  explicit TLimiteTaille(rlim_t octets) {
    getrlimit(RLIMIT_FSIZE, &ancienne_);
    // By default SIGXFSZ ends the process. It has to be ignored before the limit drops, so that
    // the write returns an error instead.
    ancienSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit l = ancienne_;
    // Only the soft limit goes down. The hard one stays, so the destructor can raise the soft
    // limit again without privileges.
    l.rlim_cur = octets;
    ok_ = setrlimit(RLIMIT_FSIZE, &l) == 0;
  }
  ~TLimiteTaille() {
    // The limit goes back up before the signal's old handling returns, the reverse of the
    // constructor. Both settings belong to the whole process, so other writes made during this
    // object's life are limited too.
    setrlimit(RLIMIT_FSIZE, &ancienne_);
    std::signal(SIGXFSZ, ancienSignal_);
  }
  bool Ok() const { return ok_; }

 private:
  struct rlimit ancienne_ {};
  void (*ancienSignal_)(int) = nullptr;
  bool ok_ = false;
};

TEST(RemplacementFichier, EnMorceauxPuisValide) {
  const QString dossier = testenv::NouveauDossier();
  const QString cible = dossier + QStringLiteral("/fichier");
  EcrireFichier(cible, "ancien");
  {
    TRemplacementFichier r(cible, 0600);
    EXPECT_TRUE(r.Ecrire("nou"));
    EXPECT_TRUE(r.Ecrire("veau"));
    EXPECT_EQ(Lire(cible), QByteArray("ancien")) << "nothing changes before Valider";
    EXPECT_EQ(r.Valider(), 0);
  }
  EXPECT_EQ(Lire(cible), QByteArray("nouveau"));
  EXPECT_EQ(Fichiers(dossier), QStringList{QStringLiteral("fichier")});
}

TEST(RemplacementFichier, AbandonneLaisseLaCibleEtRetireLeTemporaire) {
  const QString dossier = testenv::NouveauDossier();
  const QString cible = dossier + QStringLiteral("/fichier");
  EcrireFichier(cible, "ancien");
  {
    TRemplacementFichier r(cible);
    ASSERT_TRUE(r.Ecrire("nouveau"));
    // Two files: the target and the temporary one.
    EXPECT_EQ(Fichiers(dossier).size(), 2) << "the temporary file is beside the target";
  }  // destroyed without Valider: abandoned
  EXPECT_EQ(Lire(cible), QByteArray("ancien"));
  EXPECT_EQ(Fichiers(dossier), QStringList{QStringLiteral("fichier")});

  TRemplacementFichier r(cible);
  ASSERT_TRUE(r.Ecrire("nouveau"));
  r.Abandonner();
  EXPECT_FALSE(r.Ecrire("suite"));
  EXPECT_EQ(r.Valider(), ECANCELED);
  EXPECT_EQ(Lire(cible), QByteArray("ancien"));
  // r is still alive here, so it is Abandonner, not the destructor, that removed the temporary
  // file.
  EXPECT_EQ(Fichiers(dossier), QStringList{QStringLiteral("fichier")});
}

TEST(RemplacementFichier, LaPremiereErreurDEcritureEstRetenue) {
  const QString dossier = testenv::NouveauDossier();
  const QString cible = dossier + QStringLiteral("/fichier");
  EcrireFichier(cible, "ancien");
  // Four times the 4096 bytes allowed below, so the write cannot complete.
  const QByteArray gros(16384, 'x');
  {
    TLimiteTaille limite(4096);
    ASSERT_TRUE(limite.Ok());
    TRemplacementFichier r(cible, 0600);
    EXPECT_FALSE(r.Ecrire(gros));
    EXPECT_EQ(r.Erreur(), EFBIG);
    EXPECT_TRUE(r.PendantEcriture());
    EXPECT_FALSE(r.Ecrire("x")) << "nothing is written after a failure";
    EXPECT_EQ(r.Valider(), EFBIG);

    // Starts at the opposite of the expected value, so the check passes only if the call sets it.
    bool pendantEcriture = false;
    EXPECT_EQ(RemplacerFichier(cible, gros, 0600, &pendantEcriture), EFBIG);
    EXPECT_TRUE(pendantEcriture);
  }
  EXPECT_EQ(Lire(cible), QByteArray("ancien"));
  EXPECT_EQ(Fichiers(dossier), QStringList{QStringLiteral("fichier")});
}

TEST(RemplacementFichier, UnDossierAbsentEchoueALaCreation) {
  // The parent folder "absent" is never created, so the error is already there after construction,
  // and PendantEcriture stays false to tell it from a failed write.
  const QString cible = testenv::NouveauDossier() + QStringLiteral("/absent/fichier");
  TRemplacementFichier r(cible);
  EXPECT_EQ(r.Erreur(), ENOENT);
  EXPECT_FALSE(r.PendantEcriture());
  EXPECT_FALSE(r.Ecrire("x"));
  EXPECT_EQ(r.Valider(), ENOENT);
  bool pendantEcriture = true;
  EXPECT_EQ(RemplacerFichier(cible, "x", 0600, &pendantEcriture), ENOENT);
  EXPECT_FALSE(pendantEcriture);
}

TEST(RemplacementFichier, LeModeDemandeOuCeluiDeLaCible) {
  const QString dossier = testenv::NouveauDossier();
  // What a new file gets from the process's umask.
  const QString temoin = dossier + QStringLiteral("/temoin");
  // Under a umask of 022, for example, 0666 gives 0644. O_EXCL makes sure the file is new, since
  // an existing one would keep its own mode.
  const int fd = ::open(QFile::encodeName(temoin).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  ::close(fd);
  struct Cas {
    const char *quoi;
    mode_t existant;  // 0: no file yet
    std::optional<uint32_t> demande;
    mode_t attendu;
  } cas[] = {
      {"the target's mode", 0640, std::nullopt, 0640},
      {"the target's mode, however narrow", 0400, std::nullopt, 0400},
      {"the mode asked, whatever the target's", 0644, 0600, 0600},
      {"the mode asked, whatever the umask", 0, 0664, 0664},
      {"a new file as any other", 0, std::nullopt, Mode(temoin)},
  };
  int i = 0;
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.quoi);
    const QString cible = dossier + QStringLiteral("/f%1").arg(i++);
    if (c.existant) {
      EcrireFichier(cible, "ancien");
      // The mode is set after the content is written: a target at 0400 could no longer be opened
      // for writing by an ordinary user. chmod also ignores the umask, unlike creation.
      ASSERT_EQ(::chmod(QFile::encodeName(cible).constData(), c.existant), 0);
    }
    TRemplacementFichier r(cible, c.demande);
    ASSERT_TRUE(r.Ecrire("nouveau"));
    ASSERT_EQ(r.Valider(), 0);
    EXPECT_EQ(Mode(cible), c.attendu);
  }
}

}  // namespace
