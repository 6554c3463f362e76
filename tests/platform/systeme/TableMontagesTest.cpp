/*
 * Checks how a mount table text becomes a list of mounts and how a path is matched against it to
 * find its mount, its network name and whether it is remote. Most tests parse a fixed text and
 * hand the result to the lookups, so they do not depend on the machine's mounts; the last one
 * reads the process's real table. A path outside a nameable share comes back unchanged, and
 * malformed text raises an exception that names the line.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/base/Exceptions.h"
#include "platform/systeme/Lecteurs.h"
#include "platform/systeme/TableMontages.h"

namespace {

// The shapes the kernel writes: optional fields or none, a share with a blank (escaped), an NFS
// export of the server's root, a local disk mounted inside a share.
const char KTable[] =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 0:35 / /mnt/partage rw,relatime shared:20 - cifs //serveur/partage rw,vers=3.0\n"
    "41 22 0:36 / /mnt/nfs rw,relatime shared:21 master:3 - nfs4 serveur:/export/maison rw\n"
    "42 22 0:37 / /mnt/ssh rw,nosuid - fuse.sshfs moi@hote:/dossier rw\n"
    "43 40 8:2 / /mnt/partage/local rw - ext4 /dev/sdb1 rw\n"
    "44 22 0:38 / /mnt/avec\\040blanc rw - smb3 //serveur/avec\\040blanc rw\n"
    "45 22 0:39 / /mnt/racine/ rw - nfs serveur:/ rw\n"
    "46 22 0:40 /sous /mnt/9p rw - 9p hote rw\n";

}  // namespace

TEST(TableMontages, UnCheminDePartageReseauDonneSonNomReseauEtLesAutresRestentTelsQuels) {
  const auto table = AnalyserTableMontages(KTable);
  ASSERT_EQ(table.size(), 8u);
  struct Cas {
    const char *chemin;
    const char *nomReseau;
    bool distant;
  };
  // The mount is chosen by whole path components: /mnt/partagex is not inside /mnt/partage, and
  // /mnt/partage/local wins over the share around it. Dots are resolved first, so
  // /mnt/nfs/../partage/z is looked up as /mnt/partage/z. The sshfs and 9p rows are remote yet
  // keep their local name. For an export of the root, "serveur:/" and "a" join with a single
  // slash.
  const Cas cas[] = {
      {"/mnt/partage/dossier/prog", "//serveur/partage/dossier/prog", true},
      {"/mnt/partage", "//serveur/partage", true},
      {"/mnt/partage/local/prog", "/mnt/partage/local/prog", false},
      {"/mnt/partagex/prog", "/mnt/partagex/prog", false},
      {"/mnt/nfs/a/b", "serveur:/export/maison/a/b", true},
      {"/mnt/nfs/../partage/z", "//serveur/partage/z", true},
      {"/mnt/ssh/a", "/mnt/ssh/a", true},
      {"/mnt/9p/a", "/mnt/9p/a", true},
      {"/usr/bin/velmo", "/usr/bin/velmo", false},
      {"/mnt/avec blanc/f", "//serveur/avec blanc/f", true},
      {"/mnt/racine", "serveur:/", true},
      {"/mnt/racine/a", "serveur:/a", true},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.chemin);
    const QString chemin = QString::fromUtf8(c.chemin);
    EXPECT_EQ(NomReseauSelonTable(table, chemin), QString::fromUtf8(c.nomReseau));
    const TypePointMontage *m = MontageDuChemin(table, chemin);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(EstTypeFsDistant(m->TypeFs), c.distant);
  }
  // A relative path belongs to no mount: the name comes back as given and the lookup returns null,
  // which callers must test for.
  EXPECT_EQ(NomReseauSelonTable(table, QStringLiteral("relatif/x")), QStringLiteral("relatif/x"));
  EXPECT_EQ(MontageDuChemin(table, QStringLiteral("relatif/x")), nullptr);
  // The last row's fourth field: the folder inside the file system that is mounted, here not its
  // root.
  EXPECT_EQ(table[7].Racine, QStringLiteral("/sous"));
}

TEST(TableMontages, UnMontagePlusRecentSurUnDossierCacheCeQuiEtaitMonteDessous) {
  // The third mount covers /mnt/a and with it the older /mnt/a/b. Taking the longest matching
  // mount point would give //s/b/c; the later mount must win, so /b/c is appended to s:/a.
  const auto table = AnalyserTableMontages(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:2 / /mnt/a/b rw - cifs //s/b rw\n"
      "3 1 0:3 / /mnt/a rw - nfs s:/a rw\n");
  EXPECT_EQ(NomReseauSelonTable(table, QStringLiteral("/mnt/a/b/c")), QStringLiteral("s:/a/b/c"));
}

TEST(TableMontages, UnTexteMalFormeEstRefuseEnNommantSaLigne) {
  const QByteArray bonne = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
  // Each row breaks one rule. Among the escapes, \04 lacks a digit, \400 is 256 and does not fit a
  // byte, and \08x is not octal. Doubled or trailing blanks count as errors too, as does an
  // identifier too large for 32 bits.
  const char *mauvaises[] = {
      "1 2 3",
      "a 1 0:1 / / rw - ext4 x rw",
      "1 1 01 / / rw - ext4 x rw",
      "1 1 0:1 / / rw ext4 x rw sans separateur",
      "1 1 0:1 / / rw opt -",
      "1 1 0:1 / / rw - ext4",
      "1 1 0:1 / /a\\04 rw - ext4 x rw",
      "1 1 0:1 / /a\\400 rw - ext4 x rw",
      "1 1 0:1 / /a\\08x rw - ext4 x rw",
      "1 1 0:1 / relatif rw - ext4 x rw",
      "1 1 0:1 / /  rw - ext4 x rw",
      "1 1 0:1 / / rw - ext4 x rw ",
      "99999999999 1 0:1 / / rw - ext4 x rw",
  };
  for (const char *m : mauvaises) {
    SCOPED_TRACE(m);
    // Caught by hand instead of with EXPECT_THROW because the message has to be examined as well.
    try {
      AnalyserTableMontages(bonne + m + "\n");
      ADD_FAILURE() << "accepté";
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("ligne 2"))) << e.Message().toStdString();
    }
  }
  // One byte over the accepted size.
  const QByteArray enorme(TailleMaxTableMontages + 1, '\n');
  EXPECT_THROW(AnalyserTableMontages(enorme), Exception);
}

TEST(TableMontages, LaTableDuProcessusSeLitEtPorteLaRacine) {
  const auto table = LireTableMontages();
  // An absolute path needs a mount at or above it, so a real table without one for "/" would leave
  // lookups with null.
  ASSERT_NE(MontageDuChemin(table, QStringLiteral("/")), nullptr);
  EXPECT_FALSE(EstSurSystemeFichiersDistant(QString()));
  // A local file keeps its name.
  EXPECT_EQ(ExpandUNCFileName(QStringLiteral("/proc/self/status")),
            QStringLiteral("/proc/self/status"));
}
