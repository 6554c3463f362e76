// The search edit of the skinned list: the smart search edit fed one text per displayed row, each
// with its grid row as object. Escape is its own (it closes the search), never the form's. Main
// thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "controls/recherche/QvSmartSearch.h"

class TListeSmartSearch : public TQvSmartSearch {
 public:
  using TQvSmartSearch::TQvSmartSearch;

  // The list's rows the last results showed (1) or hid (0), and the version of the list's hidden
  // rows those results left: the next results change only the rows whose state changes, unless
  // something else wrote the hidden rows meanwhile (which changes their version).
  std::vector<uint8_t> MontreesPrecedentes;
  uint64_t VersionMasquees = 0;

 protected:
  void WndProc(TMessage &Message) override;
};
