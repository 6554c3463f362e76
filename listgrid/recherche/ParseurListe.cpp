#include "listgrid/recherche/ParseurListe.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QDate>
#include <QLocale>

#include "core/objets/QvTickCount.h"
#include "core/texte/Chaine.h"
#include "drawing/DateFormat.h"
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"

namespace {

constexpr qsizetype LongueurRechercheMax = 20;

// At most one candidate per method, in the order they were first proposed. A text column
// proposes a candidate at nearly every cell it passes: each method's candidate is found without
// a search.
class TCandidats {
 public:
  TCandidats() {
    liste_.reserve(apPire + 1);
    position_.fill(-1);
  }

  void Ajouter(TypeMethodeParseur AMethode, uint8_t APonderation, int32_t AIndex, bool AAvant,
               int32_t AProfondeur, double ADistance, TypeDrawCell ATypeCell) {
    const double distance = std::fabs(ADistance);
    if (const int8_t p = position_[AMethode]; p >= 0) {
      TMatchParse &m = liste_[static_cast<size_t>(p)];
      // A deeper common start, then a nearer character, then a cell after the text wins.
      const bool remplacer = m.Profondeur < AProfondeur ||
                             (m.Profondeur == AProfondeur && distance < m.Distance) ||
                             (m.Profondeur == AProfondeur && distance == m.Distance && !m.Avant);
      if (remplacer) {
        m.Index = AIndex;
        m.Avant = AAvant;
        m.Profondeur = AProfondeur;
        m.Distance = distance;
        m.TypeCell = ATypeCell;
      }
      return;
    }
    TMatchParse m;
    m.Methode = AMethode;
    m.Ponderation = APonderation;
    m.Index = AIndex;
    m.Distance = distance;
    m.Profondeur = AProfondeur;
    m.Avant = AAvant;
    m.TypeCell = ATypeCell;
    position_[AMethode] = static_cast<int8_t>(liste_.size());
    liste_.push_back(m);
  }

  bool Vide() const { return liste_.empty(); }
  bool AvecPoids4() const {
    return std::any_of(liste_.begin(), liste_.end(),
                       [](const TMatchParse &m) { return m.Ponderation >= 4; });
  }
  const std::vector<TMatchParse> &Liste() const { return liste_; }

 private:
  std::vector<TMatchParse> liste_;
  std::array<int8_t, apPire + 1> position_;
};

// Whether the cell's text starts with the sought text; with ordering, a text that does not
// proposes where it parts from the sought one.
bool TesterTexte(const QString &ATexteCellule, const QString &ACherche, bool AOrdonner,
                 int32_t AIndex, TypeDrawCell ATypeCell, TCandidats &ACandidats) {
  if (ATexteCellule.isEmpty() || ACherche.isEmpty()) return false;
  const char16_t *c = reinterpret_cast<const char16_t *>(ATexteCellule.constData());
  const char16_t *s = reinterpret_cast<const char16_t *>(ACherche.constData());
  const qsizetype commun = std::min(ATexteCellule.size(), ACherche.size());
  const qsizetype k = std::mismatch(c, c + commun, s).first - c;
  if (k == ACherche.size()) {
    ACandidats.Ajouter(apStartsWith, 4, AIndex, false, 0, 0, ATypeCell);
    return true;
  }
  if (AOrdonner && k < commun) {
    ACandidats.Ajouter(apOrd, 4, AIndex, c[k] > s[k], static_cast<int32_t>(k + 1),
                       static_cast<double>(c[k]) - static_cast<double>(s[k]), ATypeCell);
  }
  return false;
}

// A hint only: an address that holds nothing (a text without characters) is no fault. Always
// inlined: the compiler sees no effect in a function that only prefetches, and would drop a
// call to it.
[[gnu::always_inline]] inline void Precharger(const void *AAdresse) {
  __builtin_prefetch(AAdresse, 0, 0);
}

// The cells as the search reads them. The cells lie hundreds of bytes apart, too far for the
// processor to guess that a scan reading one field of each will want the next ones: the field is
// asked for some cells ahead, so that the scan waits on memory once for many cells instead of
// once a cell.
class TColonneCellules {
 public:
  static constexpr int32_t AvanceLecture = 16;

