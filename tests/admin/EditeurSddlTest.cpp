// The SDDL editor through the access-control editor's dialog, driven like a user would: the
// rights of a URL reservation checked and unchecked, accounts added, OK and Cancel; and the
// editor's own conversions between text and descriptor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "admin/securite/EditeurSddl.h"
#include "admin/securite/Libelles.h"
#include "platform/base/Exceptions.h"
#include "platform/crypto/ComptesWindows.h"
#include "tests/admin/OutilsDialogues.h"

namespace {

// The two rights of a URL reservation.
const TypeDroitsEditablesSddl DroitsReservation = {
    {nullptr, GENERIC_EXECUTE, u"Écouter", SI_ACCESS_GENERAL},
    {nullptr, GENERIC_WRITE, u"Déléguer", SI_ACCESS_GENERAL},
};

// Selects the account whose rights the check boxes then show and change. Exactly one match is
// required: with none there is nothing to select, and with two the test could edit the wrong
// entry.
void ChoisirCompte(QDialog &d, const QString &ANom) {
  auto *comptes = outils::Enfant<QListWidget>(d, QStringLiteral("Comptes"));
  const auto trouves = comptes->findItems(ANom, Qt::MatchExactly);
  ASSERT_EQ(trouves.size(), 1) << ANom.toStdString();
  comptes->setCurrentItem(trouves.first());
}

// A click toggles the box, so the effect depends on its state: it grants a right that was absent
// and withdraws one that was present. The name joins the column and the label of the right, as in
// "Refuser:Écouter".
void Cliquer(QDialog &d, const QString &ACase) {
  outils::Enfant<QCheckBox>(d, ACase)->click();
}

// Looks the button up by its standard role, so its translated text does not matter.
void Fermer(QDialog &d, QDialogButtonBox::StandardButton ABouton) {
  d.findChild<QDialogButtonBox *>()->button(ABouton)->click();
}

class EditeurSddl : public ::testing::Test {
 protected:
  // The fixture owns the editor through a raw pointer and must release it with Free; each test
  // gets a new one.
  ~EditeurSddl() override { editeur->Free(); }
  TEditeurSddl *editeur = Creer<TEditeurSddl>();
};

}  // namespace

