// The update service's journal as the simulator serves it: parts of ROOT/EVENTS/EVENT, each
// event an object of the journal's classes with its date, level, category and message, and
// JOURNALSUIVANT "true" on every part but the last. Generated (mixed classes, fixed content, so
// that two runs give the same text) or read from files.
#pragma once
#include <QString>

#include "platform/xml/Dom.h"

namespace simsvcmaj {

// Part APartie (from 0) of ANbParties, with ANbEvenements events. The classes cycle through the
// journal's table from an offset that depends on the part. Needs the event classes registered.
QString PartieJournalGeneree(int APartie, int ANbParties, int ANbEvenements);

}  // namespace simsvcmaj
