/*
 * Implements string lists in two layers. TStrings builds its operations on a few primitives such
 * as Get, Insert and Delete, and TStringList supplies these over a vector of text and object
 * pairs, with an optional sorted order. Changes made of several steps run inside EnGroupe, whose
 * update count holds back OnChange until the outermost group ends. In TStringList, Changed notes a
 * pending change and SetUpdateState sends it once.
 */
#include "platform/vcl/classes/ListeChaines.h"

#include <algorithm>

#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

// "Index de liste hors limites (%d)", the components' too.
DECLARE_RESOURCESTRING(Classes_RS_IndexListe_D);
RESOURCESTRING(Classes_RS_ListeTriee, u"Opération non autorisée sur une liste triée");

// ---- TStrings ----

void TStrings::VerifierIndex(int AIndex, int ACount) const {
  if (AIndex < 0 || AIndex >= ACount)
    throw EStringListError(Format(QString(Classes_RS_IndexListe_D), AIndex));
}

void TStrings::Put(int AIndex, const QString &S) {
  // Read first, because Delete takes the object away with its string.
  void *objet = GetObject(AIndex);
  EnGroupe([&] {
    Delete(AIndex);
    InsertObject(AIndex, S, objet);
  });
}

void *TStrings::GetObject(int) const {
  return nullptr;
}

void TStrings::PutObject(int, void *) {}

void TStrings::InsertObject(int AIndex, const QString &S, void *AObject) {
  Insert(AIndex, S);
  PutObject(AIndex, AObject);
}

int TStrings::Add(const QString &S) {
  const int i = GetCount();
  Insert(i, S);
  return i;
}

int TStrings::AddObject(const QString &S, void *AObject) {
  const int i = Add(S);
  // Uses the index Add answered, which in a sorted list need not be the last one.
  PutObject(i, AObject);
  return i;
}

void TStrings::AddStrings(const QStringList &AStrings) {
  EnGroupe([&] {
    for (const QString &s : AStrings) Add(s);
  });
}

