// What the derived fields share: the look-up of the fields they read and write, and the parent of
// every article as a forest, the parent links that loop cut where the loop closes.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

class TCustomXi;
class TInfoChamp;
struct TTypeInfo;

// The field of that name and exact type; EExceptionErreurCreationIndex otherwise.
const TInfoChamp *ChampDerive(TCustomXi *AXi, const QString &ANom, const TTypeInfo *AType);

int32_t LireEntierChamp(const TInfoChamp *AChamp, const void *AContenu);
void EcrireEntierChamp(const TInfoChamp *AChamp, void *AContenu, int32_t AValeur);

// By article slot (number - base - 1), the parent's number, 0 for a root: an article that is its
// own parent or names no live article is a root, and so is every article of a loop of parent
// links (each loop gives a trace line on the "velmo.xi" category).
std::vector<int32_t> ParentsSansBoucle(const TCustomXi *AXi, const TInfoChamp *AChampParent);
