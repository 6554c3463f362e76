/*
 * Follows components through ownership, naming, loading and destruction by having them write their
 * events into a string list. The order of the lines is often the result under test: it shows who
 * is freed or loaded before whom. The list is declared before the components that write to it,
 * because they keep a reference and still write from their destructors when the test ends.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/vcl/classes/Classes.h"

namespace {
// Writes what happens to it into a shared journal.
class TComposantJournal : public TComponent {
 public:
  TComposantJournal(TComponent *AOwner, QString ANom, QStringList &AJournal)
      : TComponent(AOwner), nom_(std::move(ANom)), journal_(AJournal) {}
  ~TComposantJournal() override {
    // The mark is added when csDestroying is not yet set in the destructor body, as happens for a
    // component deleted directly and not by its owner.
    journal_ << nom_ + ":libere" + (GetComponentState().Contains(csDestroying) ? "" : "(vivant?)");
  }
  TComponent *reference = nullptr;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Clearing the pointer keeps the reader from using a freed component; the identity test leaves
    // it alone when some other component is removed.
    if (Operation == TOperation::opRemove && AComponent == reference) {
      journal_ << nom_ + ":oublie";
      reference = nullptr;
    }
  }
  void Loaded() override {
    TComponent::Loaded();
    journal_ << nom_ + ":charge";
  }

 private:
  QString nom_;
  QStringList &journal_;
};

TEST(Composants, LeProprietaireLibereSesComposantsDuDernierAuPremier) {
  QStringList journal;
  auto *proprietaire = new TComposantJournal(nullptr, "P", journal);
  new TComposantJournal(proprietaire, "A", journal);
  auto *b = new TComposantJournal(proprietaire, "B", journal);
  new TComposantJournal(b, "B1", journal);
  ASSERT_EQ(proprietaire->GetComponentCount(), 2);
  EXPECT_EQ(b->GetComponentIndex(), 1);
  delete proprietaire;
  // Each destructor body writes before its owned components go; those are already marked as
  // being destroyed when their own destructor runs.
  EXPECT_EQ(journal, QStringList({"P:libere(vivant?)", "B:libere", "B1:libere", "A:libere"}));
}

TEST(Composants, UnComposantLibereQuitteSonProprietaire) {
  QStringList journal;
  TComposantJournal proprietaire(nullptr, "P", journal);
  auto *a = new TComposantJournal(&proprietaire, "A", journal);
  a->SetName("Alpha");
  EXPECT_EQ(proprietaire.FindComponent("ALPHA"), a);
  delete a;
  EXPECT_EQ(proprietaire.GetComponentCount(), 0);
  EXPECT_EQ(proprietaire.FindComponent("Alpha"), nullptr);
}

TEST(Composants, LaNotificationDeLiberationPrevientLAutreQuelQueSoitLeProprietaire) {
  QStringList journal;
  TComposantJournal p1(nullptr, "P1", journal), p2(nullptr, "P2", journal);
  auto *lecteur = new TComposantJournal(&p1, "L", journal);
  auto *cible = new TComposantJournal(&p2, "C", journal);
  lecteur->reference = cible;
  // Reader and target have different owners, so the removal has to travel along this link. It is
  // asked for on the reader, yet works when the target goes first.
  lecteur->FreeNotification(cible);
  delete cible;
  EXPECT_EQ(lecteur->reference, nullptr);
  EXPECT_TRUE(journal.contains("L:oublie"));

  // The other way round: the reader goes first and the target no longer knows it.
  auto *cible2 = new TComposantJournal(&p2, "C2", journal);
  auto *lecteur2 = new TComposantJournal(&p1, "L2", journal);
  lecteur2->reference = cible2;
  lecteur2->FreeNotification(cible2);
  delete lecteur2;
  delete cible2;  // would reach the freed reader if it still had it
  EXPECT_FALSE(journal.contains("L2:oublie"));
}

TEST(Composants, LesNomsSontUniquesChezUnProprietaireEtDesIdentifiants) {
  QStringList journal;
  TComposantJournal p(nullptr, "P", journal);
  auto *a = new TComposantJournal(&p, "A", journal);
  auto *b = new TComposantJournal(&p, "B", journal);
  a->SetName("Bouton1");
  // Names are compared without regard to case, and a refused name leaves the old one, here empty,
  // in place.
  EXPECT_THROW(b->SetName("bouton1"), EComponentError);
  EXPECT_EQ(b->GetName(), "");
  for (const char *nom : {"1a", "a b", "é"}) {
    SCOPED_TRACE(nom);
    EXPECT_THROW(b->SetName(QString::fromUtf8(nom)), EComponentError);
  }
  b->SetName("_b2");
  b->SetTag(42);
  EXPECT_EQ(b->GetTag(), 42);
  // Another owner may use the same name.
  TComposantJournal q(nullptr, "Q", journal);
  auto *c = new TComposantJournal(&q, "C", journal);
  EXPECT_NO_THROW(c->SetName("Bouton1"));
  // Moving it under the first owner would duplicate the name.
  EXPECT_THROW(p.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->GetOwner(), &q);
}

TEST(Composants, LoadedUneFoisParComposantALaFinDuChargement) {
  QStringList journal;
  TComposantJournal fiche(nullptr, "F", journal);
  // Loading begins before the children are created; the frame, made afterwards, is then found in
  // the loading state.
  fiche.CommencerChargement();
  auto *cadre = new TComposantJournal(&fiche, "Cadre", journal);
  new TComposantJournal(cadre, "Edit", journal);
  new TComposantJournal(&fiche, "Bouton", journal);
  EXPECT_TRUE(cadre->GetComponentState().Contains(csLoading));
  // Owned components are told before their owner, and siblings in order of creation, so a Loaded
  // method runs after those of the components it owns. A second call tells nobody again and the
  // journal stays at four lines.
  fiche.TerminerChargement();
  EXPECT_EQ(journal, QStringList({"Edit:charge", "Cadre:charge", "Bouton:charge", "F:charge"}));
  EXPECT_FALSE(fiche.GetComponentState().Contains(csLoading));
  fiche.TerminerChargement();
  EXPECT_EQ(journal.size(), 4);
}
}  // namespace
