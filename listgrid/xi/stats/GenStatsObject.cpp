#include "listgrid/xi/stats/GenStatsObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"

const std::array<TColor, 10> PaletteStats = {0xC0DCC0, 0xFF6666, 0x66FFFF, 0x9966FF, 0x33CC99,
                                             0xFF9966, 0x66CCFF, 0xFFCC66, 0x6699FF, 0xFFFF66};

namespace {

enum TGroupementDate : uint8_t { gdAnnee, gdMois, gdJour };
enum TGroupementHeure : uint8_t { ghHeure, ghMinute, ghSeconde };

// At 30 distinct texts and more, texts are grouped by their first letter.
constexpr size_t TextesDistinctsMax = 30;
// At 31 distinct numbers and more, mostly distinct, numbers are grouped in ranges.
constexpr size_t NombresDistinctsPourTranches = 31;
constexpr int NombreTranchesMax = 10;

bool EstGenreNumerique(TypeDrawCell AGenre) {
  return AGenre == dwNombre || AGenre == dwDate || AGenre == dwTime || AGenre == dwDuree ||
         AGenre == dwValTexte;
}

bool EstGenreTexte(TypeDrawCell AGenre) {
  return AGenre == dwTexte || AGenre == dwTel || AGenre == dwMail || AGenre == dwLink;
}

bool EstCoche(TypeCocheSelec ACoche) {
  return ACoche == csCocheVerteAvecCadre || ACoche == csCocheGriseAvecCadre ||
         ACoche == csCocheVerteInactiveAvecCadre || ACoche == csCocheGriseInactiveAvecCadre;
}

// Ascending; a value that is no number (NaN) after every other, so the order stays a total one.
bool ValeurAvant(double A, double B) {
  if (std::isnan(A)) return false;
  if (std::isnan(B)) return true;
  return A < B;
}

// How the cells' values are grouped, chosen from their spread.
struct TGroupement {
  TGroupementDate Date = gdJour;
  TGroupementHeure Heure = ghSeconde;
  // The width of a number range; 0 while numbers are grouped by their text.
  double LargeurTranche = 0;
};

// How many distinct texts (counted up to TextesDistinctsMax) and distinct numbers the cells of
// the level hold.
struct TDistincts {
  size_t Textes = 0;
  size_t Nombres = 0;
};

TDistincts CompterDistincts(std::vector<TypeInfosCell> &ACellules, int32_t ANiveau) {
  std::set<QString> textes;
  // Only how many distinct numbers there are matters: they are gathered, then sorted once,
  // rather than kept ordered one by one. NaN has no place in an order: it is left out.
  std::vector<double> nombres;
  // One reservation for at most every cell rather than copies at each growth: the pages never
  // written are never handed out.
  nombres.reserve(ACellules.size());
  for (TypeInfosCell &c : ACellules) {
    if (ANiveau >= 0 && c.Level != ANiveau) continue;
    if (EstGenreTexte(c.FDrawCell)) {
      if (textes.size() < TextesDistinctsMax) textes.insert(c.ToString(iceStat));
    } else if (EstGenreNumerique(c.FDrawCell) && !std::isnan(c.FValue)) {
      nombres.push_back(c.FValue);
    }
  }
  std::sort(nombres.begin(), nombres.end());
  nombres.erase(std::unique(nombres.begin(), nombres.end()), nombres.end());
  return {textes.size(), nombres.size()};
}

// The width of the ranges numbers are grouped in, and its caption, when they are many and mostly
// distinct; false when they are not, or when their bounds give no usable width.
bool LargeurTranches(const TSyntheseStats &ASynthese, size_t ADistincts, double &ALargeur,
                     QString &ALegende) {
  const double nombre = ASynthese[4].FValue;
  if (ADistincts < NombresDistinctsPourTranches || ADistincts / nombre <= 0.5) return false;
  const int tranches = static_cast<int>(std::min<size_t>(ADistincts, NombreTranchesMax));
  const double mini = ASynthese[0].FValue, maxi = ASynthese[1].FValue;
  // Bounds far apart overflow their difference, not their parts.
  double largeur = (maxi - mini) / tranches;
  if (!std::isfinite(largeur)) largeur = maxi / tranches - mini / tranches;
  // Values all equal once rounded, or an infinite one, give no usable width: the values are then
  // grouped by their text.
  if (!(largeur > 0) || !std::isfinite(largeur)) return false;
  ALargeur = largeur;
  ALegende = Format(QStringLiteral(" (%s)"),
                    Format(QStringLiteral("groupés par %s"), FloatToStr(largeur)));
  return true;
}

// Dates spread over more than two years go by year, over more than three months by month, else
// by day; the caption says the span.
TGroupementDate GroupementDates(double AMini, double AMaxi, QString &ALegende) {
  int a1 = 0, m1 = 0, j1 = 0, a2 = 0, m2 = 0, j2 = 0;
  DecodeDate(AMini, a1, m1, j1);
  DecodeDate(AMaxi, a2, m2, j2);
  const QString formatMois = QStringLiteral("mmm yyyy");
  if (a2 - a1 > 2) {
    ALegende = Format(QStringLiteral("(%d - %d)"), a1, a2);
    return gdAnnee;
  }
  if ((a2 - a1) * 12 + (m2 - m1) > 3) {
    ALegende = Format(QStringLiteral("(%s - %s)"), FormatDateTime(formatMois, AMini),
                      FormatDateTime(formatMois, AMaxi));
    return gdMois;
  }
  ALegende = Format(QStringLiteral("(%s)"), FormatDateTime(formatMois, AMini));
  return gdJour;
}

TGroupementHeure GroupementHeures(double AMini, double AMaxi) {
  int h1 = 0, n1 = 0, s1 = 0, z1 = 0, h2 = 0, n2 = 0, s2 = 0, z2 = 0;
  DecodeTime(AMini, h1, n1, s1, z1);
  DecodeTime(AMaxi, h2, n2, s2, z2);
  if (std::abs(h2 - h1) > 2) return ghHeure;
  if (std::abs(n2 - n1) > 2) return ghMinute;
  return ghSeconde;
}

// The grouping of each kind the cells hold (ANombreParGenre), from its summary (AResumer), and
// the caption complement saying it.
TGroupement ChoisirGroupement(const std::array<int32_t, dwDrawCtrl + 1> &ANombreParGenre,
                              size_t ANombresDistincts,
                              const std::function<bool(TypeDrawCell, TSyntheseStats &)> &AResumer,
                              QString &ALegende) {
  TGroupement groupement;
  TSyntheseStats synthese;
  for (int g = 0; g <= dwDrawCtrl; ++g) {
    const auto genre = static_cast<TypeDrawCell>(g);
    if (ANombreParGenre[g] == 0) continue;
    switch (genre) {
      case dwNombre:
      case dwValTexte:
        if (AResumer(genre, synthese))
          LargeurTranches(synthese, ANombresDistincts, groupement.LargeurTranche, ALegende);
        break;
      case dwDate:
      case dwTime: {
        if (!AResumer(genre, synthese)) break;
        const double mini = synthese[0].FValue, maxi = synthese[1].FValue;
        if (!EstDateHeureRepresentable(mini) || !EstDateHeureRepresentable(maxi)) break;
        if (genre == dwDate)
          groupement.Date = GroupementDates(mini, maxi, ALegende);
        else
          groupement.Heure = GroupementHeures(mini, maxi);
        break;
      }
      case dwDuree:
        groupement.Heure = ghHeure;
        break;
      default:
        break;
    }
  }
  return groupement;
}

// The range of numbers a value falls in, counted in doubles: a huge quotient never overflows an
// integer, and a range whose bound is beyond the doubles is no range.
struct TTranche {
  bool Valide = false;
  // The range's number by its bits: -0 and 0 stay apart, and each finds its group through its
  // own caption.
  uint64_t Cle = 0;
  double Bas = 0, Haut = 0;
};

TTranche TrancheDe(double AValeur, double ALargeur) {
  const double k = ALargeur > 0 ? std::trunc(AValeur / ALargeur) : 0;
  TTranche t;
  t.Bas = k * ALargeur;
  t.Haut = (k + 1) * ALargeur;
  t.Valide = ALargeur > 0 && std::isfinite(t.Bas) && std::isfinite(t.Haut);
  t.Cle = std::bit_cast<uint64_t>(k);
  return t;
}

// The caption of the group a cell goes to; empty for the group of empty texts.
QString LegendeCellule(const TypeInfosCell &ACellule, const QString &ATexte,
                       const TGroupement &AGroupement, const TTranche &ATranche,
                       bool AParPremiereLettre) {
  const double v = ACellule.FValue;
  switch (ACellule.FDrawCell) {
    case dwTexte:
      return AParPremiereLettre ? ATexte.left(1) : ATexte;
    case dwNombre:
    case dwValTexte:
      return ATranche.Valide
                 ? Format(QStringLiteral("%.1f < X < %.1f"), ATranche.Bas, ATranche.Haut)
                 : ATexte;
    case dwDate: {
      if (!(v > 0) || !EstDateHeureRepresentable(v)) return {};
      int a = 0, m = 0, j = 0;
      DecodeDate(v, a, m, j);
      if (AGroupement.Date == gdAnnee) return QString::number(a);
      if (AGroupement.Date == gdMois)
        return FormatSettings().ShortMonthNames[static_cast<size_t>(m - 1)];
      return QString::number(j);
    }
    case dwTime: {
      if (!EstDateHeureRepresentable(v)) return ATexte;
      int h = 0, n = 0, s = 0, z = 0;
      DecodeTime(v, h, n, s, z);
      return QString::number(AGroupement.Heure == ghHeure    ? h
                             : AGroupement.Heure == ghMinute ? n
                                                             : s);
    }
    case dwCoche:
      return EstCoche(ACellule.FTypeCoche) ? QStringLiteral("X") : QString();
    default:
      return ATexte;
  }
}

// The groups as the cells are handed to them: each caption's total and its cells' list (in the
// statistics' groups), a caption's group and list found once per caption rather than once per
// cell, and a range's group found by its number, so that a range's caption is written once and
// not for each of its cells.
class TRepartition {
 public:
  explicit TRepartition(TGroupesStats &AGroupes) : cellules_(AGroupes) {}
  // Whether the cell's range already has its group, which then took the cell.
  bool AjouterATranche(const TTranche &ATranche, double AApport, int32_t ACellule) {
    if (!ATranche.Valide) return false;
    const auto connue = tranches_.find(ATranche.Cle);
    if (connue == tranches_.end()) return false;
    groupes_[connue->second.FGroupe].FValue += AApport;
    connue->second.FCellules->push_back(ACellule);
    return true;
  }
  void Ajouter(const QString &ALegende, TypeDrawCell AGenre, double AApport, int32_t ACellule,
               const TTranche &ATranche) {
    auto [it, nouveau] = parLegende_.try_emplace(ALegende, TGroupe{groupes_.size(), nullptr});
    if (nouveau) {
      TGroupedValues g;
      g.FCaption = ALegende;
      g.FType = AGenre;
      g.FValue = AApport;
      groupes_.push_back(g);
      it->second.FCellules = &cellules_[ALegende];
    } else {
      groupes_[it->second.FGroupe].FValue += AApport;
    }
    // The cells come in ascending order: each one goes at the end of its caption's list.
    it->second.FCellules->push_back(ACellule);
    if (ATranche.Valide) tranches_.emplace(ATranche.Cle, it->second);
  }
  // The groups by ascending total, each with its chart colour.
  void Ranger(std::vector<TGroupedValues> &AValeurs) {
    std::sort(groupes_.begin(), groupes_.end(),
              [](const TGroupedValues &A, const TGroupedValues &B) {
                return ValeurAvant(A.FValue, B.FValue);
              });
    for (size_t i = 0; i < groupes_.size(); ++i) {
      groupes_[i].FColor = PaletteStats[i % PaletteStats.size()];
      AValeurs.push_back(groupes_[i]);
    }
  }