// Each case opens the editor on Avant, plays Geste, presses OK and expects Apres, compared as
// exact text. Editer must answer true, since each gesture really changes the rights.
TEST_F(EditeurSddl, UneModificationValideeParOKRevientEnTexte) {
  struct TCas {
    const char *Nom;
    const char16_t *Avant;
    std::function<void(QDialog &)> Geste;
    const char16_t *Apres;
  };
  const TCas cas[] = {
      {"deleguer", u"D:(A;;GX;;;BU)",
       [](QDialog &d) {
         ChoisirCompte(d, QStringLiteral("Utilisateurs"));
         // The new right joins the entry the account already has: GX becomes GXGW instead of a
         // second entry.
         Cliquer(d, QStringLiteral("Autoriser:Déléguer"));
       },
       u"D:(A;;GXGW;;;BU)"},
      {"refuser", u"D:(A;;GX;;;BU)",
       [](QDialog &d) {
         ChoisirCompte(d, QStringLiteral("Utilisateurs"));
         // Refusing a right also withdraws its grant. GX was the only one allowed, so no A entry
         // is left for the account, just the D one.
         Cliquer(d, QStringLiteral("Refuser:Écouter"));
       },
       u"D:(D;;GX;;;BU)"},
      {"ajouter", u"D:(A;;GX;;;BU)",
       [](QDialog &d) {
         auto *ajouter = outils::Enfant<QToolButton>(d, QStringLiteral("Ajouter"));
         for (QAction *a : ajouter->menu()->actions())
           if (a->text() == QStringLiteral("Tout le monde")) a->trigger();
         // The added account must become the current one by itself, because the next click applies
         // to the selected account.
         EXPECT_EQ(d.findChild<QListWidget *>()->currentItem()->text(),
                   QStringLiteral("Tout le monde"));
         Cliquer(d, QStringLiteral("Autoriser:Écouter"));
       },
       u"D:(A;;GX;;;BU)(A;;GX;;;WD)"},
      // The rights the editor does not offer stay with their account.
      {"autres", u"D:(A;OICI;GA;;;SY)(A;;0x20000001;;;S-1-5-21-7-8-9-1001)",
       [](QDialog &d) {
         // 0x20000001 is GENERIC_EXECUTE (0x20000000) plus bit 0x1. Unchecking Écouter clears the
         // first and leaves 0x1, which SDDL writes as CC. The SY entry, not selected, keeps its
         // inheritance flags.
         ChoisirCompte(d, QStringLiteral("S-1-5-21-7-8-9-1001"));
         Cliquer(d, QStringLiteral("Autoriser:Écouter"));
       },
       u"D:(A;OICI;GA;;;SY)(A;;CC;;;S-1-5-21-7-8-9-1001)"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    outils::PendantDialogue(QStringLiteral("DialogueDroits"), [&c](QDialog &d) {
      c.Geste(d);
      if (QString::fromLatin1(c.Nom) == QStringLiteral("deleguer"))
        outils::Capturer(d, QStringLiteral("editeur-droits"));
      Fermer(d, QDialogButtonBox::Ok);
    });
    // sddl goes in as the text to edit and comes back as the result.
    QString sddl = QString::fromUtf16(c.Avant);
    EXPECT_TRUE(
        editeur->Editer(nullptr, QStringLiteral("http://+:80/essai/"), DroitsReservation, sddl));
    EXPECT_EQ(sddl.toStdString(), QString::fromUtf16(c.Apres).toStdString());
  }
}

TEST_F(EditeurSddl, FermerSansChangementLaisseLeTexteEtRepondFaux) {
  // Cancel after a change, OK without one, OK after a change undone: nothing to hand back.
  const std::function<void(QDialog &)> gestes[] = {
      [](QDialog &d) {
        // No account is chosen first: these gestures count on the single entry being selected when
        // the dialog opens.
        Cliquer(d, QStringLiteral("Autoriser:Déléguer"));
        Fermer(d, QDialogButtonBox::Cancel);
      },
      [](QDialog &d) { Fermer(d, QDialogButtonBox::Ok); },
      [](QDialog &d) {
        // The second click undoes the first, so OK finds the rights as they were at opening.
        Cliquer(d, QStringLiteral("Autoriser:Écouter"));
        Cliquer(d, QStringLiteral("Autoriser:Écouter"));
        Fermer(d, QDialogButtonBox::Ok);
      },
  };
  for (const auto &geste : gestes) {
    outils::PendantDialogue(QStringLiteral("DialogueDroits"), geste);
    // Written in a form the editor would not write itself: any rewrite would show.
    QString sddl = QStringLiteral("D:(A;;0x20000000;;;S-1-5-32-545)");
    // A rewrite would give D:(A;;GX;;;BU), since 0x20000000 is GX and S-1-5-32-545 is BU. The same
    // rights would then come back as different text, which the next check catches.
    EXPECT_FALSE(editeur->Editer(nullptr, QStringLiteral("http://+:80/"), DroitsReservation, sddl));
    EXPECT_EQ(sddl, QStringLiteral("D:(A;;0x20000000;;;S-1-5-32-545)"));
  }
}

// The text lacks its closing parenthesis. No dialog steps are registered, as the error has to come
// before any dialog opens.
TEST_F(EditeurSddl, UnTexteIllisibleLeveLErreurInterneDeLEditeur) {
  QString sddl = QStringLiteral("D:(A;;GX;;;BU");
  try {
    (void)editeur->Editer(nullptr, QStringLiteral("x"), DroitsReservation, sddl);
    ADD_FAILURE() << "aucune exception";
  } catch (const Exception &e) {
    // Only the prefix is compared, with 0x57, the Windows code for an invalid parameter; the
    // wording after it is left free.
    EXPECT_TRUE(
        e.Message().startsWith(QStringLiteral("Erreur interne (EditSecurity, 0x00000057) : ")))
        << e.Message().toStdString();
  }
  // A failed call must leave the caller's text as it was.
  EXPECT_EQ(sddl, QStringLiteral("D:(A;;GX;;;BU"));
}

TEST_F(EditeurSddl, LesOperationsDeLInterfaceAllerEtRetourEnRevisionUn) {
  // The text the editor gives for a descriptor reads back as the same descriptor.
  struct TCas {
    const char16_t *Sddl;
    SECURITY_INFORMATION Info;
    const char16_t *Attendu;
  };
  // The rows cover what the rewriting changes and keeps: CIIONP comes back as CINPIO, S-1-5-32-544
  // as BA, while a mask or SID without a short name stays as it is. In the third row the owner
  // disappears because Info asks for the DACL alone.
  const TCas cas[] = {
      {u"D:(A;;GX;;;BU)", DACL_SECURITY_INFORMATION, u"D:(A;;GX;;;BU)"},
      {u"O:SYG:BAD:AI(A;OICIID;FA;;;S-1-5-21-11-22-33-500)(D;CIIONP;GW;;;WD)",
       OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
       u"O:SYG:BAD:AI(A;OICIID;FA;;;S-1-5-21-11-22-33-500)(D;CINPIO;GW;;;WD)"},
      {u"O:SYD:(A;;GA;;;S-1-5-32-544)", DACL_SECURITY_INFORMATION, u"D:(A;;GA;;;BA)"},
      {u"D:P(A;;0x1200a9;;;AU)(A;;GR;;;S-1-22-1-1000)", DACL_SECURITY_INFORMATION,
       u"D:P(A;;0x1200a9;;;AU)(A;;GR;;;S-1-22-1-1000)"},
  };
  for (const TCas &c : cas) {
    editeur->SetSddl(QString::fromUtf16(c.Sddl));
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The descriptor is allocated for the caller, who frees it with LocalFree, and only after
    // SetSecurity has read it.
    ASSERT_EQ(editeur->GetSecurity(c.Info, &sd, 0), S_OK);
    ASSERT_EQ(editeur->SetSecurity(c.Info, sd), S_OK);
    LocalFree(sd);
    EXPECT_EQ(editeur->GetSddl().toStdString(), QString::fromUtf16(c.Attendu).toStdString());
  }
  SI_ACCESS *acces = nullptr;
  // Starting at 9, a value neither check expects, proves that the call wrote both counts.
  ULONG n = 9, defaut = 9;
  QString sddl = QStringLiteral("D:");
  // Opened just to be cancelled: Editer is what gives the editor its rights and object name, which
  // the calls below must still return once the dialog is closed.
  outils::PendantDialogue(QStringLiteral("DialogueDroits"),
                          [](QDialog &d) { Fermer(d, QDialogButtonBox::Cancel); });
  (void)editeur->Editer(nullptr, QStringLiteral("x"), DroitsReservation, sddl);
  ASSERT_EQ(editeur->GetAccessRights(nullptr, 0, &acces, &n, &defaut), S_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(defaut, 0u);
  // The rights keep the order of DroitsReservation, so index 1 is Déléguer.
  EXPECT_EQ(acces[1].mask, GENERIC_WRITE);
  SI_OBJECT_INFO info;
  // A nonzero start shows that GetObjectInformation really clears the flags.
  info.dwFlags = 77;
  ASSERT_EQ(editeur->GetObjectInformation(&info), S_OK);
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(QString::fromUtf16(info.pszObjectName), QStringLiteral("x"));
}

TEST(Libelles, UnLibelleSeTermineParUnBlancEtDeuxPoints) {
  // The label is passed bare, so both the blank that French puts before a colon and the colon come
  // from the function.
  EXPECT_EQ(LibelleAvecDeuxPoints(QStringLiteral("Serveurs en accès direct")),
            QStringLiteral("Serveurs en accès direct :"));
}
