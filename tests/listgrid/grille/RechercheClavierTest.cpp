// The type-ahead search on its own, over keys it is fed: partial keys are gathered from the top
// only as far as the search reads them, and a text no row starts with reads every row; the
// sequence's delay and the overlay follow the typed text.
#include <gtest/gtest.h>

#include <memory>

#include "listgrid/grille/liste/RechercheClavier.h"
#include "listgrid/recherche/ClesRecherche.h"

namespace {

// Lignes rows: a title row, then "aN" before row B and "bN" from there.
struct TColonne {
  int Lignes;
  int B;
  void Rassembler(TClesRecherche &ACles, int AJusque) const {
    for (int r = int(ACles.Taille()); r < std::min(AJusque, Lignes); ++r)
      ACles.Ajouter(TypeCleRecherche::Std(r == 0  ? QString()
                                          : r < B ? QStringLiteral("a%1").arg(r)
                                                  : QStringLiteral("b%1").arg(r)));
  }
};

TEST(RechercheClavierSeule, LesClesPartiellesNeSontLuesQueJusquALaLigneTrouvee) {
  struct TCas {
    const char *Texte;
    int Trouvee;
    bool ToutLu;
  };
  const TColonne colonne{20000, 5000};
  for (const TCas &c : {TCas{"b", 5000, false}, TCas{"a1", 1, false}, TCas{"z", -1, true}}) {
    SCOPED_TRACE(c.Texte);
    TRechercheClavier recherche;
    recherche.PrendreCles(std::make_unique<TClesRecherche>(), true);
    for (QChar ch : QString::fromLatin1(c.Texte)) recherche.Taper(ch, 1, colonne.Lignes - 1);
    TMatchParse resultat = TRechercheClavier::ResultatVide;
    ASSERT_TRUE(recherche.Chercher(
        dwTexte, colonne.Lignes,
        [&](int AJusque) { colonne.Rassembler(*recherche.Cles(), AJusque); }, resultat));
    EXPECT_EQ(recherche.Etat(), TRechercheClavier::Grille);
    if (c.Trouvee >= 0) {
      EXPECT_EQ(resultat.Index, c.Trouvee);
      EXPECT_EQ(resultat.Methode, apStartsWith);
    }
    EXPECT_EQ(recherche.Cles()->Taille() == size_t(colonne.Lignes), c.ToutLu);
    EXPECT_EQ(recherche.ClesPartielles(), !c.ToutLu);
  }
}

TEST(RechercheClavierSeule, LeTexteFaitLeDelaiEtLaFinDeSequenceOublieTout) {
  TRechercheClavier recherche;
  EXPECT_FALSE(recherche.Affichee());
  for (QChar ch : QStringLiteral("abcdefg")) recherche.Taper(ch, 1, 9);
  recherche.Taper(QChar(8), 1, 9);
  EXPECT_EQ(recherche.Texte(), QStringLiteral("abcdef"));
  EXPECT_EQ(recherche.Armer(), 2500u) << "five characters at most count";
  EXPECT_FALSE(recherche.Affichee()) << "nobody searched it yet";
  recherche.SetEtat(TRechercheClavier::Proprietaire);
  recherche.PrendreCles(std::make_unique<TClesRecherche>(), false);
  EXPECT_TRUE(recherche.Arreter());
  EXPECT_TRUE(recherche.Texte().isEmpty());
  EXPECT_NE(recherche.Cles(), nullptr) << "the overlay goes, the keys stay for the rows";
  recherche.Taper(QChar('x'), 1, 9);
  recherche.SetEtat(TRechercheClavier::Grille);
  EXPECT_TRUE(recherche.Reinitialiser());
  EXPECT_EQ(recherche.Cles(), nullptr);
  EXPECT_EQ(recherche.Delai(), 0u);
  EXPECT_EQ(recherche.Debut(), 0);
  EXPECT_EQ(recherche.Fin(), 0);
}

}  // namespace
