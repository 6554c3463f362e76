/*
 * Checks the Windows functions that read security descriptors and name accounts. Each test starts
 * from a descriptor written as SDDL text, takes its access list, then an entry, then the SID
 * inside that entry, and compares the SID's text or its account name. The list, the entries and
 * the SIDs are pointers into the descriptor's memory, so the TDescripteur must outlive them.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QString>

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/ComptesWindows.h"

namespace {

// The descriptor of an SDDL, freed with the object.
struct TDescripteur {
  PSECURITY_DESCRIPTOR Sd = nullptr;
  explicit TDescripteur(const QString &sddl) {
    ULONG taille = 0;
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        reinterpret_cast<LPCWSTR>(sddl.utf16()), SDDL_REVISION_1, &Sd, &taille));
  }
  // The conversion allocates the descriptor, and LocalFree is its matching release.
  ~TDescripteur() { LocalFree(Sd); }
  // presente is needed beside the pointer because a null pointer has two meanings: no DACL at all,
  // or a DACL that is present but null.
  ACL *Dacl(bool &presente) const {
    BOOL p = 0, d = 0;
    ACL *acl = nullptr;
    EXPECT_TRUE(GetSecurityDescriptorDacl(Sd, &p, &acl, &d));
    presente = p != 0;
    return acl;
  }
};

// On failure it returns a word that no SID can be written as, so the caller's comparison fails and
// shows it. The text is copied into the QString before the system's buffer is freed.
QString TexteDuSid(PSID sid) {
  char16_t *t = nullptr;
  if (!ConvertSidToStringSidW(sid, &t)) return QStringLiteral("échec");
  const QString r = QString::fromUtf16(t);
  LocalFree(t);
  return r;
}

}  // namespace

TEST(ComptesWindows, LaDaclSeParcourtEntreeParEntree) {
  TDescripteur d(QStringLiteral("D:(A;;GX;;;BA)(D;;GR;;;S-1-5-21-10-20-30-1001)"));
  bool presente = false;
  ACL *acl = d.Dacl(presente);
  ASSERT_TRUE(presente);
  ASSERT_NE(acl, nullptr);
  ASSERT_EQ(acl->AceCount, 2);
  void *p = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &p));
  auto *ace = static_cast<ACCESS_ALLOWED_ACE *>(p);
  EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(ace->Mask, GENERIC_EXECUTE);
  // SidStart is only the first word of the SID, which runs on past the structure, so its address
  // is the address of the SID.
  EXPECT_EQ(TexteDuSid(&ace->SidStart), u"S-1-5-32-544");
  ASSERT_TRUE(GetAce(acl, 1, &p));
  // A denied entry has the same layout as an allowed one (header, mask, SID), so the same cast
  // serves and only AceType tells them apart.
  ace = static_cast<ACCESS_ALLOWED_ACE *>(p);
  EXPECT_EQ(ace->Header.AceType, ACCESS_DENIED_ACE_TYPE);
  EXPECT_EQ(ace->Mask, GENERIC_READ);
  EXPECT_EQ(TexteDuSid(&ace->SidStart), u"S-1-5-21-10-20-30-1001");
  // Indexes start at 0, so with two entries 2 is the first one out of range.
  EXPECT_FALSE(GetAce(acl, 2, &p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Windows writes an authority past 32 bits as "0x" then twelve upper-case hexadecimal digits.
TEST(ComptesWindows, UneGrandeAutoriteSEcritEnHexadecimalApres0x) {
  // The authority 0x0100000000AB needs more than 32 bits. A smaller one, such as the 5 of S-1-5,
  // is written in decimal.
  TDescripteur d(QStringLiteral("D:(A;;GX;;;S-1-0x0100000000AB-7)"));
  bool presente = false;
  ACL *acl = d.Dacl(presente);
  ASSERT_NE(acl, nullptr);
  void *p = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &p));
  EXPECT_EQ(TexteDuSid(&static_cast<ACCESS_ALLOWED_ACE *>(p)->SidStart), u"S-1-0x0100000000AB-7");
}

TEST(ComptesWindows, DaclAbsenteNulleOuVide) {
  // Three cases not to be confused: no DACL part, a DACL that is present but null, which restricts
  // nobody, and an empty one, which grants nothing to anyone.
  const struct {
    const char *Sddl;
    bool Presente;
    bool Nulle;
  } cas[] = {
      {"O:BA", false, true},
      {"D:NO_ACCESS_CONTROL", true, true},
      {"D:", true, false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Sddl);
    TDescripteur d(QString::fromLatin1(c.Sddl));
    bool presente = false;
    ACL *acl = d.Dacl(presente);
    EXPECT_EQ(presente, c.Presente);
    EXPECT_EQ(acl == nullptr, c.Nulle);
    if (acl) {
      EXPECT_EQ(acl->AceCount, 0);
    }
  }
}

TEST(ComptesWindows, LesSidsConnusPortentLesNomsDuSystemeFrancais) {
  const struct {
    const char *Sddl;
    const char16_t *Domaine;
    const char16_t *Nom;
  } cas[] = {
      {"D:(A;;GX;;;WD)", u"", u"Tout le monde"},
      {"D:(A;;GX;;;BA)", u"BUILTIN", u"Administrateurs"},
      {"D:(A;;GX;;;BU)", u"BUILTIN", u"Utilisateurs"},
      {"D:(A;;GX;;;SY)", u"AUTORITE NT", u"Système"},
      {"D:(A;;GX;;;NS)", u"AUTORITE NT", u"SERVICE RÉSEAU"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Sddl);
    TDescripteur d(QString::fromLatin1(c.Sddl));
    bool presente = false;
    void *p = nullptr;
    ASSERT_TRUE(GetAce(d.Dacl(presente), 0, &p));
    char16_t nom[100], domaine[100];
    // The sizes go in as the room in each buffer and come back, on success, as lengths without the
    // terminating zero, which is why fromUtf16 can use them below.
    DWORD n = 100, dn = 100;
    SID_NAME_USE usage{};
    ASSERT_TRUE(LookupAccountSidW(nullptr, &static_cast<ACCESS_ALLOWED_ACE *>(p)->SidStart, nom, &n,
                                  domaine, &dn, &usage));
    EXPECT_EQ(QString::fromUtf16(nom, n), QString::fromUtf16(c.Nom));
    EXPECT_EQ(QString::fromUtf16(domaine, dn), QString::fromUtf16(c.Domaine));
  }
}

TEST(ComptesWindows, UnSidInconnuNEstPasTraduitEtUnTamponCourtDonneLesTailles) {
  TDescripteur d(QStringLiteral("D:(A;;GX;;;S-1-5-21-1-2-3-1001)(A;;GX;;;BA)"));
  bool presente = false;
  ACL *acl = d.Dacl(presente);
  void *inconnu = nullptr, *ba = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &inconnu));
  ASSERT_TRUE(GetAce(acl, 1, &ba));
  char16_t nom[100], domaine[100];
  DWORD n = 100, dn = 100;
  SID_NAME_USE usage{};
  EXPECT_FALSE(LookupAccountSidW(nullptr, &static_cast<ACCESS_ALLOWED_ACE *>(inconnu)->SidStart,
                                 nom, &n, domaine, &dn, &usage));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
  // Both sizes are set again because the call before may have changed them. Only the name buffer
  // is too short, yet both required sizes are expected back.
  n = 3;
  dn = 100;
  EXPECT_FALSE(LookupAccountSidW(nullptr, &static_cast<ACCESS_ALLOWED_ACE *>(ba)->SidStart, nom, &n,
                                 domaine, &dn, &usage));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(n, 16u);  // "Administrateurs" and its terminating zero
  EXPECT_EQ(dn, 8u);  // "BUILTIN" and its terminating zero
}
