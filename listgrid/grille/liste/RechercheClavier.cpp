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
    FTexte.chop(1);
  else
    FTexte.append(AChar);
  Borner(ADebut, AFin);
}

uint32_t TRechercheClavier::Armer() {
  FDelai = 1000 + 300 * uint32_t(std::min<qsizetype>(5, FTexte.size()));
  return FDelai;
}

void TRechercheClavier::Borner(int ADebut, int AFin) {
  FDebut = ADebut;
  FFin = AFin;
}

bool TRechercheClavier::Reinitialiser() {
  const bool affichee = Affichee();
  FTexte.clear();
  FEtat = Aucun;
  FDebut = 0;
  FFin = 0;
  FResultat = ResultatVide;
  FDelai = 0;
  OublierCles();
  return affichee;
}

bool TRechercheClavier::Arreter() {
  const bool affichee = Affichee();
  FResultat = ResultatVide;
  if (FTexte.isEmpty()) return false;
  FTexte.clear();
  FEtat = Aucun;
  return affichee;
}

void TRechercheClavier::PrendreCles(std::unique_ptr<TClesRecherche> ACles, bool APartielles) {
  FCles = std::move(ACles);
  FPartielles = APartielles;
  FDerniere = {};
}

void TRechercheClavier::OublierCles() {
  FCles.reset();
  FPartielles = false;
  FDerniere = {};
}

bool TRechercheClavier::Chercher(TypeDrawCell AGenre, int ALignes,
                                 const std::function<void(int)> &ARassembler,
                                 TMatchParse &AResultat) {
  if (!FCles) return false;
  // Partial keys stand for every row: the rest is gathered when the search reads it.
  const int lignesCles = FPartielles ? ALignes : int(FCles->Taille());
  if (!EstGenreCherchable(AGenre) || lignesCles < FDebut) return false;
  FFin = std::min(FFin, lignesCles - 1);
  FEtat = Grille;
  // A longer text starts no row before the one its beginning was found at.
  const QString compare = TexteCherche(FTexte);
  const bool suite = FDerniere.Index >= 0 && FDerniere.Debut == FDebut && FDerniere.Fin == FFin &&
                     compare.startsWith(FDerniere.Texte);
  int depuis = suite ? FDerniere.Index : FDebut;
  bool trouve = false;
  if (FPartielles) {
    trouve = ChercherDebutProgressif(compare, depuis, FFin, ARassembler, AResultat);
    if (!trouve) {
      // No row starts with the text: the whole search reads every row, from the first.
      ARassembler(ALignes);
      FPartielles = false;
      depuis = FDebut;
    }
  }
  if (!trouve) ::Chercher(FTexte, *FCles, FDebut, FFin, AGenre, AResultat, depuis);
  FDerniere = {compare, FDebut, FFin, AResultat.Methode == apStartsWith ? AResultat.Index : -1};
  return true;
}

bool TRechercheClavier::ChercherDebutProgressif(const QString &ACherche, int ADepuis, int AFin,
                                                const std::function<void(int)> &ARassembler,
                                                TMatchParse &AResultat) {
  int64_t bloc = PremierBloc;
  for (int64_t lu = std::max(ADepuis, 0); lu <= AFin; bloc = std::min(2 * bloc, BlocMax)) {
    const int64_t faites = static_cast<int64_t>(FCles->Taille());
    const int64_t jusque = std::min<int64_t>(int64_t(AFin) + 1, std::max(faites, lu + bloc));
    ARassembler(static_cast<int>(jusque));
    if (static_cast<int64_t>(FCles->Taille()) < jusque) return false;
    if (ChercherDebutTexte(ACherche, *FCles, static_cast<int32_t>(lu),
                           static_cast<int32_t>(jusque - 1), AResultat))
      return true;
    lu = jusque;
  }
  return false;
}
