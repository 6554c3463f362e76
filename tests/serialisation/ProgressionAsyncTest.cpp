/*
 * Checks which calls made on an IProgression reach the asynchronous factory behind it, and when. A
 * fake factory notes calls as strings in a journal, and a manual clock replaces real time, so the
 * rate limit can be tested to the millisecond. The first test runs a table of scripts and compares
 * whole journals, so order counts and a relay too many fails just as a missing one does. The
 * second looks at creation alone.
 */
#include "serialisation/services/ProgressionAsync.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Horloge.h"

using namespace Qt::StringLiterals;

namespace {
// Notes every relayed call; answers interruption only with local support.
class TFabriqueEssai : public TObjetInterfacable, public IFabriqueProgressionAsync {
  INTERFACES_OBJET(TFabriqueEssai, TObjetInterfacable, IFabriqueProgressionAsync);

 public:
  TFabriqueEssai() : TObjetInterfacable(true) {}
  void Instancier(const TGUID &, TQvPatienceOptions AOptions, const QString &ATitre) override {
    // Folds the interruption option into 1 or 0, so one entry shows both the options as they
    // arrived and the title.
    Noter(u"Instancier %1 %2"_s.arg(AOptions.Contains(QvPOAvecInterruption) ? 1 : 0).arg(ATitre));
  }
  void Liberer(const TGUID &) override { Noter(u"Liberer"_s); }
  void Afficher(const TGUID &) override { Noter(u"Afficher"_s); }
  void Masquer(const TGUID &) override { Noter(u"Masquer"_s); }
  void SetChangeTitre(const TGUID &, const QString &ATitre) override {
    Noter(u"Titre "_s + ATitre);
  }
  void SetTexteInfo(const TGUID &, const QString &ATexte) override { Noter(u"Info "_s + ATexte); }
  void SetValeur(const TGUID &, int32_t AValeur) override { Noter(u"Valeur %1"_s.arg(AValeur)); }
  void SetValeurMin(const TGUID &, int32_t AValeur) override { Noter(u"Min %1"_s.arg(AValeur)); }
  void SetValeurMax(const TGUID &, int32_t AValeur) override { Noter(u"Max %1"_s.arg(AValeur)); }
  void SetOptions(const TGUID &, TQvPatienceOptions) override { Noter(u"Options"_s); }
  QStringList journal;

 protected:
  void Noter(const QString &s) { journal.append(s); }
};

class TFabriqueLocaleEssai : public TFabriqueEssai, public IFabriqueProgressionAsyncLocale {
  INTERFACES_OBJET(TFabriqueLocaleEssai, TFabriqueEssai, IFabriqueProgressionAsyncLocale);

 public:
  bool Interruption(const TGUID &) override {
    Noter(u"Interruption"_s);
    // Constant, so an EstInterrompu that returns false cannot have taken its answer from here.
    return true;
  }
  void NettoyerInterruption(const TGUID &) override { Noter(u"Nettoyer"_s); }
  // Gives a width of 3 - 1 = 2, and leaves no entry in the journal, unlike the other calls.
  void GetScreenRect(const TGUID &, TRect &ARect) override { ARect = TRect(1, 2, 3, 4); }
};
}  // namespace

