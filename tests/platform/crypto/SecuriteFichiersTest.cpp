// Folder descriptors over the Linux access control lists: the DACL read from a folder's lists,
// the entries merged into it, and the lists written back (checked with libacl itself).
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/SecuriteFichiers.h"
#include "tests/support/TestEnv.h"

namespace {

// The pointer looks into the string's own buffer, so the string must outlive the call that
// receives it and must not be changed meanwhile.
LPCWSTR W(const QString &s) {
  return reinterpret_cast<LPCWSTR>(s.utf16());
}

// The DACL of a file as SDDL text.
QString DaclFichier(const QString &chemin) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  PACL dacl = nullptr;
  // The DACL pointer received here looks inside the block returned in sd. Freeing sd releases
  // both, and dacl must not be used after that.
  const DWORD r = GetNamedSecurityInfoW(W(chemin), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &dacl, nullptr, &sd);
  // The status becomes text, so a test can compare a failure in the same way as a DACL: a missing
  // folder reads "erreur 2".
  if (r) return QStringLiteral("erreur %1").arg(r);
  EXPECT_NE(dacl, nullptr);
  char16_t *t = nullptr;
  EXPECT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
      sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &t, nullptr));
  const QString texte = QString::fromUtf16(t);
  LocalFree(t);
  LocalFree(sd);
  return texte;
}

// The Linux list as libacl writes it, entries separated by blanks.
QString ListeLinux(const QString &chemin, acl_type_t genre) {
  acl_t acl = acl_get_file(QFile::encodeName(chemin).constData(), genre);
  if (!acl) return QStringLiteral("erreur");
  // The abbreviated form shortens the tags to u, g, m and o, which is how the expected lists are
  // spelled. The text and the list are separate allocations, each given back through acl_free.
  char *t = acl_to_any_text(acl, nullptr, ' ', TEXT_ABBREVIATE);
  const QString r = QString::fromUtf8(t);
  acl_free(t);
  acl_free(acl);
  return r;
}

// The function returns void because the ASSERT macros leave with a bare return. A failure here
// ends this helper and is recorded, but the calling test goes on.
void Ecrire(const QString &chemin, const QString &texte, acl_type_t genre) {
  acl_t acl = acl_from_text(texte.toUtf8().constData());
  ASSERT_NE(acl, nullptr);
  ASSERT_EQ(acl_set_file(QFile::encodeName(chemin).constData(), genre, acl), 0);
  acl_free(acl);
}

// Merges one entry for the SID text into the folder's DACL and writes it back.
DWORD Fusionner(const QString &dossier, const QString &sidTexte, DWORD droits, ACCESS_MODE mode,
                DWORD heritage) {
  PSECURITY_DESCRIPTOR sd = nullptr, sdSid = nullptr;
  PACL dacl = nullptr, nouvelle = nullptr;
  DWORD r = GetNamedSecurityInfoW(W(dossier), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &dacl, nullptr, &sd);
  if (r) return r;
  // Writing the SID as the owner of an otherwise empty descriptor lets the SDDL parser accept both
  // aliases such as BU and full SIDs such as S-1-22-1-4321. The owner then follows the 20-byte
  // header directly, hence the offset 20 below.
  const QString o = QStringLiteral("O:") + sidTexte;
  EXPECT_TRUE(
      ConvertStringSecurityDescriptorToSecurityDescriptorW(W(o), SDDL_REVISION_1, &sdSid, nullptr));
  EXPLICIT_ACCESS_W e{droits, mode, heritage,
                      TRUSTEE_W{nullptr, NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_SID,
                                TRUSTEE_IS_WELL_KNOWN_GROUP, static_cast<uint8_t *>(sdSid) + 20}};
  // The merge reads the old DACL inside sd and the SID inside sdSid, so both blocks stay allocated
  // until the new list has been written.
  r = SetEntriesInAclW(1, &e, dacl, &nouvelle);
  if (!r)
    r = SetNamedSecurityInfoW(const_cast<char16_t *>(W(dossier)), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, nouvelle, nullptr);
  LocalFree(nouvelle);
  LocalFree(sdSid);
  LocalFree(sd);
  return r;
}

}  // namespace

