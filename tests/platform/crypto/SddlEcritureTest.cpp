// Security descriptors written back as SDDL text: the text read again gives the same descriptor,
// and the forms chosen are those Windows writes.
#include <gtest/gtest.h>

#include <cstring>

#include <QByteArray>
#include <QString>

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/SecuriteWindows.h"

namespace {

// Parses SDDL text into the raw bytes of its descriptor. A text the parser refuses gives an empty
// array, so a caller that needs a descriptor has to test isEmpty() before reading offsets in it.
QByteArray Descripteur(const QString &sddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  ULONG taille = 0;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<LPCWSTR>(sddl.utf16()),
                                                            SDDL_REVISION_1, &sd, &taille))
    return {};
  // The bytes are copied by their reported size, not up to a null, since a binary descriptor is
  // full of zero bytes. The copy must come before LocalFree.
  const QByteArray r(static_cast<const char *>(sd), static_cast<int>(taille));
  LocalFree(sd);
  return r;
}

// The default mask 0xF is owner 1, group 2, DACL 4 and SACL 8 together. A refusal is returned as
// text holding the status, so a test can compare it like any other result.
QString Texte(QByteArray sd, SECURITY_INFORMATION info = 0xF) {
  char16_t *t = nullptr;
  ULONG n = 0;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), SDDL_REVISION_1, info, &t,
                                                            &n))
    return QStringLiteral("échec %1").arg(GetLastError());
  const QString r = QString::fromUtf16(t);
  // The reported length counts the closing null: "D:" has a size of 2 and must report 3.
  EXPECT_EQ(n, static_cast<ULONG>(r.size() + 1));
  LocalFree(t);
  return r;
}

struct TCas {
  const char16_t *Entree;
  const char16_t *Attendu;
};

}  // namespace

TEST(SddlEcriture, LeTexteReluDonneLeMemeDescripteurEtLaFormeDeWindows) {
  // Rights are compared by value, not by spelling. FRFW is 0x120089 | 0x120116 = 0x12019f, which
  // has no single name and stays in hexadecimal, while NW is 0x1 and comes back as CC. An
  // authority that fits in 32 bits is written in decimal (0x00000000FFFF gives 65535), a larger
  // one in hexadecimal.
  const TCas cas[] = {
      {u"D:(A;;GX;;;BU)", u"D:(A;;GX;;;BU)"},
      {u"D:(A;;GWGX;;;BU)", u"D:(A;;GXGW;;;BU)"},
      {u"D:(A;;0x20000000;;;S-1-5-32-545)", u"D:(A;;GX;;;BU)"},
      {u"O:BAG:SYD:PAI(D;OICI;FA;;;WD)(A;OICIIOID;0x1200a9;;;S-1-5-21-1-2-3-1001)",
       u"O:BAG:SYD:PAI(D;OICI;FA;;;WD)(A;OICIIOID;0x1200a9;;;S-1-5-21-1-2-3-1001)"},
      {u"D:(A;NP;FRFW;;;AU)", u"D:(A;NP;0x12019f;;;AU)"},
      {u"D:(A;;0x0;;;S-1-0x010000000000-7)", u"D:(A;;0x0;;;S-1-0x010000000000-7)"},
      {u"D:(A;;0x1;;;S-1-0x00000000FFFF-7)", u"D:(A;;CC;;;S-1-65535-7)"},
      {u"D:NO_ACCESS_CONTROL", u"D:NO_ACCESS_CONTROL"},
      {u"D:", u"D:"},
      {u"D:ARP(A;;KA;;;SY)S:(AU;SAFA;GA;;;WD)(ML;;NW;;;HI)",
       u"D:P(A;;KA;;;SY)S:(AU;SAFA;GA;;;WD)(ML;;CC;;;HI)"},
      {u"G:S-1-22-2-1000O:S-1-22-1-1000", u"O:S-1-22-1-1000G:S-1-22-2-1000"},
  };
  for (const TCas &c : cas) {
    const QString entree = QString::fromUtf16(c.Entree);
    const QByteArray sd = Descripteur(entree);
    ASSERT_FALSE(sd.isEmpty()) << entree.toStdString();
    const QString ecrit = Texte(sd);
    EXPECT_EQ(ecrit, QString::fromUtf16(c.Attendu)) << entree.toStdString();
    // Comparing bytes shows that a changed spelling, such as the dropped AR or the owner moved
    // before the group, loses nothing the descriptor held.
    EXPECT_EQ(Descripteur(ecrit), sd) << entree.toStdString();
  }
}

TEST(SddlEcriture, SeulesLesPartiesDemandeesSontEcrites) {
  const QByteArray sd = Descripteur(QStringLiteral("O:BAG:BUD:(A;;GA;;;SY)S:(AU;FA;GA;;;WD)"));
  EXPECT_EQ(Texte(sd, DACL_SECURITY_INFORMATION), QStringLiteral("D:(A;;GA;;;SY)"));
  EXPECT_EQ(Texte(sd, OWNER_SECURITY_INFORMATION | SACL_SECURITY_INFORMATION),
            QStringLiteral("O:BAS:(AU;FA;GA;;;WD)"));
}

TEST(SddlEcriture, UnDescripteurIncoherentEstRefuseSansLectureHorsDeSesParties) {
  const QByteArray bon = Descripteur(QStringLiteral("D:(A;;GX;;;BU)"));
  // Header 20 bytes, then the ACL: revision, size at 22, count at 24, the entry from 28.
  struct TAlteration {
    int Position;
    char Valeur;
  };
  // The entry at 28 holds its kind, flags at 29, size at 30, rights from 32 and SID from 36, so 37
  // is the count of sub-authorities. Each row damages one byte of a valid descriptor.
  const TAlteration alterations[] = {
      {24, 3},     // more entries than the ACL holds
      {30, 2},     // entry size below its SID
      {28, 0x09},  // an object entry kind
      {29, 0x20},  // an entry flag Windows does not define
      {37, 0x40},  // a SID of 64 sub-authorities
  };
  for (const TAlteration &a : alterations) {
    // A fresh copy for each row keeps one alteration from hiding the next.
    QByteArray sd = bon;
    sd[a.Position] = a.Valeur;
    EXPECT_EQ(Texte(sd), QStringLiteral("échec 1338")) << a.Position;
  }
  char16_t *t = nullptr;
  QByteArray sd = bon;
  // Revision 2 is refused although the descriptor itself is valid; 4 asks for the DACL.
  EXPECT_FALSE(ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), 2, 4, &t, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
}