TEST(ProgressionAsync, LesChangementsSontRelayesAuRythmeDeLHorloge) {
  struct Cas {
    const char *nom;
    bool locale;
    TQvPatienceOptions options;
    std::function<void(IProgression *, THorlogeManuelle &)> derouler;
    // What is expected between creation and release; the loop strips the first entry and appends
    // the last.
    QStringList journal;
  };
  const Cas cas[] = {
      {"30, 31, 32 en moins de 250 ms: 30 seul; 100 tout de suite",
       false,
       {},
       [](IProgression *p, THorlogeManuelle &h) {
         // 30 goes out at 0 ms; 31 and 32, at 100 and 200 ms, fall inside the 250 ms and are
         // dropped. 100 is the maximum, so it goes at once and restarts the delay: 50 comes 249 ms
         // later and is held, 60 comes at 250 and passes.
         p->SetValeur(30);
         h.Avancer(100);
         p->SetValeur(31);
         h.Avancer(100);
         p->SetValeur(32);
         p->SetValeur(100);
         h.Avancer(249);
         p->SetValeur(50);
         h.Avancer(1);
         p->SetValeur(60);
         EXPECT_EQ(p->GetValeur(), 60);
       },
       {u"Valeur 30"_s, u"Valeur 100"_s, u"Valeur 60"_s}},
      {"les bornes ramènent la valeur et partent aussitôt; la même valeur ne repart pas",
       false,
       {},
       [](IProgression *p, THorlogeManuelle &) {
         // -5 is raised to 0 and relayed; the 0 that follows changes nothing. 70 is lowered to the
         // new maximum, 50, and leaves although the clock has not moved.
         p->SetValeur(-5);
         p->SetValeur(0);
         p->SetMax(50);
         p->SetMax(50);
         p->SetValeur(70);
         EXPECT_EQ(p->GetValeur(), 50);
       },
       {u"Valeur 0"_s, u"Max 50"_s, u"Valeur 50"_s}},
      {"infinie: ni bornes ni ramenée",
       false,
       {QvPOInfinie},
       [](IProgression *p, THorlogeManuelle &) {
         // Without bounds SetMin has no effect, and 500 passes although it exceeds the usual
         // maximum of 100.
         p->SetMin(10);
         p->SetValeur(500);
         EXPECT_EQ(p->GetMin(), 0);
         EXPECT_EQ(p->GetMax(), 0x7FFFFFFF);
       },
       {u"Valeur 500"_s}},
      {"décroissant: le pas descend",
       false,
       {QvPODecroissant},
       [](IProgression *p, THorlogeManuelle &h) {
         p->SetValeur(80);
         // Without this wait the second value would fall inside the delay; the step then gives 80
         // - 30 = 50.
         h.Avancer(250);
         p->Avancer(30);
       },
       {u"Valeur 80"_s, u"Valeur 50"_s}},
      {"sans prise en charge locale: pas d'interruption",
       false,
       {QvPOAvecInterruption},
       [](IProgression *p, THorlogeManuelle &) {
         // The option is dropped at creation, and asking for it again must not produce an
         // "Options" entry either.
         EXPECT_FALSE(p->GetOptions().Contains(QvPOAvecInterruption));
         p->Afficher();
         EXPECT_FALSE(p->EstInterrompu());
         p->SetOptions({QvPOAvecInterruption});
         EXPECT_EQ(p->GetRectangleEcran().Width(), 0);
       },
       {u"Afficher"_s}},
      {"avec prise en charge locale: interruption demandée seulement affichée",
       true,
       {QvPOAvecInterruption},
       [](IProgression *p, THorlogeManuelle &) {
         // Not shown yet, so the factory is not even asked: the journal has a single
         // "Interruption", from the call after Afficher. Repeated Afficher and Masquer are relayed
         // once.
         EXPECT_FALSE(p->EstInterrompu());
         p->Afficher();
         p->Afficher();
         EXPECT_TRUE(p->EstInterrompu());
         p->ReinitialiserInterruption();
         EXPECT_EQ(p->GetRectangleEcran().Width(), 2);
         p->Masquer();
         p->Masquer();
         p->SetTitre(u"T"_s);
         p->SetTexteInfo(u"I"_s);
       },
       {u"Afficher"_s, u"Interruption"_s, u"Nettoyer"_s, u"Masquer"_s, u"Titre T"_s, u"Info I"_s}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    THorlogeManuelle horloge;
    // Declared after the clock, so it is destroyed before the clock it refers to.
    TRemplacementHorloge remplacement(horloge);
    // The cast gives both branches one pointer type. The raw pointer serves to read the journal
    // while async keeps the object alive.
    TFabriqueEssai *fabrique = c.locale
                                   ? static_cast<TFabriqueEssai *>(Creer<TFabriqueLocaleEssai>())
                                   : Creer<TFabriqueEssai>();
    ComPtr<IFabriqueProgressionAsync> async(fabrique);
    ComPtr<IFabriqueProgression> fabriqueProgression;
    CreerFabriqueProgression(async, fabriqueProgression);
    ComPtr<IProgression> progression;
    fabriqueProgression->CreerProgression(c.options, u"titre"_s, progression);
    fabrique->journal.removeFirst();  // Instancier, checked below
    c.derouler(progression.get(), horloge);
    // Releasing the progression is what produces "Liberer", so it must come before the comparison.
    progression = nullptr;
    QStringList attendu = c.journal;
    attendu.append(u"Liberer"_s);
    EXPECT_EQ(fabrique->journal, attendu);
  }
}

TEST(ProgressionAsync, LaCreationDitLesOptionsEtLeTitre) {
  auto *fabrique = Creer<TFabriqueLocaleEssai>();
  ComPtr<IFabriqueProgressionAsync> async(static_cast<TFabriqueEssai *>(fabrique));
  ComPtr<IFabriqueProgression> f;
  CreerFabriqueProgression(async, f);
  ComPtr<IProgression> p;
  f->CreerProgression({QvPOAvecInterruption}, u"Copie"_s, p);
  // A single entry: creating a progression neither shows it nor sends a value or bounds.
  EXPECT_EQ(fabrique->journal, QStringList{u"Instancier 1 Copie"_s});
  EXPECT_EQ(p->GetMax(), 100);
  ComPtr<IFabriqueProgressionAsync> relue;
  f->GetFabriqueAsync(relue);
  EXPECT_EQ(relue.get(), async.get());
}