TEST(SecuriteFichiers, LesListesLinuxSeLisentEnDacl) {
  const QString d = testenv::NouveauDossier();
  struct TCas {
    const char *Acces;
    const char *Defaut;  // nullptr: no default list
    const char16_t *Dacl;
  };
  // Equal rights for group and others give one BU entry; a group with rights the others lack is
  // written as CG. An entry present in both lists becomes one inheritable OICI entry. In the last
  // row the mask r-x cuts user 1234 and the group from rwx to 0x1200a9, and the differing default
  // rights r-- become a separate inherit-only FR entry.
  const TCas cas[] = {
      {"u::rwx,g::r-x,o::r-x", nullptr, u"D:(A;;FA;;;OW)(A;;0x1200a9;;;BU)"},
      {"u::rw-,g::rwx,o::---", nullptr, u"D:(A;;0x12019f;;;OW)(A;;FA;;;CG)"},
      {"u::rwx,g::rwx,o::rwx", "u::rwx,g::rwx,o::rwx", u"D:(A;OICI;FA;;;OW)(A;OICI;FA;;;BU)"},
      {"u::rwx,g::rwx,u:1234:rwx,m::r-x,o::r-x", "u::rwx,g::r--,o::r--",
       u"D:(A;OICI;FA;;;OW)(A;;0x1200a9;;;S-1-22-1-1234)(A;;0x1200a9;;;BU)"
       u"(A;OICIIO;FR;;;BU)"},
  };
  for (const TCas &c : cas) {
    // The same folder serves all the rows. Without this, a row with no default list would still
    // show the inheritable entries of the row before it.
    ASSERT_EQ(acl_delete_def_file(QFile::encodeName(d).constData()), 0);
    Ecrire(d, QString::fromLatin1(c.Acces), ACL_TYPE_ACCESS);
    if (c.Defaut) Ecrire(d, QString::fromLatin1(c.Defaut), ACL_TYPE_DEFAULT);
    EXPECT_EQ(DaclFichier(d).toStdString(), QString::fromUtf16(c.Dacl).toStdString()) << c.Acces;
  }
}

TEST(SecuriteFichiers, UneEntreeFusionneeEstEcriteDansLesDeuxListes) {
  const QString d = testenv::NouveauDossier();
  Ecrire(d, QStringLiteral("u::rwx,g::r-x,o::---"), ACL_TYPE_ACCESS);
  // BU stands for the group and the others at once: the group goes from r-x to rwx and the others
  // from nothing to rwx. The inheritance flags carry the same entry into the default list.
  ASSERT_EQ(Fusionner(d, QStringLiteral("BU"), FILE_ALL_ACCESS, SET_ACCESS,
                      SUB_CONTAINERS_AND_OBJECTS_INHERIT),
            0u);
  EXPECT_EQ(ListeLinux(d, ACL_TYPE_ACCESS), QStringLiteral("u::rwx g::rwx o::rwx"));
  // New files keep the owner's rights on the folder: no inheritable entry names the owner.
  EXPECT_EQ(ListeLinux(d, ACL_TYPE_DEFAULT), QStringLiteral("u::rwx g::rwx o::rwx"));
  EXPECT_EQ(DaclFichier(d), QStringLiteral("D:(A;OICI;FA;;;OW)(A;OICI;FA;;;BU)"));

  // A named user through its Unix SID; the mask follows the group entries.
  ASSERT_EQ(Fusionner(d, QStringLiteral("S-1-22-1-4321"), FILE_GENERIC_READ, GRANT_ACCESS, 0), 0u);
  EXPECT_EQ(ListeLinux(d, ACL_TYPE_ACCESS),
            QStringLiteral("u::rwx u:4321:r-- g::rwx m::rwx o::rwx"));

  // Revoking the users takes the group and the others out of both lists; the owner's
  // inheritable entry keeps the default list.
  ASSERT_EQ(Fusionner(d, QStringLiteral("BU"), 0, REVOKE_ACCESS, 0), 0u);
  // The mask is recomputed from what remains: r-- for user 4321 and nothing for the group give
  // r--. That user was granted without inheritance, so the default list does not name it.
  EXPECT_EQ(ListeLinux(d, ACL_TYPE_ACCESS),
            QStringLiteral("u::rwx u:4321:r-- g::--- m::r-- o::---"));
  EXPECT_EQ(ListeLinux(d, ACL_TYPE_DEFAULT), QStringLiteral("u::rwx g::--- o::---"));
}

