// The event log's documents as the viewer reads them: the fields of one EVENT element (its date,
// level, last category and message) and the merging of consecutive parts of the log into one
// page. Every reader here takes outside text: a damaged field gives its fallback ("???", no level,
// the MESSAGE child), never an exception.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <QDateTime>
#include <QString>

#include "application/I_SourceJournalEvenements.h"
#include "platform/xml/Dom.h"

// The level of an event by its STATUT.
enum TypeNiveauEvenement : int8_t {
  neAucun = -1,
  neInformation = 0,
  neAvertissement = 1,
  neErreur = 2,
};

// The most events a page gathers from several parts (a single larger part is shown whole).
inline constexpr int NbMaxEvenementsPage = 500;

// DATE as local date and time in the user's short date format and a long time: "" when DATE is
// absent or empty, "???" when it is not a dateTime.
QString TexteDateEvenement(const TDomNode &AEvenement);
// DATE as a local date and time; invalid when absent, empty or not a dateTime.
QDateTime DateEvenement(const TDomNode &AEvenement);
// STATUT "0", "1" or "2"; neAucun for any other text.
TypeNiveauEvenement NiveauEvenement(const TDomNode &AEvenement);
// The text of the last CATEGORIE child.
QString CategorieEvenement(const TDomNode &AEvenement);
// The message of an event written by the framework's serialisation that is a journal event;
// otherwise (also when reading it fails) the text of its MESSAGE child.
QString MessageEvenement(const TDomNode &AEvenement);
// The message on one line: every CRLF (and lone CR or LF) a blank.
QString MessageSurUneLigne(const QString &AMessage);

// What loading a page gave.
struct TypePageJournal {
  // Nil when nothing could be read.
  TDomDocument Document;
  // The page's EVENT elements in document order (later parts first).
  std::vector<TDomNode> Evenements;
  // The later parts whose events the page shows, kept while it is.
  std::vector<TDomDocument> Parties;
};

// Loads page APage of the log: its first part is ADebutsPages[APage]; the following parts are
// merged in while the next page's start is not reached (when known) or the page stays at 500
// events or fewer. ADebutsPages then ends with the next page's start when there is one. With
// descriptors the page is the source's extraction. A source or a document that fails gives a nil
// document (the failure is swallowed: the viewer shows an empty page).
TypePageJournal ChargerPageJournal(ISourceJournalEvenements &ASource,
                                   std::span<const QString> ACategories,
                                   std::span<const TypeChampDescripteur> ADescripteurs,
                                   std::vector<int32_t> &ADebutsPages, int APage);
