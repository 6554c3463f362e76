// The event log a person reads in the windows of the table: a couple of hundred events of the
// update service over a few weeks, every level, long French messages, in two parts as the
// service hands them out.
#pragma once
#include "application/I_SourceJournalEvenements.h"
#include "core/objets/ObjetInterfacable.h"

namespace fenetres {

ComPtr<ISourceJournalEvenements> CreerJournalDemo(int ANombre = 200);

}  // namespace fenetres
