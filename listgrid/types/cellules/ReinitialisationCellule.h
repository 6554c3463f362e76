// A cell record brought back to what a fresh one holds, in place: a pass over a long list (the
// copy) describes its cells one after the other into one record instead of building and
// dropping a record per cell.
#pragma once

struct TypeInfosCell;

// ACell as TypeInfosCell{} would be: its texts, pictures, link action and duration tool released,
// every other field back to its default. A column may write only some fields of the record it is
// given, so a record used again must hold nothing of its previous cell.
void ReinitialiserCellule(TypeInfosCell &ACell);
