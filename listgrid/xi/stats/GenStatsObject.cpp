#include "listgrid/xi/stats/GenStatsObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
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
  TGroupementDate groupementDate = gdJour;
  TGroupementHeure groupementHeure = ghSeconde;
  double largeurTranche = 0;

  // The rows of the number-like cells are made when first asked for; each kind's count is what
  // their counters would say.
  FLignesAFaire = true;
  std::array<int32_t, dwDrawCtrl + 1> nombreParGenre{};
  for (const TypeInfosCell &c : FCellules)
    if (EstGenreNumerique(c.FDrawCell)) ++nombreParGenre[c.FDrawCell];

  std::set<QString> textesDistincts;
  // Only how many distinct numbers there are matters: they are gathered, then sorted once,
  // rather than kept ordered one by one. NaN has no place in an order: it is left out.
  std::vector<double> nombresDistincts;
  // One reservation for at most every cell rather than copies at each growth: the pages never
  // written are never handed out.
  nombresDistincts.reserve(FCellules.size());
  for (TypeInfosCell &c : FCellules) {
    if (FNiveau >= 0 && c.Level != FNiveau) continue;
    if (EstGenreTexte(c.FDrawCell)) {
      if (textesDistincts.size() < TextesDistinctsMax) textesDistincts.insert(c.ToString(iceStat));
    } else if (EstGenreNumerique(c.FDrawCell) && !std::isnan(c.FValue)) {
      nombresDistincts.push_back(c.FValue);
    }
  }
  std::sort(nombresDistincts.begin(), nombresDistincts.end());
  nombresDistincts.erase(std::unique(nombresDistincts.begin(), nombresDistincts.end()),
                         nombresDistincts.end());

  TSyntheseStats synthese;
  for (int g = 0; g <= dwDrawCtrl; ++g) {
    const auto genre = static_cast<TypeDrawCell>(g);
    if (nombreParGenre[g] == 0) continue;
    switch (genre) {
      case dwNombre:
      case dwValTexte: {
        if (!ResumerCellules(FCellules, genre, 0, FNiveau, synthese)) break;
        const double nombre = synthese[4].FValue;
        if (nombresDistincts.size() < NombresDistinctsPourTranches ||
            nombresDistincts.size() / nombre <= 0.5)
          break;
        const int tranches =
            static_cast<int>(std::min<size_t>(nombresDistincts.size(), NombreTranchesMax));
        const double mini = synthese[0].FValue, maxi = synthese[1].FValue;
        // Bounds far apart overflow their difference, not their parts.
        double largeur = (maxi - mini) / tranches;
        if (!std::isfinite(largeur)) largeur = maxi / tranches - mini / tranches;
        // Values all equal once rounded, or an infinite one, give no usable width: the values
        // are then grouped by their text.
        if (!(largeur > 0) || !std::isfinite(largeur)) break;
        largeurTranche = largeur;
        FLegende = Format(QStringLiteral(" (%s)"),
                          Format(QStringLiteral("groupés par %s"), FloatToStr(largeur)));
        break;
      }
      case dwDate: {
        if (!ResumerCellules(FCellules, genre, 0, FNiveau, synthese)) break;
        const double mini = synthese[0].FValue, maxi = synthese[1].FValue;
        if (!EstDateHeureRepresentable(mini) || !EstDateHeureRepresentable(maxi)) break;
        int a1 = 0, m1 = 0, j1 = 0, a2 = 0, m2 = 0, j2 = 0;
        DecodeDate(mini, a1, m1, j1);
        DecodeDate(maxi, a2, m2, j2);
        const QString formatMois = QStringLiteral("mmm yyyy");
        if (a2 - a1 > 2) {
          groupementDate = gdAnnee;
          FLegende = Format(QStringLiteral("(%d - %d)"), a1, a2);
        } else if ((a2 - a1) * 12 + (m2 - m1) > 3) {
          groupementDate = gdMois;
          FLegende = Format(QStringLiteral("(%s - %s)"), FormatDateTime(formatMois, mini),
                            FormatDateTime(formatMois, maxi));
        } else {
          groupementDate = gdJour;
          FLegende = Format(QStringLiteral("(%s)"), FormatDateTime(formatMois, mini));
        }
        break;
      }
      case dwTime: {
        if (!ResumerCellules(FCellules, genre, 0, FNiveau, synthese)) break;
        const double mini = synthese[0].FValue, maxi = synthese[1].FValue;
        if (!EstDateHeureRepresentable(mini) || !EstDateHeureRepresentable(maxi)) break;
        int h1 = 0, n1 = 0, s1 = 0, z1 = 0, h2 = 0, n2 = 0, s2 = 0, z2 = 0;
        DecodeTime(mini, h1, n1, s1, z1);
        DecodeTime(maxi, h2, n2, s2, z2);
        if (std::abs(h2 - h1) > 2)
          groupementHeure = ghHeure;
        else if (std::abs(n2 - n1) > 2)
          groupementHeure = ghMinute;
        else
          groupementHeure = ghSeconde;
        break;
      }
      case dwDuree:
        groupementHeure = ghHeure;
        break;
      default:
        break;
    }
  }

  // A caption's group, and the cells of its caption, found once per caption rather than once
  // per cell.
  struct TGroupeCourant {
    size_t FGroupe;
    std::vector<int32_t> *FCellules;
  };
  std::map<QString, TGroupeCourant> indexGroupes;
  // The ranges by their number, so that a range's caption is written once and not for each of
  // its cells. Keyed by the number's bits: -0 and 0 stay apart, and each finds its group through
  // its own caption.
  std::unordered_map<uint64_t, TGroupeCourant> indexTranches;
  std::vector<TGroupedValues> groupes;
  const bool parPremiereLettre = textesDistincts.size() >= TextesDistinctsMax;
  FTextes.reserve(static_cast<qsizetype>(FCellules.size()));
  for (size_t i = 0; i < FCellules.size(); ++i) {
    TypeInfosCell &c = FCellules[i];
    if (c.FDrawCell == dwHtml) continue;
    if (FNiveau >= 1 && c.Level != FNiveau) continue;
    // The text kept in the record is one the rows never carry.
    if (c.FToString.isEmpty()) FTexteEcritParCalcul[i] = true;
    const QString texte = c.ToString(iceStat);
    if (!texte.trimmed().isEmpty()) FTextes.append(texte);
    const double v = c.FValue;
    const bool enValeur = c.FDrawCell == dwNombre || c.FDrawCell == dwValTexte;
    const double apport = enValeur ? v : 1;
    uint64_t tranche = 0;
    bool enTranche = false;
    QString legende;
    switch (c.FDrawCell) {
      case dwTexte:
        legende = parPremiereLettre ? texte.left(1) : texte;
        break;
      case dwNombre:
      case dwValTexte: {
        // The range is counted in doubles: a huge quotient never overflows an integer, and a
        // range whose bound is beyond the doubles is no range.
        const double k = largeurTranche > 0 ? std::trunc(v / largeurTranche) : 0;
        const double bas = k * largeurTranche, haut = (k + 1) * largeurTranche;
        if (largeurTranche > 0 && std::isfinite(bas) && std::isfinite(haut)) {
          enTranche = true;
          tranche = std::bit_cast<uint64_t>(k);
          if (const auto connue = indexTranches.find(tranche); connue != indexTranches.end()) {
            groupes[connue->second.FGroupe].FValue += apport;
            connue->second.FCellules->push_back(static_cast<int32_t>(i));
            continue;
          }
          legende = Format(QStringLiteral("%.1f < X < %.1f"), bas, haut);
        } else {
          legende = texte;
        }
        break;
      }
      case dwDate:
        if (v > 0 && EstDateHeureRepresentable(v)) {
          int a = 0, m = 0, j = 0;
          DecodeDate(v, a, m, j);
          if (groupementDate == gdAnnee)
            legende = QString::number(a);
          else if (groupementDate == gdMois)
            legende = FormatSettings().ShortMonthNames[static_cast<size_t>(m - 1)];
          else
            legende = QString::number(j);
        }
        break;
      case dwTime:
        if (EstDateHeureRepresentable(v)) {
          int h = 0, n = 0, s = 0, z = 0;
          DecodeTime(v, h, n, s, z);
          legende = QString::number(groupementHeure == ghHeure    ? h
                                    : groupementHeure == ghMinute ? n
                                                                  : s);
        } else {
          legende = texte;
        }
        break;
      case dwCoche:
        if (EstCoche(c.FTypeCoche)) legende = QStringLiteral("X");
        break;
      default:
        legende = texte;
        break;
    }
    if (legende.isEmpty()) legende = QStringLiteral("<vide>");
    auto [it, nouveau] = indexGroupes.try_emplace(legende, TGroupeCourant{groupes.size(), nullptr});
    if (nouveau) {
      TGroupedValues g;
      g.FCaption = legende;
      g.FType = c.FDrawCell;
      g.FValue = apport;
      groupes.push_back(g);
      it->second.FCellules = &FGroupes[legende];
    } else {
      groupes[it->second.FGroupe].FValue += apport;
    }
    // The cells come in ascending order: each one goes at the end of its caption's list.
    it->second.FCellules->push_back(static_cast<int32_t>(i));
    if (enTranche) indexTranches.emplace(tranche, it->second);
  }

  std::sort(groupes.begin(), groupes.end(), [](const TGroupedValues &A, const TGroupedValues &B) {
    return ValeurAvant(A.FValue, B.FValue);
  });
  for (size_t i = 0; i < groupes.size(); ++i) {
    groupes[i].FColor = PaletteStats[i % PaletteStats.size()];
    FValeursGroupees.push_back(groupes[i]);
  }
}