  explicit TColonneCellules(std::vector<TypeInfosCell> &ACellules)
      : cellules_(ACellules.data()), taille_(ACellules.size()) {}

  size_t Taille() const { return taille_; }
  TypeDrawCell Genre(int32_t AIndex) const { return cellules_[AIndex].FDrawCell; }
  double Valeur(int32_t AIndex) const { return cellules_[AIndex].FValue; }
  const QString &Texte(int32_t AIndex) const { return TexteRechercheCellule(cellules_[AIndex]); }
  [[gnu::always_inline]] void PrechargerValeur(int32_t AIndex) const {
    Precharger(&cellules_[AIndex].FValue);
  }
  // Before the cell AIndex is compared: the record of a cell far enough ahead, and the
  // characters of a nearer one whose record has arrived meanwhile.
  [[gnu::always_inline]] void PrechargerTexte(int32_t AIndex, int32_t AFin) const {
    if (AIndex + 2 * AvanceLecture <= AFin)
      Precharger(&cellules_[AIndex + 2 * AvanceLecture].FToString);
    if (AIndex + AvanceLecture <= AFin)
      Precharger(cellules_[AIndex + AvanceLecture].FToString.constData());
  }

 private:
  TypeInfosCell *cellules_;
  size_t taille_;
};

// The keys as the search reads them: side by side, the values and the texts' records need no
// hint; only the texts' characters, each in an allocation of its own, are asked for ahead.
class TColonneCles {
 public:
  static constexpr int32_t AvanceLecture = 16;

  explicit TColonneCles(const TClesRecherche &ACles) : cles_(ACles) {}

  size_t Taille() const { return cles_.Taille(); }
  TypeDrawCell Genre(int32_t AIndex) const { return cles_.Genre(AIndex); }
  double Valeur(int32_t AIndex) const { return cles_.Valeur(AIndex); }
  const QString &Texte(int32_t AIndex) const { return cles_.Texte(AIndex); }
  void PrechargerValeur(int32_t) const {}
  [[gnu::always_inline]] void PrechargerTexte(int32_t AIndex, int32_t AFin) const {
    if (AIndex + AvanceLecture <= AFin) Precharger(cles_.Texte(AIndex + AvanceLecture).constData());
  }

