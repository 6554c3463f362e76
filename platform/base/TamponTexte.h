// Characters gathered before they reach a string being built. Each append to a QString is a call
// through its growth checks, which costs more than a short field's few characters: a copy of a
// list writes a row of separators, numbers, dates and texts, and gathered here the row reaches its
// string in one append.
#pragma once
#include <algorithm>

#include <QString>
#include <QStringView>

class TTamponTexte {
 public:
  static constexpr int Taille = 256;

  explicit TTamponTexte(QString &ACible) : cible_(&ACible) {}
  TTamponTexte(const TTamponTexte &) = delete;
  TTamponTexte &operator=(const TTamponTexte &) = delete;

  void Ajouter(char16_t c) {
    if (n_ == Taille) Vider();
    t_[n_++] = c;
  }
  void Ajouter(QStringView s) {
    const qsizetype k = s.size();
    if (k > Taille - n_) {
      Vider();
      if (k > Taille) {
        cible_->append(s);
        return;
      }
    }
    std::copy_n(s.utf16(), k, t_ + n_);
    n_ += static_cast<int>(k);
  }
  // Room for ANombre characters (at most Taille), then kept by Avancer with the count written.
  char16_t *Place(int ANombre) {
    if (ANombre > Taille - n_) Vider();
    return t_ + n_;
  }
  void Avancer(int ANombre) { n_ += ANombre; }
  // What is gathered, appended to the string: before the string is read, written otherwise or
  // handed over. Never left to a destructor, since the append may raise.
  void Vider() {
    if (n_ > 0) cible_->append(reinterpret_cast<const QChar *>(t_), n_);
    n_ = 0;
  }
  // The string itself, everything gathered appended first.
  QString &Cible() {
    Vider();
    return *cible_;
  }

 private:
  QString *cible_;
  char16_t t_[Taille];
  int n_ = 0;
};
