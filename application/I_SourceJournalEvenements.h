// An event log kept by another component, read part by part as XML documents (ROOT, EVENTS with
// its EVENT elements, JOURNALSUIVANT "true" when a further part follows), or extracted along
// field descriptors. The event-log viewer reads it; the update client is one (its log is the
// update service's).
#pragma once
#include <cstdint>
#include <span>

#include <QString>

#include "platform/base/Interface.h"
#include "platform/xml/Dom.h"

// One field of an extraction asked of a log: the field by name, and the value it must hold.
struct TypeChampDescripteur {
  QString Nom;
  QString Valeur;
  bool operator==(const TypeChampDescripteur &) const = default;
};

struct ISourceJournalEvenements : IInterface {
  DECLARE_IID(IInterface, "{DFF49C21-9B87-4347-9238-F965F93028EA}");
  // Part APartie (0: the current one) of the events of ACategories (none: every category).
  virtual TDomDocument ChargerPartieJournal(std::span<const QString> ACategories,
                                            int32_t APartie) = 0;
  // A document of the same form built from the descriptors.
  virtual TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur> ADescripteurs) = 0;
};