 private:
  const TClesRecherche &cles_;
};

// The first position of ADebut..AFin whose value is at or above ASeuil, AFin + 1 when none is.
template <class TColonne>
int32_t PremiereValeurAtteinte(const TColonne &AColonne, int32_t ADebut, int32_t AFin,
                               double ASeuil) {
  constexpr int32_t avance = TColonne::AvanceLecture;
  int32_t i = ADebut;
  for (; i <= AFin - avance; ++i) {
    AColonne.PrechargerValeur(i + avance);
    if (AColonne.Valeur(i) >= ASeuil) return i;
  }
  for (; i <= AFin; ++i)
    if (AColonne.Valeur(i) >= ASeuil) return i;
  return i;
}

// The last position of ADebut..AFin holding a cell of kind AGenre, -1 when none does.
template <class TColonne>
int32_t DerniereDuGenre(const TColonne &AColonne, int32_t ADebut, int32_t AFin,
                        TypeDrawCell AGenre) {
  for (int32_t i = AFin; i >= ADebut; --i)
    if (AColonne.Genre(i) == AGenre) return i;
  return -1;
}

bool EstGenreValeur(TypeDrawCell AGenre) {
  return AGenre == dwNombre || AGenre == dwTime || AGenre == dwDuree || AGenre == dwValTexte;
}

// A day typed with or without its month and year, completed from the first date of the range
// (today without one); 0 when the text is no day or the parts form no date.
template <class TColonne>
double DateCherchee(const QString &ATexte, const TColonne &AColonne, int32_t ADebut, int32_t AFin) {
  uint16_t annee = 0, mois = 0, jour = 0;
  if (!LireDateCourte(ATexte, annee, mois, jour)) return 0;
  double reference = -1;
  for (int32_t i = ADebut; i <= AFin; ++i) {
    const double v = AColonne.Valeur(i);
    if (AColonne.Genre(i) == dwDate && v >= 1 && EstDateHeureRepresentable(v)) {
      reference = v;
      break;
    }
  }
  if (reference < 0)
    reference = std::trunc(HeureSystemeMsVersDateTime(false, Horloge().HeureSystemeMs()));
  int anneeRef = 0, moisRef = 0, jourRef = 0;
  DecodeDate(reference, anneeRef, moisRef, jourRef);
  const int a = annee != 0 ? annee : anneeRef;
  const int m = mois != 0 ? mois : moisRef;
  if (a < 1 || a > 9999 || !QDate::isValid(a, m, jour)) return 0;
  try {
    return EncodeDate(a, m, jour);
  } catch (const EConvertError &) {
    return 0;
  }
}

// A text column's search ends at the first row starting with the text, and that row is then the
// answer whatever was met before it: rows known not to start with the text need not be read.
template <class TColonne>
bool PremierCommencantDepuis(const QString &ACherche, const TColonne &AColonne, int32_t ADepuis,
                             int32_t AFin, TMatchParse &AResultat) {
  TCandidats candidats;
  for (int32_t i = ADepuis; i <= AFin; ++i) {
    AColonne.PrechargerTexte(i, AFin);
    if (TesterTexte(AColonne.Texte(i), ACherche, false, i, AColonne.Genre(i), candidats)) {
      AResultat = candidats.Liste().front();
      return true;
    }
  }
  return false;
}

template <class TColonne>
void ChercherDans(const QString &ATexte, const TColonne &AColonne, int32_t ADebut, int32_t AFin,
                  TypeDrawCell AGenre, TMatchParse &AResultat, int32_t ADepuis = -1) {
  AResultat = TMatchParse();
  if (AFin < ADebut) return;
  if (ADebut < 0 || static_cast<uint64_t>(AFin) >= AColonne.Taille())
    throw ERangeError(Format(QStringLiteral("Recherche hors de la liste (%d à %d sur %d lignes)"),
                             ADebut, AFin, static_cast<int64_t>(AColonne.Taille())));

  const QString cherche = TexteCherche(ATexte);
  const bool genreTexte = !EstGenreParValeur(AGenre);
  if (genreTexte && ADepuis > ADebut && ADepuis <= AFin &&
      PremierCommencantDepuis(cherche, AColonne, ADepuis, AFin, AResultat))
    return;
  TypeInfosCell celluleCherchee;
  InfosCellDepuisTexte(cherche, celluleCherchee);
  const TypeDrawCell genreCherche = celluleCherchee.FDrawCell;
  const double valeurCherchee = celluleCherchee.FValue;
  const bool chercheValeur = EstGenreValeur(genreCherche);
  const double dateCherchee = AGenre == dwDate ? DateCherchee(cherche, AColonne, ADebut, AFin) : 0;
  const double nombreCellules = static_cast<double>(AFin) - ADebut + 1;

  TCandidats candidats;
  int32_t repli = -1;
  switch (AGenre) {
    case dwNombre:
    case dwTime:
    case dwDuree:
    case dwDate: {
      // The first cell at or above the sought value decides; NaN is never at or above anything,
      // so a NaN cell is passed as one below and a NaN sought value passes every cell.
      const double seuil = AGenre == dwDate ? dateCherchee : valeurCherchee;
      const int32_t arret = PremiereValeurAtteinte(AColonne, ADebut, AFin, seuil);
      if (arret <= AFin) {
        const double v = AColonne.Valeur(arret);
        if (v == seuil)
          candidats.Ajouter(apValeur, 4, arret, false, 0, 0, AColonne.Genre(arret));
        else  // a date's distance is counted from the typed value, not from the completed date
          candidats.Ajouter(apValeurPresque, 3, arret, true, 0, v - valeurCherchee,
                            AColonne.Genre(arret));
      }
      // The cells passed are below the value: in a number, time or duration column any of them
      // is a fallback when a value is sought, else only those of the sought kind.
      if (AGenre != dwDate && chercheValeur)
        repli = arret - 1 >= ADebut ? arret - 1 : -1;
      else
        repli = DerniereDuGenre(AColonne, ADebut, arret - 1, genreCherche);
      break;
    }
    case dwValTexte:
      for (int32_t i = ADebut; i <= AFin; ++i) {
        const double v = AColonne.Valeur(i);
        const TypeDrawCell genre = AColonne.Genre(i);
        bool valeurDessous = false;
        bool arret = false;
        if (v == valeurCherchee) {
          if (celluleCherchee.FTexte.isEmpty()) {
            candidats.Ajouter(apValeur, 4, i, false, 0, 0, genre);
            arret = true;
          } else {
            arret = TesterTexte(AColonne.Texte(i), cherche, true, i, genre, candidats);
            valeurDessous = !arret;
          }
        } else if (v > valeurCherchee) {
          if (candidats.Vide())
            candidats.Ajouter(apValeurTextePresque, 3, i, true, 0, v - valeurCherchee, genre);
          arret = true;
        } else {
          valeurDessous = true;
        }
        if (arret) break;
        if ((valeurDessous && chercheValeur) || genre == genreCherche) repli = i;
      }
      break;
    default:
      for (int32_t i = ADebut; i <= AFin; ++i) {
        AColonne.PrechargerTexte(i, AFin);
        const TypeDrawCell genre = AColonne.Genre(i);
        if (TesterTexte(AColonne.Texte(i), cherche, true, i, genre, candidats)) break;
        if (genre == genreCherche) repli = i;
      }
      break;
  }

  if (!candidats.AvecPoids4()) {
    for (int32_t i = ADebut; i <= AFin; ++i) {
      AColonne.PrechargerTexte(i, AFin);
      if (TesterTexte(AColonne.Texte(i), cherche, false, i, AColonne.Genre(i), candidats)) break;
    }
  }

  if (candidats.Vide() && repli >= 0)
    candidats.Ajouter(apPire, 1, repli, true, 0, nombreCellules, AColonne.Genre(repli));

  TMatchParse meilleur;
  meilleur.Distance = 2 * nombreCellules;
  for (const TMatchParse &m : candidats.Liste()) {
    const bool remplacer =
        m.Distance < meilleur.Distance ||
        (meilleur.Profondeur >= 1 && meilleur.Profondeur < m.Profondeur) ||
        (meilleur.Distance != m.Distance && meilleur.Ponderation < m.Ponderation) ||
        (meilleur.Distance == m.Distance && !meilleur.Avant && !m.Avant);
    if (remplacer) meilleur = m;
  }
  AResultat = meilleur;
}

}  // namespace