int TStrings::IndexOf(const QString &S) const {
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i).compare(S, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(void *AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  EnGroupe([&] {
    const QString s = Get(ACurIndex);
    void *objet = GetObject(ACurIndex);
    Delete(ACurIndex);
    // ANewIndex counts in the list once the string is out: with a, b, c, Move(0, 2) leaves b, c
    // and inserts at 2, giving b, c, a.
    InsertObject(ANewIndex, s, objet);
  });
}

void TStrings::Exchange(int AIndex1, int AIndex2) {
  EnGroupe([&] {
    const QString s1 = Get(AIndex1);
    void *o1 = GetObject(AIndex1);
    // Get(AIndex2) is evaluated before the first write, so a bad second index in a TStringList
    // throws with nothing changed.
    Put(AIndex1, Get(AIndex2));
    PutObject(AIndex1, GetObject(AIndex2));
    Put(AIndex2, s1);
    PutObject(AIndex2, o1);
  });
}

void TStrings::Assign(const TStrings &Source) {
  // Without this, Clear would empty the source before it is copied.
  if (&Source == this) return;
  EnGroupe([&] {
    Clear();
    for (int i = 0; i < Source.GetCount(); ++i) AddObject(Source.Get(i), Source.GetObject(i));
  });
}

QStringList TStrings::VersListe() const {
  QStringList l;
  for (int i = 0; i < GetCount(); ++i) l.append(Get(i));
  return l;
}

QString TStrings::GetText() const {
  QString t;
  // The last string gets its line end too, so a list of one empty string gives "\r\n" and differs
  // from an empty list.
  for (int i = 0; i < GetCount(); ++i) t += Get(i) + QStringLiteral("\r\n");
  return t;
}

void TStrings::SetText(const QString &AValeur) {
  EnGroupe([&] {
    Clear();
    int debut = 0;
    const int n = static_cast<int>(AValeur.size());
    while (debut < n) {
      int fin = debut;
      while (fin < n && AValeur[fin] != u'\r' && AValeur[fin] != u'\n') ++fin;
      Add(AValeur.mid(debut, fin - debut));
      // CR, LF and CR LF each count as one line end: "a\r\n\r\nb" gives "a", "" and "b". A line
      // end at the very end of the text adds no empty string.
      if (fin < n && AValeur[fin] == u'\r') ++fin;
      if (fin < n && AValeur[fin] == u'\n') ++fin;
      debut = fin;
    }
  });
}

void TStrings::EnGroupe(const std::function<void()> &AModifier) {
  BeginUpdate();
  // Tied to the scope, so the count is given back even when AModifier throws.
  const auto fin = ALaSortie([this] { EndUpdate(); });
  AModifier();
}

void TStrings::BeginUpdate() {
  // Groups nest: only the passage from 0 to 1 opens the update, and only the return to 0 closes
  // it.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// ---- TStringList ----

QString TStringList::Get(int AIndex) const {
  VerifierIndex(AIndex, GetCount());
  return FItems[static_cast<size_t>(AIndex)].Texte;
}

void TStringList::Put(int AIndex, const QString &S) {
  // Writing a text in place could break the order that Add's binary search relies on; PutObject
  // stays allowed because objects play no part in it.
  if (FSorted) throw EStringListError(QString(Classes_RS_ListeTriee));
  VerifierIndex(AIndex, GetCount());
  FItems[static_cast<size_t>(AIndex)].Texte = S;
  Changed();
}

void *TStringList::GetObject(int AIndex) const {
  VerifierIndex(AIndex, GetCount());
  return FItems[static_cast<size_t>(AIndex)].Objet;
}

void TStringList::PutObject(int AIndex, void *AObject) {
  VerifierIndex(AIndex, GetCount());
  FItems[static_cast<size_t>(AIndex)].Objet = AObject;
  Changed();
}

void TStringList::Insert(int AIndex, const QString &S) {
  InsertObject(AIndex, S, nullptr);
}

void TStringList::InsertObject(int AIndex, const QString &S, void *AObject) {
  if (FSorted) throw EStringListError(QString(Classes_RS_ListeTriee));
  // An index equal to the count is valid here and appends.
  if (AIndex != GetCount()) VerifierIndex(AIndex, GetCount());
  FItems.insert(FItems.begin() + AIndex, TElement{S, AObject});
  Changed();
}

void TStringList::Delete(int AIndex) {
  VerifierIndex(AIndex, GetCount());
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TStringList::Clear() {
  // Emptying an empty list is no change and signals nothing.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

int TStringList::Add(const QString &S) {
  if (!FSorted) return TStrings::Add(S);
  // After its equals, so that equal texts keep the order they came in.
  auto it =
      std::upper_bound(FItems.begin(), FItems.end(), S, [](const QString &s, const TElement &e) {
        return s.compare(e.Texte, Qt::CaseInsensitive) < 0;
      });
  const int i = static_cast<int>(it - FItems.begin());
  // Written straight into FItems, since Insert refuses a sorted list. Adding "b" to a, B, c lands
  // at index 2, after its equal.
  FItems.insert(it, TElement{S, nullptr});
  Changed();
  return i;
}

void TStringList::SetSorted(bool AValeur) {
  if (AValeur == FSorted) return;
  FSorted = AValeur;
  if (!AValeur) return;
  std::stable_sort(FItems.begin(), FItems.end(), [](const TElement &a, const TElement &b) {
    // Must stay the same comparison as in Add, whose upper_bound needs the items in exactly this
    // order.
    return a.Texte.compare(b.Texte, Qt::CaseInsensitive) < 0;
  });
  Changed();
}

void TStringList::Changed() {
  if (GetUpdateCount() > 0) {
    // Three strings added through AddStrings raise this mark three times but lead to a single
    // OnChange.
    FChangeEnAttente = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool AUpdating) {
  if (AUpdating || !FChangeEnAttente) return;
  // Cleared before the call, so a group opened by the handler does not signal again unless it
  // changes something itself.
  FChangeEnAttente = false;
  if (OnChange) OnChange(this);
}
