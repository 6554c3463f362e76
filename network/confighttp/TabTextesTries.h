// A list of the HTTP configuration's texts that may wait to be sorted: kept as
// InsererDansTabExceptions keeps its lists (the user locale's case-insensitive order, no two texts
// equal under it), but texts added through AjouterSansComparer are not compared yet. They wait, in
// their order of arrival, and go to their places when the list is first read, by whichever thread
// reads first, for this list and for every copy made meanwhile, through the very insertions an
// immediate add would have made, so every reader sees the list it would have seen. A new
// configuration adds its defaults that way: a start that never reads them never opens a locale
// collator (the collation data is some 1.7 MB of the program's resident memory).
#pragma once
#include <algorithm>
#include <memory>
#include <mutex>

#include <QString>
#include <QStringList>

class TTabTextesTries {
 public:
  using const_iterator = QStringList::const_iterator;
  TTabTextesTries() = default;

  // The texts in order, those waiting placed first. Any thread may read a list no thread
  // changes, copies of one another included.
  const QStringList &Textes() const;
  operator const QStringList &() const { return Textes(); }
  QStringList::const_iterator begin() const { return Textes().begin(); }
  QStringList::const_iterator end() const { return Textes().end(); }
  qsizetype size() const { return Textes().size(); }
  bool isEmpty() const { return attente_ ? false : textes_.isEmpty(); }
  bool contains(const QString &ATexte) const { return Textes().contains(ATexte); }
  const QString &operator[](qsizetype AIndice) const { return Textes()[AIndice]; }
  friend bool operator==(const TTabTextesTries &A, const TTabTextesTries &B) {
    return A.Textes() == B.Textes();
  }
  friend bool operator==(const TTabTextesTries &A, const QStringList &B) { return A.Textes() == B; }

  // Whether one of the texts, placed or waiting, answers APredicat; places nothing. A waiting
  // text that its placing would drop as equal to another counts too.
  template <class Predicat>
  bool UnTexte(Predicat APredicat) const {
    if (!attente_) return std::any_of(textes_.begin(), textes_.end(), APredicat);
    return std::any_of(attente_->Places.begin(), attente_->Places.end(), APredicat) ||
           std::any_of(attente_->AAjouter.begin(), attente_->AAjouter.end(), APredicat);
  }

  // The list to change in place, the texts waiting placed first; this list's own from then on.
  QStringList &AModifier();
  // Adds the trimmed text, placed at the first read (dropped then if the list holds one equal to
  // it). False for an empty text, which is not added.
  bool AjouterSansComparer(const QString &ATexte);
  // Whether texts wait to be placed.
  bool TextesEnAttente() const { return attente_ != nullptr; }

 private:
  // The texts already in order and those waiting, never changed once made, so a copy can start
  // from them while another reads; and the list they make, written once. Shared by the copies
  // made while texts wait.
  struct TAttente {
    QStringList Places;
    QStringList AAjouter;
    std::once_flag Fait;
    QStringList Resultat;
  };

  QStringList textes_;
  std::shared_ptr<TAttente> attente_;
};