bool EstGenreCherchable(TypeDrawCell AGenre) {
  return AGenre != dwDefault && AGenre != dwImage && AGenre != dwGlyvon && AGenre != dwCoche;
}

bool EstGenreParValeur(TypeDrawCell AGenre) {
  return EstGenreValeur(AGenre) || AGenre == dwDate;
}

QString TexteCherche(const QString &ATexte) {
  return SupprimerAccents(QLocale().toLower(ATexte)).left(LongueurRechercheMax);
}

void Chercher(const QString &ATexte, std::vector<TypeInfosCell> &ACellules, int32_t ADebut,
              int32_t AFin, TypeDrawCell AGenre, TMatchParse &AResultat) {
  ChercherDans(ATexte, TColonneCellules(ACellules), ADebut, AFin, AGenre, AResultat);
}

void Chercher(const QString &ATexte, const TClesRecherche &ACles, int32_t ADebut, int32_t AFin,
              TypeDrawCell AGenre, TMatchParse &AResultat) {
  ChercherDans(ATexte, TColonneCles(ACles), ADebut, AFin, AGenre, AResultat);
}

bool ChercherDebutTexte(const QString &ACherche, const TClesRecherche &ACles, int32_t ADepuis,
                        int32_t AFin, TMatchParse &AResultat) {
  return PremierCommencantDepuis(ACherche, TColonneCles(ACles), ADepuis, AFin, AResultat);
}

void Chercher(const QString &ATexte, const TClesRecherche &ACles, int32_t ADebut, int32_t AFin,
              TypeDrawCell AGenre, TMatchParse &AResultat, int32_t ADepuis) {
  ChercherDans(ATexte, TColonneCles(ACles), ADebut, AFin, AGenre, AResultat, ADepuis);
}
