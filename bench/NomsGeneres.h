// 10^5 generated French names with accents ("Nom Prénom" or "Nom-Nom Prénom"), drawn with a
// fixed generator: the texts the search benchmarks type into.
#pragma once
#include <cstdint>

#include <QStringList>

namespace banc {
using namespace Qt::StringLiterals;

constexpr int NombreNoms = 100000;

// The list is built on the first call, so a benchmark that must not time the build calls this
// before its loop; later calls return the same list.
inline const QStringList &Noms() {
  static const QStringList noms = [] {
    const QStringList familles = {
        u"Dupont"_s,   u"Durand"_s,  u"Lefèvre"_s,  u"Girard"_s,    u"Bérenger"_s, u"Côté"_s,
        u"Mélançon"_s, u"Dubois"_s,  u"Leroy"_s,    u"Moreau"_s,    u"Lefebvre"_s, u"Gauthier"_s,
        u"Rousseau"_s, u"Benoît"_s,  u"Noël"_s,     u"Chevalier"_s, u"Fournier"_s, u"Lemaître"_s,
        u"Boucher"_s,  u"Pâris"_s,   u"Dupontel"_s, u"Duval"_s,     u"Hébert"_s,   u"Gérard"_s,
        u"Thibault"_s, u"Mercier"_s, u"Bégin"_s,    u"Lévesque"_s,  u"Ménard"_s,   u"Dumont"_s,
        u"Faure"_s,    u"André"_s,   u"Roussel"_s,  u"Clément"_s,   u"Aubé"_s,     u"Barré"_s,
        u"Séguin"_s,   u"Vallée"_s,  u"Dupré"_s,    u"Jourdain"_s};
    const QStringList prenoms = {
        u"Jean"_s,   u"Élodie"_s,  u"Jérôme"_s,  u"Hélène"_s, u"François"_s, u"Cécile"_s,
        u"Loïc"_s,   u"Zoé"_s,     u"Agnès"_s,   u"Anaïs"_s,  u"Mathéo"_s,   u"Léa"_s,
        u"Chloé"_s,  u"Noémie"_s,  u"Joël"_s,    u"Gaëlle"_s, u"Rémi"_s,     u"Valérie"_s,
        u"Céline"_s, u"Thérèse"_s, u"Jacques"_s, u"Marie"_s,  u"Pierre"_s,   u"Sophie"_s,
        u"Éric"_s,   u"Inès"_s,    u"Raphaël"_s, u"Maëlys"_s, u"Benoît"_s,   u"Jeanne"_s};
    QStringList n;
    n.reserve(NombreNoms);
    // A fixed seed gives the same names in the same order in every run; changing it, a table or
    // the order of draws changes the texts searched.
    uint32_t graine = 12345;
    auto suivant = [&graine](uint32_t m) {
      // Unsigned arithmetic wraps modulo 2^32. The shift drops the low bits, which repeat after
      // very few draws.
      graine = graine * 1103515245u + 12345u;
      return (graine >> 8) % m;
    };
    // The first draws give 38, 3 and 28: "Dupré Benoît". Duplicates are certain, 40 families and
    // 30 first names allowing only 49,200 combinations.
    for (int i = 0; i < NombreNoms; ++i) {
      QString famille = familles[suivant(familles.size())];
      // About one name in four is double, possibly the same family twice; it takes a fourth draw.
      if (suivant(4) == 0) famille += u'-' + familles[suivant(familles.size())];
      n << famille + u' ' + prenoms[suivant(prenoms.size())];
    }
    return n;
  }();
  return noms;
}

}  // namespace banc
