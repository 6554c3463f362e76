// The list units' start-up: the store's comparer and serialiser tables answer with the built-in
// functions for their types, a second start-up changes nothing, the selection list's records
// compare only between start-up and end, and the rank arrays concatenate.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/texte/Generics_Liste.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/fiches/FichePersonnalisationColonnes.h"
#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/fiches/FicheVisuTableAff.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/listeselec/Type_ListeSelec.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Classe.h"
#include "serialisation/registres/InfosGlobales.h"

namespace enregistrements_listes_test {

// The date is a tag type stored as a double.
template <class T, class Stockage = T>
TypeFoncComparaisonNonType FonctionComparateur() {
  // Looked up by type and by size in bytes. The two template arguments differ for a tag type:
  // TTypeDateTime gives the type, double gives the size.
  ComPtr<IComparateurNonType> c =
      TInfosGlobalesComparateurs::Instance().GetInfo(TypeInfo<T>(), sizeof(Stockage));
  // A comparer that does not wrap a plain function, or no comparer at all, comes out as nullptr,
  // so it fails the caller's comparison of pointers instead of crashing here.
  auto *f = dynamic_cast<TComparateurNonTypeFoncComparaison *>(c.get());
  return f ? f->Fonction() : nullptr;
}

template <class T, class Stockage = T>
TSerialiseur_ Serialiseur() {
  return TInfosGlobalesSerialiseurs::Instance().GetInfo(TypeInfo<T>(), sizeof(Stockage));
}

TEST(EnregistrementsListes, LesTablesDuMagasinRepondentParTypeEtUnSecondDemarrageNeChangeRien) {
  EnregistrerUnitesListes();
  struct TCasComparateur {
    const char *Type;
    TypeFoncComparaisonNonType Trouve, Attendu;
  };
  // A lambda, so that each call asks the registry again. A vector filled once would still hold the
  // first start-up's pointers when checked after the second.
  auto comparateurs = [] {
    return std::vector<TCasComparateur>{
        {"Cardinal", FonctionComparateur<uint32_t>(), &TBaseComparer::ComparerCardinal},
        {"TDateTime", FonctionComparateur<TTypeDateTime, double>(), &TBaseComparer::ComparerDate},
        {"Boolean", FonctionComparateur<bool>(), &TBaseComparer::ComparerBoolean},
        {"Integer", FonctionComparateur<int32_t>(), &TBaseComparer::ComparerInteger},
        {"Double", FonctionComparateur<double>(), &TBaseComparer::ComparerDouble},
        {"Word", FonctionComparateur<uint16_t>(), &TBaseComparer::ComparerWord},
        {"Char", FonctionComparateur<QChar>(), &TBaseComparer::ComparerChar},
        {"AnsiChar", FonctionComparateur<char>(), &TBaseComparer::ComparerAnsiChar},
        {"Int64", FonctionComparateur<int64_t>(), &TBaseComparer::ComparerInt64},
        {"TGUID", FonctionComparateur<TGUID>(), &TBaseComparer::ComparerTGUID},
    };
  };
  struct TCasSerialiseur {
    const char *Type;
    TSerialiseur_ Trouve, Attendu;
  };
  const std::vector<TCasSerialiseur> serialiseurs = {
      {"Cardinal", Serialiseur<uint32_t>(), &TBaseSerialiseur::SerialiserCardinal},
      {"TDateTime", Serialiseur<TTypeDateTime, double>(), &TBaseSerialiseur::SerialiserTDateTime},
      {"Boolean", Serialiseur<bool>(), &TBaseSerialiseur::SerialiserBool},
      {"Integer", Serialiseur<int32_t>(), &TBaseSerialiseur::SerialiserInteger},
      {"Double", Serialiseur<double>(), &TBaseSerialiseur::SerialiserDouble},
      {"Word", Serialiseur<uint16_t>(), &TBaseSerialiseur::SerialiserWord},
      {"Char", Serialiseur<QChar>(), &TBaseSerialiseur::SerialiserChar},
      {"string", Serialiseur<QString>(), &TBaseSerialiseur::SerialiserString},
  };
  for (const TCasComparateur &k : comparateurs()) EXPECT_EQ(k.Trouve, k.Attendu) << k.Type;
  for (const TCasSerialiseur &k : serialiseurs) EXPECT_EQ(k.Trouve, k.Attendu) << k.Type;

  // The list of a record whose comparer a user replaced keeps that comparer across a second
  // start-up.
  TypeListe<TypeCoordListeSelec>::ReassignComparator(
      [](const TypeCoordListeSelec &A, const TypeCoordListeSelec &B) {
        // Looks at Rang alone and compares instead of subtracting, so no pair of ranks can
        // overflow.
        return A.Rang < B.Rang ? -1 : (B.Rang < A.Rang ? 1 : 0);
      });
  // Read before the second start-up, to show that the class keeps its identity instead of being
  // registered anew.
  const TClass classe = ClasseDe<TCellButton>();
  EnregistrerUnitesListes();
  for (const TCasComparateur &k : comparateurs()) EXPECT_EQ(k.Trouve, k.Attendu) << k.Type;
  EXPECT_EQ(ClasseDe<TCellButton>(), classe);
  ASSERT_NE(classe, nullptr);
  EXPECT_TRUE(classe->InheritsFrom(ClasseDe<TDrawButton>()));
  TypeListe<TypeCoordListeSelec> l;
  // Ranks rise from 1 to 2 while the first field falls from 9 to 0: an order that looked at the
  // first field before the rank would report this list as unsorted.
  l.Append(TypeCoordListeSelec::Create(9, 1));
  l.Append(TypeCoordListeSelec::Create(0, 2));
  EXPECT_TRUE(l.EstTriee()) << "ordered by rank, the replaced order";
  // The rank order must not outlive this test: the end takes the comparer away, and the new
  // start-up leaves the units ready for the tests that follow.
  LibererUnitesListes();
  EnregistrerUnitesListes();
}

TEST(EnregistrementsListes, LesCoordonneesNeSeComparentQuEntreDemarrageEtFin) {
  // The units may be started at this point, and the first half of the test needs the comparer
  // absent.
  LibererUnitesListes();
  TypeListe<TypeCoordListeSelec> l;
  // The first item has nothing before it to be compared with, so it goes in even without a
  // comparer.
  l.Append(TypeCoordListeSelec::Create(1, 1));
  try {
    // The second item is compared with the last one to keep track of the order, and that is where
    // the missing comparer raises.
    l.Append(TypeCoordListeSelec::Create(0, 0));
    ADD_FAILURE() << "a list of coordinates compared before start-up";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Initialisation manquante"));
  }
  EXPECT_THROW(TypeListe<TypeBoutonCellule>::ComparerElements({}, {}), Exception);

  EnregistrerUnitesListes();
  TypeListe<TypeCoordListeSelec> m;
  m.Append(TypeCoordListeSelec::Create(1, 1));
  // Equal neighbours still count as sorted.
  m.Append(TypeCoordListeSelec::Create(1, 1));
  EXPECT_TRUE(m.EstTriee());
  m.Append(TypeCoordListeSelec::Create(0, 0));
  EXPECT_FALSE(m.EstTriee()) << "an item below the last one breaks the order";
  EXPECT_EQ(m.Capacite(), 8);
  TypeCoordListeSelec c = TypeCoordListeSelec::Create(4, 5);
  c.Clear();
  EXPECT_EQ(c, TypeCoordListeSelec::Create(0, 0));

  // Reassigned once, then refused.
  TypeListe<TypeBoutonCellule>::ReassignComparator(&ComparerBoutonCellule);
  // Refused even though it is the same function: what counts is that a reassignment has already
  // taken place since start-up.
  EXPECT_THROW(TypeListe<TypeBoutonCellule>::ReassignComparator(&ComparerBoutonCellule), Exception);
  TypeListe<TypeBoutonCellule> boutons;
  TypeBoutonCellule b;
  b.Nom = QStringLiteral("a");
  boutons.Append(b);
  // The same variable is reused, so the names read back also show that the list holds copies: a
  // shared record would give b twice.
  b.Nom = QStringLiteral("b");
  boutons.Append(b);
  QStringList noms;
  for (const TypeBoutonCellule &x : boutons) noms << x.Nom;
  EXPECT_EQ(noms, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  LibererUnitesListes();
  EnregistrerUnitesListes();
}

// The skinned list's dialog and forms are the program's after the start-up; one already set by
// the program is kept; the end empties the slots.
TEST(EnregistrementsListes, LeDemarrageDonneAuxListesLeursFichesSansRemplacerCellesDejaDonnees) {
  LibererUnitesListes();
  // Same class as the default factory, so its type would not tell the two apart; the pointer
  // comparison after start-up does.
  const auto propre = CreerInterface<IFabriqueFicheStatistiques, TFabriqueFicheStatistiques>();
  FabriqueFicheStatistiques() = propre;
  EnregistrerUnitesListes();
  EXPECT_EQ(FabriqueFicheStatistiques().get(), propre.get());
  EXPECT_TRUE(dynamic_cast<TFabriqueFicheVisuTableAff *>(FabriqueFicheVisuTableAff().get()));
  ASSERT_TRUE(ServicePersonnalisationColonnes());
  EXPECT_TRUE(dynamic_cast<TDialoguePersonnalisationColonnes *>(
      ServicePersonnalisationColonnes()(nullptr).get()));
  LibererUnitesListes();
  EXPECT_FALSE(FabriqueFicheStatistiques());
  EXPECT_FALSE(FabriqueFicheVisuTableAff());
  EXPECT_FALSE(ServicePersonnalisationColonnes());
  EnregistrerUnitesListes();
  // With the slot empty this time, start-up puts in its own factory.
  EXPECT_TRUE(dynamic_cast<TFabriqueFicheStatistiques *>(FabriqueFicheStatistiques().get()));
}

TEST(EnregistrementsListes, ConcatGardeLOrdreDesDeuxTableaux) {
  // Nothing is sorted or merged: the 3 present in both arrays appears twice.
  EXPECT_EQ(TDynArray::Concat({3, 1}, {2, 3}), (std::vector<int32_t>{3, 1, 2, 3}));
  EXPECT_EQ(TDynArray::Concat({}, {}), std::vector<int32_t>{});
  // Six bits are set in the value and six options come out, one per bit.
  EXPECT_EQ(
      OptionsListeSelec(0x408246),
      (TypeOptionsListeSelec{olsAvecCoches, olsAvecCreation, olsModification, olsBoutonPoubelle,
                             olsSansControleValidation, olsSansBoutonRecherche}));
  // Goes to the set and back: a bit lost on the way would change the value.
  EXPECT_EQ(ValeurOptionsListeSelec(OptionsListeSelec(0x1400000)), 0x1400000u);
}

}  // namespace enregistrements_listes_test
