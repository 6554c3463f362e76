/*
 * Checks that a call made once on the broadcaster of a multiple invoker reaches both of its
 * subscribers, with arguments intact and in call order. Each subscriber appends what it receives
 * to its own text, and the test compares both texts with one expected value.
 */
#include <gtest/gtest.h>

#include "core/objets/ObjetInterfacable.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "serialisation/services/I_Interlocuteur.h"

using namespace Qt::StringLiterals;

namespace {
// Notes what it is told; refuses the notifications it is asked about.
class TAbonneEssai : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneEssai, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  TAbonneEssai() : TObjetInterfacable(true) {}
  void SurConnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &AIdentifiant) override {
    Journal += AIdentifiant.ToString() + u';';
  }
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &AMessage) override { Journal += AMessage + u';'; }
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &) override {}
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}
  // Entries follow arrival order and each ends with ';', so a lost, repeated or swapped call
  // changes the text.
  QString Journal;
};
}  // namespace

// The interlocutor tells its subscribers through a multiple invoker of this interface.
TEST(DeclarationsInterlocuteur, LesAbonnesSontDiffusesParUnInvocateurMultiple) {
  auto inv = TInvocateurMultiple<IAbonneInterlocuteur>::Creer(geiAbandonner);
  auto *un = Creer<TAbonneEssai>();
  auto *deux = Creer<TAbonneEssai>();
  // These references hold the subscribers during the test; the raw pointers stay for reading
  // Journal.
  ComPtr<IAbonneInterlocuteur> refUn(un), refDeux(deux);
  ASSERT_TRUE(inv->Abonner(refUn, false));
  ASSERT_TRUE(inv->Abonner(refDeux, false));
  ComPtr<IAbonneInterlocuteur> diffuseur;
  inv->GetDiffuseur(diffuseur);
  // The IID is just a handy GUID whose text can be recomputed below.
  diffuseur->SurAjoutIdentifiantImage(IAbonneInterlocuteur::IID);
  diffuseur->SurTrace(u"bonjour"_s);
  // The literal's leading ';' closes the identifier's entry.
  const QString attendu = IAbonneInterlocuteur::IID.ToString() + u";bonjour;"_s;
  EXPECT_EQ(un->Journal, attendu);
  EXPECT_EQ(deux->Journal, attendu);
}
