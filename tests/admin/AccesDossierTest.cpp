// Opening a folder to the users, on folders of the test's own: the Linux lists read back with
// libacl, what files made in the folder inherit, and whether a second call writes anything
// (the kernel queues an attribute event for every write, so reading the queue right after the
// call tells without waiting).
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "admin/securite/AccesDossier.h"
#include "tests/support/TestEnv.h"

namespace {

QByteArray C(const QString &s) {
  return QFile::encodeName(s);
}

QString Liste(const QString &chemin, acl_type_t genre) {
  acl_t acl = acl_get_file(C(chemin).constData(), genre);
  if (!acl) return QStringLiteral("erreur");
  char *t = acl_to_any_text(acl, nullptr, ' ', TEXT_ABBREVIATE);
  const QString r = QString::fromUtf8(t);
  acl_free(t);
  acl_free(acl);
  return r;
}

void Ecrire(const QString &chemin, const char *texte, acl_type_t genre) {
  acl_t acl = acl_from_text(texte);
  ASSERT_NE(acl, nullptr) << texte;
  ASSERT_EQ(acl_set_file(C(chemin).constData(), genre, acl), 0) << texte;
  acl_free(acl);
}

// Counts the attribute changes of a folder made since the watch began.
class TGuetteurAttributs {
 public:
  explicit TGuetteurAttributs(const QString &dossier) : fd_(inotify_init1(IN_NONBLOCK)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, C(dossier).constData(), IN_ATTRIB), 0);
  }
  ~TGuetteurAttributs() { ::close(fd_); }
  int Changements() {
    alignas(inotify_event) char tampon[4096];
    int n = 0;
    for (;;) {
      const ssize_t lu = ::read(fd_, tampon, sizeof tampon);
      if (lu <= 0) return n;
      for (char *p = tampon; p < tampon + lu;) {
        auto *e = reinterpret_cast<inotify_event *>(p);
        if (e->len == 0) ++n;  // the folder itself, not an entry in it
        p += sizeof(inotify_event) + e->len;
      }
    }
  }

 private:
  int fd_;
};

}  // namespace

TEST(AccesDossier, UnDossierNeufEstOuvertEtSesNouveauxFichiersEnHeritent) {
  const QString d = testenv::NouveauDossier();
  Ecrire(d, "u::rwx,g::r-x,o::---", ACL_TYPE_ACCESS);
  ASSERT_EQ(DonnerAccesUtilisateursDossier(d, false), 0u);
  EXPECT_EQ(Liste(d, ACL_TYPE_ACCESS), QStringLiteral("u::rwx g::rwx o::rwx"));
  EXPECT_EQ(Liste(d, ACL_TYPE_DEFAULT), QStringLiteral("u::rwx g::rwx o::rwx"));

  // Whatever the process's umask, what is made in the folder takes the default list.
  const mode_t ancien = ::umask(077);
  const QString fichier = d + QStringLiteral("/nouveau.txt");
  const int fd = ::open(C(fichier).constData(), O_CREAT | O_WRONLY, 0666);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const QString sous = d + QStringLiteral("/sous");
  ASSERT_EQ(::mkdir(C(sous).constData(), 0777), 0);
  ::umask(ancien);
  struct stat st {};
  ASSERT_EQ(::stat(C(fichier).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  EXPECT_EQ(Liste(sous, ACL_TYPE_ACCESS), QStringLiteral("u::rwx g::rwx o::rwx"));
  EXPECT_EQ(Liste(sous, ACL_TYPE_DEFAULT), QStringLiteral("u::rwx g::rwx o::rwx"));
}

TEST(AccesDossier, UnDossierDejaOuvertNEstReecritQueSiLOnForce) {
  struct TCas {
    const char *Acces;
    const char *Defaut;  // nullptr: none
    bool Ouvert;         // already gives exactly the users' full access
  };
  const TCas cas[] = {
      {"u::rwx,g::rwx,o::rwx", "u::rwx,g::rwx,o::rwx", true},
      {"u::rwx,g::rwx,o::rwx", nullptr, false},
      {"u::rwx,g::r-x,o::rwx", "u::rwx,g::rwx,o::rwx", false},
      {"u::rwx,g::rwx,o::rwx", "u::rwx,g::rwx,o::r-x", false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Acces + std::string(" / ") + (c.Defaut ? c.Defaut : "-"));
    const QString d = testenv::NouveauDossier();
    Ecrire(d, c.Acces, ACL_TYPE_ACCESS);
    if (c.Defaut) Ecrire(d, c.Defaut, ACL_TYPE_DEFAULT);
    struct stat avant {
    }, apres{};
    ASSERT_EQ(::stat(C(d).constData(), &avant), 0);
    TGuetteurAttributs guetteur(d);
    ASSERT_EQ(DonnerAccesUtilisateursDossier(d, false), 0u);
    ASSERT_EQ(::stat(C(d).constData(), &apres), 0);
    if (c.Ouvert) {
      EXPECT_EQ(guetteur.Changements(), 0);
      EXPECT_EQ(apres.st_ctim.tv_sec, avant.st_ctim.tv_sec);
      EXPECT_EQ(apres.st_ctim.tv_nsec, avant.st_ctim.tv_nsec);
    } else {
      EXPECT_GT(guetteur.Changements(), 0);
    }
    EXPECT_EQ(Liste(d, ACL_TYPE_ACCESS), QStringLiteral("u::rwx g::rwx o::rwx"));
    EXPECT_EQ(Liste(d, ACL_TYPE_DEFAULT), QStringLiteral("u::rwx g::rwx o::rwx"));

    // Forced, the lists are written again even when they already say it.
    ASSERT_EQ(DonnerAccesUtilisateursDossier(d, true), 0u);
    EXPECT_GT(guetteur.Changements(), 0);
  }
}

TEST(AccesDossier, UnDossierAbsentRepondDeux) {
  EXPECT_EQ(
      DonnerAccesUtilisateursDossier(testenv::NouveauDossier() + QStringLiteral("/absent"), false),
      2u);
}
