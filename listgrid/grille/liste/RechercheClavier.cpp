#include "listgrid/grille/liste/RechercheClavier.h"

#include <algorithm>

#include "listgrid/recherche/ClesRecherche.h"

namespace {
// The first block is a few screens of rows; each next one is twice the last, so that a search
// reading the whole column gathers it in about twenty blocks.
constexpr int64_t PremierBloc = 4096;
constexpr int64_t BlocMax = int64_t(1) << 22;
}  // namespace

TRechercheClavier::TRechercheClavier() = default;
TRechercheClavier::~TRechercheClavier() = default;

void TRechercheClavier::Taper(QChar AChar, int ADebut, int AFin) {
  if (AChar.unicode() == 8)
    texte_.chop(1);
  else
    texte_.append(AChar);
  Borner(ADebut, AFin);
}

uint32_t TRechercheClavier::Armer() {
  delai_ = 1000 + 300 * uint32_t(std::min<qsizetype>(5, texte_.size()));
  return delai_;
}

void TRechercheClavier::Borner(int ADebut, int AFin) {
  debut_ = ADebut;
  fin_ = AFin;
}

bool TRechercheClavier::Reinitialiser() {
  const bool affichee = Affichee();
  texte_.clear();
  etat_ = Aucun;
  debut_ = 0;
  fin_ = 0;
  resultat_ = ResultatVide;
  delai_ = 0;
  OublierCles();
  return affichee;
}

bool TRechercheClavier::Arreter() {
  const bool affichee = Affichee();
  resultat_ = ResultatVide;
  if (texte_.isEmpty()) return false;
  texte_.clear();
  etat_ = Aucun;
  return affichee;
}

void TRechercheClavier::PrendreCles(std::unique_ptr<TClesRecherche> ACles, bool APartielles) {
  cles_ = std::move(ACles);
  partielles_ = APartielles;
  derniere_ = {};
}

void TRechercheClavier::OublierCles() {
  cles_.reset();
  partielles_ = false;
  derniere_ = {};
}

bool TRechercheClavier::Chercher(TypeDrawCell AGenre, int ALignes,
                                 const std::function<void(int)> &ARassembler,
                                 TMatchParse &AResultat) {
  if (!cles_) return false;
  // Partial keys stand for every row: the rest is gathered when the search reads it.
  const int lignesCles = partielles_ ? ALignes : int(cles_->Taille());
  if (!EstGenreCherchable(AGenre) || lignesCles < debut_) return false;
  fin_ = std::min(fin_, lignesCles - 1);
  etat_ = Grille;
  // A longer text starts no row before the one its beginning was found at.
  const QString compare = TexteCherche(texte_);
  const bool suite = derniere_.Index >= 0 && derniere_.Debut == debut_ && derniere_.Fin == fin_ &&
                     compare.startsWith(derniere_.Texte);
  int depuis = suite ? derniere_.Index : debut_;
  bool trouve = false;
  if (partielles_) {
    trouve = ChercherDebutProgressif(compare, depuis, fin_, ARassembler, AResultat);
    if (!trouve) {
      // No row starts with the text: the whole search reads every row, from the first.
      ARassembler(ALignes);
      partielles_ = false;
      depuis = debut_;
    }
  }
  if (!trouve) ::Chercher(texte_, *cles_, debut_, fin_, AGenre, AResultat, depuis);
  derniere_ = {compare, debut_, fin_, AResultat.Methode == apStartsWith ? AResultat.Index : -1};
  return true;
}

bool TRechercheClavier::ChercherDebutProgressif(const QString &ACherche, int ADepuis, int AFin,
                                                const std::function<void(int)> &ARassembler,
                                                TMatchParse &AResultat) {
  int64_t bloc = PremierBloc;
  for (int64_t lu = std::max(ADepuis, 0); lu <= AFin; bloc = std::min(2 * bloc, BlocMax)) {
    const int64_t faites = static_cast<int64_t>(cles_->Taille());
    const int64_t jusque = std::min<int64_t>(int64_t(AFin) + 1, std::max(faites, lu + bloc));
    ARassembler(static_cast<int>(jusque));
    if (static_cast<int64_t>(cles_->Taille()) < jusque) return false;
    if (ChercherDebutTexte(ACherche, *cles_, static_cast<int32_t>(lu),
                           static_cast<int32_t>(jusque - 1), AResultat))
      return true;
    lu = jusque;
  }
  return false;
}
