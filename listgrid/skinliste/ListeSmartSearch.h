// The search edit of the skinned list: the smart search edit fed one text per displayed row, each
// with its grid row as object. Escape is its own (it closes the search), never the form's. Main
// thread only.
#pragma once
#include "controls/recherche/QvSmartSearch.h"

class TListeSmartSearch : public TQvSmartSearch {
 public:
  using TQvSmartSearch::TQvSmartSearch;

 protected:
  void WndProc(TMessage &Message) override;
};
