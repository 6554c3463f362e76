// The rules of the access-control editor's edit, without its dialog: which boxes a DACL checks,
// and the DACL written back once boxes changed (denials first, inherited entries kept last,
// accounts left alone untouched).
#include <gtest/gtest.h>

#include <functional>

#include "platform/aclui/ModeleDroits.h"
#include "platform/crypto/ComptesWindows.h"

namespace {

// The position in this list is the right's number in Coche and Cocher: 0 is GX, 1 is GW.
const std::vector<TModeleDroits::TDroit> Droits = {{GENERIC_EXECUTE, QStringLiteral("Écouter")},
                                                   {GENERIC_WRITE, QStringLiteral("Déléguer")}};

bool Charger(TModeleDroits &m, const QString &sddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<LPCWSTR>(sddl.utf16()),
                                                            SDDL_REVISION_1, &sd, nullptr))
    return false;
  // The descriptor is freed right after loading while the tests go on querying the model, so the
  // model must not keep pointers into it.
  const bool r = m.Charger(sd, Droits);
  LocalFree(sd);
  return r;
}

// The text as the system writes it, for comparing.
QString Normal(const QString &sddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<LPCWSTR>(sddl.utf16()),
                                                            SDDL_REVISION_1, &sd, nullptr))
    return QStringLiteral("illisible : ") + sddl;
  char16_t *t = nullptr;
  // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does not
  // compile in a function that returns a QString.
  EXPECT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
      sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &t, nullptr));
  const QString r = QString::fromUtf16(t);
  LocalFree(t);
  LocalFree(sd);
  return r;
}

}  // namespace

TEST(ModeleDroits, LesCasesSuiventLesEntreesQuiVisentLObjet) {
  TModeleDroits m;
  // Accounts are numbered in the order of their entries: WD 0, BU 1, AU 2, SY 3. The third
  // argument of Coche picks the denial box, so the first entry is read as (0, 1, true).
  ASSERT_TRUE(
      Charger(m, QStringLiteral("D:(D;;GW;;;WD)(A;;GXGW;;;BU)(A;OICIIO;GX;;;AU)(A;ID;GX;;;SY)")));
  ASSERT_EQ(m.Comptes().size(), 4u);
  EXPECT_EQ(m.Comptes()[0].Nom, QStringLiteral("Tout le monde"));
  EXPECT_TRUE(m.Coche(0, 1, true));
  EXPECT_FALSE(m.Coche(0, 0, false));
  EXPECT_TRUE(m.Coche(1, 0, false) && m.Coche(1, 1, false));
  // Inherit-only and inherited entries do not check the object's boxes.
  EXPECT_FALSE(m.Coche(2, 0, false));
  EXPECT_FALSE(m.Coche(3, 0, false));
  EXPECT_FALSE(m.Modifie());
}

TEST(ModeleDroits, LaDaclReecriteApresLesChangements) {
  struct TCas {
    const char *Nom;
    const char16_t *Avant;
    std::function<void(TModeleDroits &)> Changer;
    const char16_t *Apres;
  };
  // In the first case WD is 0, SY 1 and BU 2. Cocher(2, 1, true, true) denies GW to BU: the new
  // denial goes first, the two explicit grants keep their order, and the inherited SY entry,
  // second on input, ends last.
  const TCas cas[] = {
      {"refus avant les accords, hérités à la fin", u"D:(A;;GX;;;WD)(A;ID;GA;;;SY)(A;;GX;;;BU)",
       [](TModeleDroits &m) { m.Cocher(2, 1, true, true); },
       u"D:(D;;GW;;;BU)(A;;GX;;;WD)(A;;GX;;;BU)(A;ID;GA;;;SY)"},
      {"un accord rejoint l'entrée simple du compte", u"D:(A;;GX;;;BU)(A;;GX;;;WD)",
       [](TModeleDroits &m) { m.Cocher(1, 1, false, true); }, u"D:(A;;GX;;;BU)(A;;GXGW;;;WD)"},
      {"accorder retire le refus", u"D:(D;;GX;;;BU)",
       [](TModeleDroits &m) { m.Cocher(0, 0, false, true); }, u"D:(A;;GX;;;BU)"},
      {"nouveau compte avant les hérités", u"D:P(A;ID;GA;;;SY)",
       [](TModeleDroits &m) { m.Cocher(m.AjouterCompte(QStringLiteral("BU")), 0, false, true); },
       u"D:P(A;;GX;;;BU)(A;ID;GA;;;SY)"},
      {"un compte ajouté sans droit ne change rien", u"D:(A;;GX;;;BU)",
       [](TModeleDroits &m) { m.AjouterCompte(QStringLiteral("S-1-5-21-1-2-3-4")); },
       u"D:(A;;GX;;;BU)"},
      {"la DACL nulle devient une vraie liste", u"D:NO_ACCESS_CONTROL",
       [](TModeleDroits &m) { m.Cocher(m.AjouterCompte(QStringLiteral("WD")), 0, false, true); },
       u"D:(A;;GX;;;WD)"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TModeleDroits m;
    ASSERT_TRUE(Charger(m, QString::fromUtf16(c.Avant)));
    c.Changer(m);
    // Only the result goes through Normal; each Apres must already be spelt as the system writes
    // it, GXGW for instance.
    EXPECT_EQ(Normal(m.Sddl()).toStdString(), QString::fromUtf16(c.Apres).toStdString());
  }
}

TEST(ModeleDroits, UneDaclAbimeeNeSeChargePas) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(u"D:(A;;GX;;;BU)",
                                                                   SDDL_REVISION_1, &sd, nullptr));
  auto *p = static_cast<uint8_t *>(sd);
  // The descriptor's header takes 20 bytes and the ACL's 8, so the entry starts at 28 and byte 30
  // is the low byte of its size. That size is 24 (8, plus a 16-byte SID), and 200 runs past the
  // 32-byte ACL.
  p[30] = 200;  // the entry claims more bytes than its ACL holds
  TModeleDroits m;
  EXPECT_FALSE(m.Charger(sd, Droits));
  LocalFree(sd);
}
