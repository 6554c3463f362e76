#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/Hexa.h"
#include "security/chiffrement/I_DroitsWindows.h"

namespace {

QString OctetsDroits(const ComPtr<IDroitsWindows> &d) {
  return OctetsEnHexa(d->GetDescripteurSecurite(), static_cast<int>(d->GetTailleDescripteur()),
                      true);
}

TEST(DroitsWindows, SansControleDAcces) {
  for (bool heriter : {false, true}) {
    ComPtr<IDroitsWindows> d = CreerDroitsWindows(u"D:NO_ACCESS_CONTROL"_qs, heriter);
    EXPECT_EQ(d->GetTailleDescripteur(), 20u);
    EXPECT_EQ(d->GetAttributsSecurite()->lpSecurityDescriptor, d->GetDescripteurSecurite());
    EXPECT_EQ(d->GetAttributsSecurite()->bInheritHandle != 0, heriter);
    EXPECT_TRUE(IsValidSecurityDescriptor(d->GetDescripteurSecurite()));
    // DACL present, no DACL behind it: everyone.
    EXPECT_TRUE(ControleDescripteurSecurite(d->GetDescripteurSecurite()) & SE_DACL_PRESENT);
    EXPECT_EQ(OctetsDroits(d).mid(32, 8), u"00000000");
    EXPECT_EQ(ModePosixDescripteurSecurite(d->GetDescripteurSecurite()), 0777u);
  }
}

TEST(DroitsWindows, DispositionBinaireDesDescripteurs) {
  // The self-relative layout of Windows: header, then owner, group and DACL.
  EXPECT_EQ(OctetsDroits(CreerDroitsWindows(u"D:(A;;GA;;;WD)"_qs, false)),
            u"01000480"
            u"00000000"
            u"00000000"
            u"00000000"
            u"14000000"                    // header, DACL at 20
            u"02001C0001000000"            // ACL: 28 bytes, 1 entry
            u"0000140000000010"            // allow, 20 bytes, GENERIC_ALL
            u"010100000000000100000000");  // S-1-1-0
  EXPECT_EQ(CreerDroitsWindows(u"O:BAG:SYD:(A;;GA;;;WD)"_qs, false)->GetTailleDescripteur(),
            20u + 16 + 12 + 28);
  EXPECT_EQ(CreerDroitsWindows(u"O:S-1-5-21-1004336348-1177238915-682003330-512"_qs, false)
                ->GetTailleDescripteur(),
            20u + 28);
}

TEST(DroitsWindows, SensSurLinux) {
  struct Cas {
    const char16_t *sddl;
    unsigned mode;
  };
  const Cas cas[] = {
      {u"D:(A;;GA;;;WD)", 0777},
      {u"D:(A;;GRGW;;;OW)", 0600},
      {u"D:(D;;GW;;;WD)(A;;GA;;;WD)", 0555},  // a denial earlier in the list wins
      {u"D:(A;;GA;;;WD)(D;;GW;;;WD)", 0777},  // a later one does not
      {u"D:(A;;GA;;;SY)(A;;GA;;;BA)", 0},     // root only
      {u"O:BAG:SYD:P(A;;FA;;;OW)(A;;FR;;;AU)", 0744},
      {u"D:", 0},                    // empty DACL: nobody
      {u"D:(A;OICIIO;GA;;;WD)", 0},  // inherit-only entries do not apply
      {u"S:(ML;;NW;;;LW)", 0777},    // no DACL at all
      {u"D:(A;;0x1;;;BU)", 0444},
  };
  for (const Cas &c : cas) {
    ComPtr<IDroitsWindows> d = CreerDroitsWindows(QString::fromUtf16(c.sddl), false);
    EXPECT_EQ(ModePosixDescripteurSecurite(d->GetDescripteurSecurite()), c.mode)
        << QString::fromUtf16(c.sddl).toStdString();
  }
}

TEST(DroitsWindows, SddlInvalideRefusee) {
  const char16_t *cas[] = {
      u"D:(A;;GA;;;WD",     // unclosed entry
      u"D:(A;;GA;;;WD))",   // closing too many
      u"D:(X;;GA;;;WD)",    // unknown entry type
      u"D:(A;;ZZ;;;WD)",    // unknown right
      u"D:(A;;GA;;;XX)",    // unknown account
      u"D:(A;;GA;;;S-1-)",  // truncated SID
      u"D:(A;;GA;;)",       // missing field
      u"D:(ML;;NW;;;LW)",   // a label is not an access entry
      u"D:(A;;GA;;;WD)D:(A;;GA;;;WD)",
      u"Q:(A;;GA;;;WD)",
      u"n'importe quoi",
  };
  for (const char16_t *sddl : cas) {
    try {
      CreerDroitsWindows(QString::fromUtf16(sddl), false);
      ADD_FAILURE() << QString::fromUtf16(sddl).toStdString();
    } catch (const EOSError &e) {
      EXPECT_EQ(e.ErrorCode(), 87u);
      EXPECT_EQ(
          e.Message(),
          u"Le descripteur de sécurité n'a pas pu être créé [0x00000057] : Paramètre incorrect.");
    }
  }
}

}  // namespace
