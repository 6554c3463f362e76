/*
 * Gives derived fields their checked field look-up, raw 32-bit access to a field, and a parent
 * table free of loops. The table is built in two passes: the first copies each article's parent
 * number, replacing unusable ones with 0, and the second follows the chains and turns the members
 * of any loop into roots. Callers can then climb from an article to its root without a loop test.
 */
#include "listgrid/xi/derives/ParentsArticles.h"

#include <cstring>

#include <QLoggingCategory>

#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/base/Format.h"

Q_LOGGING_CATEGORY(lcXi, "velmo.xi")

RESOURCESTRING(XiDerives_RS_ChampInvalide, u"Champ absent ou d'un autre type : %s");

const TInfoChamp *ChampDerive(TCustomXi *AXi, const QString &ANom, const TTypeInfo *AType) {
  const TInfoChamp *champ = TInfosChamps::GetInfoChamp(AXi->GetInfosChamps(), ANom);
  // Types are matched by the address of their description, so a similar type with its own
  // description is refused.
  if (!champ || champ->FTypeInfo != AType)
    throw EExceptionErreurCreationIndex(Format(XiDerives_RS_ChampInvalide, ANom));
  return champ;
}

int32_t LireEntierChamp(const TInfoChamp *AChamp, const void *AContenu) {
  int32_t v;
  std::memcpy(&v, AChamp->Adresse(AContenu), sizeof v);
  return v;
}

void EcrireEntierChamp(const TInfoChamp *AChamp, void *AContenu, int32_t AValeur) {
  std::memcpy(AChamp->Adresse(AContenu), &AValeur, sizeof AValeur);
}

std::vector<int32_t> ParentsSansBoucle(const TCustomXi *AXi, const TInfoChamp *AChampParent) {
  const std::vector<int32_t> numeros = AXi->GetNumerosArticles();
  const int32_t base = AXi->GetNumeroBase();
  // Sized by the last number, which must therefore be the highest: base 100 and last article 107
  // give 7 slots, and unused numbers keep 0.
  const std::size_t taille = numeros.empty() ? 0 : std::size_t(numeros.back() - base);
  std::vector<int32_t> parents(taille, 0);
  auto slot = [base](int32_t n) { return std::size_t(n - base - 1); };
  for (int32_t n : numeros) {
    const int32_t p = LireEntierChamp(AChampParent, AXi->GetContenu(n));
    parents[slot(n)] = (p != n && AXi->NumeroValide(p)) ? p : 0;
  }
  // Each chain is followed once: 1 on the chain being followed, 2 done.
  std::vector<uint8_t> etats(taille, 0);
  std::vector<int32_t> chaine;
  for (int32_t n : numeros) {
    chaine.clear();
    int32_t c = n;
    while (c != 0 && etats[slot(c)] == 0) {
      etats[slot(c)] = 1;
      chaine.push_back(c);
      c = parents[slot(c)];
    }
    // State 2 here means the chain joined one already finished, which needs no cut. With 2 under
    // 3, 3 under 4 and 4 under 3, the chain is 2, 3, 4 and c is 3: 3 and 4 become roots, 2 keeps
    // parent 3.
    if (c != 0 && etats[slot(c)] == 1) {
      // The chain came back to one of its own articles: from there on it is a loop.
      std::size_t i = 0;
      while (chaine[i] != c) ++i;
      QStringList boucle;
      for (std::size_t j = i; j < chaine.size(); ++j) {
        parents[slot(chaine[j])] = 0;
        boucle << QString::number(chaine[j]);
      }
      qCWarning(lcXi).noquote() << "Boucle de parents coupée, articles pris comme racines :"
                                << boucle.join(u' ');
    }
    // Left at 1, these articles would look like a loop to a later chain, and the search for c in
    // that chain would run past its end.
    for (int32_t a : chaine) etats[slot(a)] = 2;
  }
  return parents;
}