TEST(SecuriteFichiers, LesEntreesExplicitesEtLOrdreDeLaFusion) {
  PSECURITY_DESCRIPTOR sd = nullptr, sdSid = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      u"D:(A;;FA;;;OW)(A;OICIID;FR;;;WD)(A;;GX;;;BU)", SDDL_REVISION_1, &sd, nullptr));
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(u"O:BU", SDDL_REVISION_1, &sdSid,
                                                                   nullptr));
  // This descriptor has no owner, group or SACL, so its DACL starts right after the 20-byte
  // header. The pointer belongs to sd and is read until the merge further down.
  auto *dacl = reinterpret_cast<PACL>(static_cast<uint8_t *>(sd) + 20);
  ULONG n = 0;
  EXPLICIT_ACCESS_W *liste = nullptr;
  ASSERT_EQ(GetExplicitEntriesFromAclW(dacl, &n, &liste), 0u);
  ASSERT_EQ(n, 2u);  // the inherited entry is not explicit
  // Index 1 is the BU entry, third in the text, because the inherited WD entry between the two was
  // skipped. The generic right comes back as it was written, not expanded into file rights.
  EXPECT_EQ(liste[1].grfAccessPermissions, GENERIC_EXECUTE);
  EXPECT_EQ(liste[1].grfAccessMode, GRANT_ACCESS);
  EXPECT_TRUE(EqualSid(liste[1].Trustee.ptstrName, static_cast<uint8_t *>(sdSid) + 20));
  LocalFree(liste);

  EXPLICIT_ACCESS_W refus{
      GENERIC_WRITE, DENY_ACCESS, 0,
      TRUSTEE_W{nullptr, NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_SID, TRUSTEE_IS_WELL_KNOWN_GROUP,
                static_cast<uint8_t *>(sdSid) + 20}};
  PACL nouvelle = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &refus, dacl, &nouvelle), 0u);
  // The denying entry first, the inherited one last.
  QByteArray d(20, 0);
  // A self-relative header built by hand around the new list: revision 1, control 0x8004 in
  // little-endian order (DACL present, self-relative) and DACL offset 20. The zero offsets left
  // for owner, group and SACL mean that these parts are absent.
  d[0] = 1;
  d[2] = 0x04;
  d[3] = char(0x80);
  d[16] = 20;
  d.append(reinterpret_cast<const char *>(nouvelle), nouvelle->AclSize);
  char16_t *t = nullptr;
  ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
      d.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &t, nullptr));
  EXPECT_EQ(QString::fromUtf16(t),
            QStringLiteral("D:(D;;GW;;;BU)(A;;FA;;;OW)(A;;GX;;;BU)(A;OICIID;FR;;;WD)"));
  LocalFree(t);
  LocalFree(nouvelle);
  LocalFree(sdSid);
  LocalFree(sd);
}

TEST(SecuriteFichiers, UnDossierAbsentRepondDeux) {
  // The parent folder exists and the last component is never created, so reading and writing both
  // meet a missing file, status 2.
  const QString absent = testenv::NouveauDossier() + QStringLiteral("/absent");
  EXPECT_EQ(DaclFichier(absent), QStringLiteral("erreur 2"));
  EXPECT_EQ(SetNamedSecurityInfoW(const_cast<char16_t *>(W(absent)), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
}