 private:
  struct TGroupe {
    size_t FGroupe;
    std::vector<int32_t> *FCellules;
  };
  TGroupesStats &cellules_;
  std::map<QString, TGroupe> parLegende_;
  std::unordered_map<uint64_t, TGroupe> tranches_;
  std::vector<TGroupedValues> groupes_;
};

}  // namespace

TGenStatsObject::TGenStatsObject() : FStatsData(std::make_unique<TXiStatsData>()) {}

TGenStatsObject::~TGenStatsObject() = default;

void TGenStatsObject::DefinirCellules(int32_t ANiveau,
                                      const std::vector<TypeInfosCell> *ACellules) {
  if (!ACellules) {
    // What was given before is computed with the level it was given with.
    Preparer();
    FNiveau = ANiveau;
    return;
  }
  FNiveau = ANiveau;
  FValeurs.clear();
  FADecrire = FACalculer = false;
  FCellules = *ACellules;
  Calculer();
}

void TGenStatsObject::Vider() {
  FGroupes.clear();
  GarderCellulesDesLignes();
  FCellules.clear();
  FValeurs.clear();
  FADecrire = FACalculer = false;
}

void TGenStatsObject::Calculer() {
  DecrireSiValeurs();
  FACalculer = false;
  FGroupes.clear();
  FValeursGroupees.clear();
  FTextes.clear();
  // A legend belongs to the cells it was computed from: the next cells may have none.
  FLegende.clear();
  FStatsData->Vider();
  FLignesAFaire = false;
  std::vector<TypeInfosCell>().swap(FCellulesDesLignes);
  FTexteEcritParCalcul.assign(FCellules.size(), false);
  if (FCellules.empty()) return;

  // The rows of the number-like cells are made when first asked for; each kind's count is what
  // their counters would say.
  FLignesAFaire = true;
  std::array<int32_t, dwDrawCtrl + 1> nombreParGenre{};
  for (const TypeInfosCell &c : FCellules)
    if (EstGenreNumerique(c.FDrawCell)) ++nombreParGenre[c.FDrawCell];
  const TDistincts distincts = CompterDistincts(FCellules, FNiveau);
  const TGroupement groupement = ChoisirGroupement(
      nombreParGenre, distincts.Nombres,
      [&](TypeDrawCell AGenre, TSyntheseStats &ASynthese) {
        return ResumerCellules(FCellules, AGenre, 0, FNiveau, ASynthese);
      },
      FLegende);

  TRepartition repartition(FGroupes);
  const bool parPremiereLettre = distincts.Textes >= TextesDistinctsMax;
  FTextes.reserve(static_cast<qsizetype>(FCellules.size()));
  for (size_t i = 0; i < FCellules.size(); ++i) {
    TypeInfosCell &c = FCellules[i];
    if (c.FDrawCell == dwHtml) continue;
    if (FNiveau >= 1 && c.Level != FNiveau) continue;
    // The text kept in the record is one the rows never carry.
    if (c.FToString.isEmpty()) FTexteEcritParCalcul[i] = true;
    const QString texte = c.ToString(iceStat);
    if (!texte.trimmed().isEmpty()) FTextes.append(texte);
    const bool enValeur = c.FDrawCell == dwNombre || c.FDrawCell == dwValTexte;
    const double apport = enValeur ? c.FValue : 1;
    const TTranche tranche = enValeur ? TrancheDe(c.FValue, groupement.LargeurTranche) : TTranche{};
    const auto numero = static_cast<int32_t>(i);
    if (repartition.AjouterATranche(tranche, apport, numero)) continue;
    QString legende = LegendeCellule(c, texte, groupement, tranche, parPremiereLettre);
    if (legende.isEmpty()) legende = QStringLiteral("<vide>");
    repartition.Ajouter(legende, c.FDrawCell, apport, numero, tranche);
  }
  repartition.Ranger(FValeursGroupees);
}
