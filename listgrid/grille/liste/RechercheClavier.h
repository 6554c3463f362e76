// The grid's type-ahead search: the text typed so far, the rows it runs over, who searched it and
// what was found, and the keys of the searched column, made once per sequence. A column that
// declared a text kind has its keys gathered from the top only as far as the search reads them,
// in growing blocks, so that finding a row half-way down a million rows reads half of them. The
// grid feeds it the keys and the keyboard (liste/ClavierListe.cpp) and paints its overlay
// (peinture/SurcoucheRecherche.cpp). Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <QChar>
#include <QString>

#include "listgrid/recherche/ParseurListe.h"

class TRechercheClavier {
 public:
  // Who searched the text: nobody yet, the grid over the sorted column's keys, the owner's parse.
  enum TEtat : uint8_t { Aucun = 0, Grille = 1, Proprietaire = 2 };
  static constexpr TMatchParse ResultatVide{apPire, 0, -1, 0, 0, false, dwDefault};

  TRechercheClavier();
  ~TRechercheClavier();
  TRechercheClavier(const TRechercheClavier &) = delete;
  TRechercheClavier &operator=(const TRechercheClavier &) = delete;

  const QString &Texte() const { return FTexte; }
  uint8_t Etat() const { return FEtat; }
  // The grid rows searched, both included.
  int Debut() const { return FDebut; }
  int Fin() const { return FFin; }
  const TMatchParse &Resultat() const { return FResultat; }
  // The delay of the running sequence's timer, 0 once it ended.
  uint32_t Delai() const { return FDelai; }
  // A text that someone searched: the overlay shows it.
  bool Affichee() const { return !FTexte.isEmpty() && FEtat != Aucun; }

  // A typed character: backspace takes the last one off, any other is added. The rows searched
  // are ADebut to AFin again.
  void Taper(QChar AChar, int ADebut, int AFin);
  // The sequence's timer starts again, its delay growing with the text as it is now (1 s, and
  // 0.3 s for each of its first five characters); answers that delay.
  uint32_t Armer();
  void Borner(int ADebut, int AFin);
  void SetEtat(TEtat AEtat) { FEtat = AEtat; }
  void SetResultat(const TMatchParse &AResultat) { FResultat = AResultat; }
  // The sequence is over: nothing typed, searched or found, no keys. Whether the overlay
  // showed.
  bool Reinitialiser();
  // The overlay goes: nothing typed or found, the keys kept for the rows as they are. Whether
  // it showed.
  bool Arreter();

  // The searched column's keys, gathered by the grid: whole, or (APartielles) from the top as
  // the search reads them.
  TClesRecherche *Cles() const { return FCles.get(); }
  bool ClesPartielles() const { return FPartielles; }
  void PrendreCles(std::unique_ptr<TClesRecherche> ACles, bool APartielles);
  // The rows changed under the keys.
  void OublierCles();
  // The typed text over the keys of ALignes grid rows, cells of kind AGenre: false when such
  // cells cannot be searched or the keys end before the range. ARassembler(n) gathers partial
  // keys up to row n (excluded). A longer text resumes where its beginning was found; a text
  // no row starts with makes the search read every row.
  bool Chercher(TypeDrawCell AGenre, int ALignes, const std::function<void(int)> &ARassembler,
                TMatchParse &AResultat);

 private:
  // The first row of ADepuis to AFin whose key starts with ACherche, gathering as far as it.
  bool ChercherDebutProgressif(const QString &ACherche, int ADepuis, int AFin,
                               const std::function<void(int)> &ARassembler, TMatchParse &AResultat);

  QString FTexte;
  TEtat FEtat = Aucun;
  int FDebut = 0;
  int FFin = 0;
  TMatchParse FResultat = ResultatVide;
  uint32_t FDelai = 0;
  std::unique_ptr<TClesRecherche> FCles;
  bool FPartielles = false;
  // Where the last search found a row starting with the text: the text as compared, the range,
  // and the row among the keys (-1 for none).
  struct TDerniere {
    QString Texte;
    int Debut = 0;
    int Fin = -1;
    int Index = -1;
  };
  TDerniere FDerniere;
};
