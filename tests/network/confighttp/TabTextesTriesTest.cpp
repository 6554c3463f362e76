/*
 * Checks that a list whose texts wait unplaced reads exactly like one where each text was inserted
 * at once, in the order of the user's locale. InsereesAussitot builds the expected list, and
 * TLocaleDeTest changes the locale for a scope, since the order depends on it. The middle tests
 * cover copies, searches that must place nothing, and readings from several threads. The last one
 * installs TCompteurComparaisons before starting the configuration thread, to show that the
 * starting values cost no comparison until somebody reads them.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/donnees/XMLUtils.h"
#include "core/texte/ComparaisonLocale.h"
#include "network/confighttp/TabTextesTries.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "tests/network/confighttp/BancConfigHttp.h"

using namespace bancconfig;

namespace {

// The last test also expects these from a freshly started configuration, so they have to follow
// its starting values. They are in order of addition, not in sorted order.
const QStringList ExceptionsParDefaut = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                         QStringLiteral("<local>")};

// The list the texts make added at once, one after the other.
QStringList InsereesAussitot(const QStringList &ATextes, QStringList ADepart = {}) {
  // ADepart is a copy, so the caller's list stays as it was, and a call can be nested to continue
  // from a list already placed.
  for (const QString &t : ATextes) InsererDansTabExceptions(t, ADepart);
  return ADepart;
}

// Counts the comparisons, every thread's, and answers them as the platform does.
class TCompteurComparaisons final : public TObjetInterfacable, public IIntercepteurCompareString {
  INTERFACES_OBJET(TCompteurComparaisons, TObjetInterfacable, IIntercepteurCompareString);

 public:
  TCompteurComparaisons() : TObjetInterfacable(true) {}
  // Atomic because the configuration thread can compare while the test thread reads the count.
  std::atomic<int> Appels{0};
  int CompareStringLcid(LCID ALocale, DWORD AOptions, const char16_t *A, int ALongueurA,
                        const char16_t *B, int ALongueurB) override {
    ++Appels;
    // Any identifier other than the invariant one is answered with the user's locale; an empty
    // name stands for the invariant one.
    const QString locale = ALocale == LOCALE_INVARIANT ? QString() : LocaleUtilisateur();
    return CompareStringNatif(locale, AOptions, A, ALongueurA, B, ALongueurB);
  }
  int CompareStringLocale(const char16_t *ALocale, DWORD AOptions, const char16_t *A,
                          int ALongueurA, const char16_t *B, int ALongueurB) override {
    ++Appels;
    // A null name means the user's locale, while an empty one stays empty and so gives the
    // invariant comparison, as in the other method.
    const QString locale = ALocale ? QString::fromUtf16(ALocale) : LocaleUtilisateur();
    return CompareStringNatif(locale, AOptions, A, ALongueurA, B, ALongueurB);
  }
};

// The user's locale for comparisons set for a scope, the previous one back after it.
struct TLocaleDeTest {
  // The previous locale is read in the initialiser, before the body replaces it. Nested scopes
  // must end in reverse order for the right one to come back.
  explicit TLocaleDeTest(const char *ALocale) : Precedente(LocaleUtilisateur()) {
    DefinirLocaleUtilisateur(QString::fromLatin1(ALocale));
  }
  ~TLocaleDeTest() { DefinirLocaleUtilisateur(Precedente); }
  QString Precedente;
};

TEST(TabTextesTries, LesTextesEnAttenteSontPlacesCommeSiAjoutesAussitotDansChaqueLocale) {
  // Their order is the locale's: en_US_POSIX puts the address first, the others "<local>".
  {
    QStringList enPosix, enFrancais;
    {
      const TLocaleDeTest l("en_US_POSIX");
      enPosix = InsereesAussitot(ExceptionsParDefaut);
    }
    {
      const TLocaleDeTest l("fr_FR");
      enFrancais = InsereesAussitot(ExceptionsParDefaut);
    }
    // If the two locales gave the same order, the comparisons below would prove little, so the
    // difference is established first.
    ASSERT_EQ(enPosix.first(), u"127.0.0.1");
    ASSERT_EQ(enFrancais.first(), u"<local>");
  }
  // Several of these move the texts of the second case: Turkish separates "i" from "ı", Danish
  // sorts "aa" like "å", Lithuanian keeps "y" near "i".
  const char *locales[] = {"fr_FR", "en_US_POSIX", "C",
                           "tr_TR", "lt_LT",       "da_DK",
                           "th_TH", "ja_JP",       "de_DE@collation=phonebook"};
  struct Cas {
    const char *Nom;
    QStringList DejaPlaces;  // added at once before
    QStringList Textes;
  } cas[] = {
      {"les exceptions connues d'un départ", {}, ExceptionsParDefaut},
      {"casse, accents, blancs et doublons",
       {},
       {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral(" a "), QStringLiteral("ä"),
        QStringLiteral("aa"), QStringLiteral(""), QStringLiteral("  "), QStringLiteral("B"),
        QStringLiteral("z"), QStringLiteral("å"), QStringLiteral("y"), QStringLiteral("i"),
        QStringLiteral("ı"), QStringLiteral("ch"), QStringLiteral("h")}},
      {"ajoutés derrière une liste déjà placée",
       {QStringLiteral("localhost"), QStringLiteral("Zeta"), QStringLiteral("*.local")},
       {QStringLiteral("LOCALHOST"), QStringLiteral("<local>"), QStringLiteral("zeta "),
        QStringLiteral("10.*"), QStringLiteral("ærø")}},
  };
  for (const char *locale : locales) {
    const TLocaleDeTest l(locale);
    for (const Cas &c : cas) {
      SCOPED_TRACE(std::string(locale) + " / " + c.Nom);
      const QStringList attendue = InsereesAussitot(c.Textes, InsereesAussitot(c.DejaPlaces));
      TTabTextesTries liste;
      liste.AModifier() = InsereesAussitot(c.DejaPlaces);
      // The answer only tells whether the text is blank once trimmed: "" and "  " give false, but
      // "LOCALHOST" gives true even behind "localhost", since nothing has been compared yet.
      for (const QString &t : c.Textes)
        EXPECT_EQ(liste.AjouterSansComparer(t), !t.trimmed().isEmpty());
      EXPECT_TRUE(liste.TextesEnAttente());
      // A copy made while they wait sees the same list, whichever is read first.
      const TTabTextesTries copie = liste;
      EXPECT_EQ(copie.Textes(), attendue);
      EXPECT_EQ(liste.Textes(), attendue);
      EXPECT_EQ(liste.size(), attendue.size());
      EXPECT_EQ(QStringList(liste.begin(), liste.end()), attendue);
    }
  }
}

TEST(TabTextesTries, UneCopieGardeSaListeQuandLOriginalChange) {
  TTabTextesTries original;
  for (const QString &t : ExceptionsParDefaut) original.AjouterSansComparer(t);
  const TTabTextesTries copie = original;
  original.AjouterSansComparer(QStringLiteral("intranet"));
  const TTabTextesTries copie2 = original;
  // An index has a meaning only in the placed list, so AModifier first places what waits. Three
  // exceptions and "intranet" make four, and the removal leaves the 3 expected below with nothing
  // waiting.
  original.AModifier().removeAt(0);
  // The copies are read only now, after the original has placed its texts and lost one, so a state
  // shared with it would show here.
  EXPECT_EQ(copie.Textes(), InsereesAussitot(ExceptionsParDefaut));
  EXPECT_EQ(copie2.Textes(),
            InsereesAussitot(ExceptionsParDefaut + QStringList{QStringLiteral("intranet")}));
  EXPECT_EQ(original.size(), 3);
  EXPECT_FALSE(original.TextesEnAttente());
}

TEST(TabTextesTries, ChercherUnTexteNePlaceRien) {
  TTabTextesTries liste;
  // Two texts are placed and two will wait, so the searches have to look in both parts.
  liste.AModifier() = InsereesAussitot({QStringLiteral("a/b"), QStringLiteral("deja")});
  liste.AjouterSansComparer(QStringLiteral("c/d"));
  liste.AjouterSansComparer(QStringLiteral("attente"));
  const auto egal = [](const char *ATexte) {
    return [ATexte](const QString &t) { return t == QLatin1String(ATexte); };
  };
  EXPECT_TRUE(liste.UnTexte(egal("deja")));
  EXPECT_TRUE(liste.UnTexte(egal("attente")));
  EXPECT_FALSE(liste.UnTexte(egal("absent")));
  // Even the search for "absent", which has to go through every text, left the waiting ones
  // unplaced.
  EXPECT_TRUE(liste.TextesEnAttente());
  // "attente" was still waiting; removing it works because AModifier brings it into the list it
  // returns.
  liste.AModifier().removeAll(QStringLiteral("attente"));
  EXPECT_FALSE(liste.UnTexte(egal("attente")));
  EXPECT_TRUE(liste.UnTexte(egal("c/d")));
}

TEST(TabTextesTries, DesCopiesLuesEnMemeTempsVoientToutesLaMemeListe) {
  QStringList textes;
  // 37 and 200 have no common factor, so each number from 0 to 199 comes once, out of order: 0,
  // 37, 74, 111, 148, 185, then 222 % 200 = 22.
  for (int i = 0; i < 200; ++i) textes << QStringLiteral("hote%1.exemple").arg((i * 37) % 200);
  const QStringList attendue = InsereesAussitot(textes);
  // A list passes from waiting to placed once, so each round needs a new one to give the threads
  // another chance to meet.
  for (int tour = 0; tour < 20; ++tour) {
    TTabTextesTries liste;
    for (const QString &t : textes) liste.AjouterSansComparer(t);
    std::vector<TTabTextesTries> copies(4, liste);
    // Sized beforehand: each thread writes its own element and the vector never moves. Threads 0
    // to 3 read a copy each, 4 to 7 the same object.
    std::vector<QStringList> lues(8);
    std::vector<std::thread> lecteurs;
    for (int i = 0; i < 8; ++i)
      lecteurs.emplace_back([&, i] { lues[i] = i < 4 ? copies[i].Textes() : liste.Textes(); });
    for (std::thread &t : lecteurs) t.join();
    for (const QStringList &l : lues) EXPECT_EQ(l, attendue);
  }
}

TEST(ThreadConfigClientsHttp, LesValeursDeDepartNeSontCompareesQuALaPremiereLecture) {
  ComPtr<TCompteurComparaisons> compteur(Creer<TCompteurComparaisons>());
  // Installed before the bench exists, so that comparisons made while the thread starts are
  // counted too.
  DefinirIntercepteurCompareString(ComPtr<IIntercepteurCompareString>(compteur));
  TypeConfigClientsHttp copie;
  {
    TBanc banc;
    banc.Demarrer();
    copie = banc.Copie();
    banc.Barriere();
    EXPECT_EQ(compteur->Appels.load(), 0);
    EXPECT_TRUE(copie.FTabExceptionsProxiesConnues.TextesEnAttente());
    EXPECT_EQ(copie.FTabExceptionsProxiesConnues.Textes(), InsereesAussitot(ExceptionsParDefaut));
    EXPECT_GT(compteur->Appels.load(), 0);
    EXPECT_EQ(copie.FTabUrlTest.Textes(),
              InsereesAussitot(AdressesTestConfigClientsHttp().AdressesParDefaut));
    // The thread's own list and a new copy are the same, and the file written with them.
    const TypeConfigClientsHttp autre = banc.Copie();
    EXPECT_EQ(autre.FTabExceptionsProxiesConnues, copie.FTabExceptionsProxiesConnues);
    banc.Thread->AjouterTexteConnu(TListeConnueConfigHttp::Exceptions, QStringLiteral("intranet"),
                                   copie);
    banc.Barriere();
    EXPECT_EQ(copie.FTabExceptionsProxiesConnues.Textes(),
              InsereesAussitot(ExceptionsParDefaut + QStringList{QStringLiteral("intranet")}));
    TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT"));
    copie.EcrireXml(doc.DocumentElement());
    TypeConfigClientsHttp relue;
    relue.LireXml(doc.DocumentElement());
    EXPECT_EQ(relue.FTabExceptionsProxiesConnues, copie.FTabExceptionsProxiesConnues);
  }
  // The interceptor outlives the test if left in place. The checks above are all EXPECT, so a
  // failed one still lets this line run.
  DefinirIntercepteurCompareString(nullptr);
}

}  // namespace
