/*
 * Keeps a two-level tree of wrappers and options as rows of one list store, and flattens it by
 * rewriting parents rather than rebuilding. Remplir adds the rows, and LireTextes copies an
 * option's texts from its wrapper. FNumeroPere is the parent in the current view, while
 * FPereBackup keeps the wrapper row so that SetModeArbre can return to the tree. A change of
 * parents or expansion has to be followed by Recalculer, which brings visibility and ranks up to
 * date.
 */
#include "admin/options/TableAffOptions.h"

#include "core/application/OptionsWrapper.h"
#include "core/texte/ComparaisonLocale.h"
#include "listgrid/xi/derives/ChampTri.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/rtti/Descriptions.h"

// The strings passed to DefinirChamps in the constructor are names from this description, so a
// renamed field has to change in both places.
RTTI_DECRIRE_TYPE(TypeOption, t) {
  DecrireRecord<TypeOption>(t, "TypeOption")
      .Champ("FChampTri", &TypeOption::FChampTri)
      .Champ("FVisible", &TypeOption::FVisible)
      .Champ("FRootCumul", &TypeOption::FRootCumul)
      .Champ("FPereBackup", &TypeOption::FPereBackup)
      .Champ("FNumeroPere", &TypeOption::FNumeroPere)
      .Champ("FEstDeploye", &TypeOption::FEstDeploye)
      .Champ("FInfos", &TypeOption::FInfos)
      .Champ("FIdxWrapper", &TypeOption::FIdxWrapper)
      .Champ<void *>("FWrapper", &TypeOption::FWrapper)
      .Champ("FDefault", &TypeOption::FDefault);
}

namespace {
// Indexed by TypeColonneOption, so the order has to follow that enumeration.
const char *const NomsColonnes[NombreColonnesOptions] = {"colId",   "colProp", "colDesc",
                                                         "colType", "colVal",  "colDefault"};

int32_t Signe(int64_t v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}
}  // namespace

QString NomColonneOption(int AGenre) {
  return AGenre >= 0 && AGenre < NombreColonnesOptions ? QString::fromLatin1(NomsColonnes[AGenre])
                                                       : QString();
}

int GenreColonneOption(const QString &ANom) {
  for (int i = 0; i < NombreColonnesOptions; ++i)
    if (ANom == QLatin1String(NomsColonnes[i])) return i;
  return -1;
}

TTableAffOptions::TTableAffOptions() {
  DefinirChamps(QStringLiteral("FNumeroPere"), QString(), QStringLiteral("FEstDeploye"),
                QStringLiteral("FChampTri"), QStringLiteral("FVisible"));
}

void TTableAffOptions::LireTextes(TypeOption &ARow) {
  // Requires a non-null wrapper and a valid option number. Positions 1 to 4 of FInfos match coProp
  // to coVal, which lets ComparerContenus index the array by column.
  const TOptionsWrapper &w = *ARow.FWrapper;
  const int n = ARow.FIdxWrapper;
  ARow.FInfos[2] = w.GetStrDescription(n);
  ARow.FInfos[1] = w.GetStrIdentifiant(n);
  ARow.FInfos[3] = w.GetStrType(n);
  ARow.FInfos[4] = w.GetStrValeur(n);
  ARow.FDefault = w.GetEstValeurParDefaut(n);
}

void TTableAffOptions::Remplir(const std::vector<TOptionsWrapper *> &AWrappers) {
  Vider();
  FNombreOptions = 0;
  TypeOption racine = ContenuVide();
  racine.FEstDeploye = true;
  racine.FRootCumul = true;
  FRacine = Ajouter(racine);
  // The rows keep these pointers and use them later, so the wrappers have to outlive the rows.
  for (TOptionsWrapper *w : AWrappers) {
    w->Initialiser();
    TypeOption ligne = ContenuVide();
    // Filled again in the flat view, the wrapper rows stay hidden there.
    ligne.FVisible = FModeArbre;
    ligne.FEstDeploye = true;
    ligne.FWrapper = w;
    ligne.FInfos[2] = w->GetNomOptions();
    // The wrapper row is added before its options because they store its number as their parent.
    // That number must not be 0, the mark of a root row.
    const auto numeroWrapper = static_cast<uint32_t>(Ajouter(ligne));
    for (int n = 0; n < w->GetNbOptions(); ++n) {
      TypeOption option = ContenuVide();
      option.FPereBackup = numeroWrapper;
      option.FNumeroPere = FModeArbre ? numeroWrapper : static_cast<uint32_t>(FRacine);
      option.FVisible = true;
      option.FWrapper = w;
      option.FIdxWrapper = n;
      LireTextes(option);
      Ajouter(option);
      ++FNombreOptions;
    }
  }
  Recalculer();
}

void TTableAffOptions::ActualiserTextes(int32_t ANumero) {
  TypeOption ligne;
  if (!LireArticle(ANumero, &ligne) || ligne.EstRacine() || !ligne.FWrapper) return;
  LireTextes(ligne);
  ModifierArticle(ANumero, &ligne);
}

void TTableAffOptions::RemettreValeurParDefaut(int32_t ANumero) {
  TypeOption ligne;
  if (!LireArticle(ANumero, &ligne) || ligne.EstRacine() || !ligne.FWrapper) return;
  // An option already at its default is not written again: nothing changes, not even the row.
  if (ligne.FWrapper->GetEstValeurParDefaut(ligne.FIdxWrapper)) return;
  ligne.FWrapper->AffecterValeurParDefautAOptionNumero(ligne.FIdxWrapper);
  LireTextes(ligne);
  ModifierArticle(ANumero, &ligne);
}

void TTableAffOptions::Recalculer() {
  ActualiserVisibilite();
  if (IChampTri *tri = ChampTriCourant()) tri->MettreAJour();
}

void TTableAffOptions::SetColonneTri(int AColonne) {
  // Ignoring other values protects the use of FColonneTri as an index into FInfos. Sorting does
  // not change visibility, so only the ranks are updated.
  if (AColonne < 0 || AColonne >= NombreColonnesOptions) return;
  FColonneTri = AColonne;
  if (IChampTri *tri = ChampTriCourant()) tri->MettreAJour();
}

void TTableAffOptions::SetModeArbre(bool AModeArbre, bool AToutDeploye) {
  FModeArbre = AModeArbre;
  for (int32_t n : GetNumerosArticles()) {
    TypeOption ligne;
    if (!LireArticle(n, &ligne)) continue;
    if (ligne.EstRacine()) {
      if (ligne.FRootCumul) continue;
      ligne.FEstDeploye = FModeArbre ? AToutDeploye : true;
      ligne.FVisible = FModeArbre;
    } else {
      // With the hidden root at 1 and a wrapper at 2, its options have parent 2 in the tree and 1
      // in the flat view; FPereBackup stays 2.
      ligne.FNumeroPere = FModeArbre ? ligne.FPereBackup : static_cast<uint32_t>(FRacine);
      ligne.FVisible = true;
    }
    ModifierArticle(n, &ligne);
  }
  Recalculer();
}

// Follows FPereBackup, since FNumeroPere leads to the hidden root in the flat view. A root row
// answers itself, and the reference points into the table's own content, not to a copy.
const TypeOption &TTableAffOptions::WrapperDeLigne(int32_t ANumero) const {
  const TypeOption &ligne =
      *static_cast<const TypeOption *>(GetDescription().Contenu(GetArticle(ANumero, gaException)));
  if (ligne.EstRacine()) return ligne;
  return *static_cast<const TypeOption *>(
      GetDescription().Contenu(GetArticle(static_cast<int32_t>(ligne.FPereBackup), gaException)));
}

bool TTableAffOptions::EstVisible(int32_t ANumero) {
  TypeOption ligne;
  if (!LireArticle(ANumero, &ligne) || ligne.FRootCumul) return false;
  // A root row keeps what the view gave it; an option shows under an expanded parent (the
  // hidden root, always expanded, in the flat view).
  if (ligne.EstRacine()) return ligne.FVisible;
  TypeOption parent;
  // One level is enough, since an option's parent is a root row. A missing parent hides the
  // option.
  return LireArticle(static_cast<int32_t>(ligne.FNumeroPere), &parent) && parent.FEstDeploye;
}

int32_t TTableAffOptions::ComparerContenus(const TypeOption &A, const TypeOption &B) {
  if (A.EstRacine() || B.EstRacine()) {
    // Wrappers, and the hidden root before them, by name whatever the direction.
    if (A.FRootCumul != B.FRootCumul) return A.FRootCumul ? -1 : 1;
    return Signe(ComparerChainesLocale(A.FInfos[2], B.FInfos[2], NORM_IGNORECASE));
  }
  int32_t r = 0;
  switch (FColonneTri) {
    case coId:
      // Subtracted in 64 bits, so it cannot overflow. In the flat view, options of different
      // wrappers with the same number compare equal.
      r = Signe(int64_t(A.FIdxWrapper) - B.FIdxWrapper);
      break;
    case coDefault:
      // Before the direction is applied, options that differ from their default come first: false
      // minus true is -1.
      r = Signe(int(A.FDefault) - int(B.FDefault));
      break;
    default:
      r = Signe(
          ComparerChainesLocale(A.FInfos[FColonneTri], B.FInfos[FColonneTri], NORM_IGNORECASE));
      break;
  }
  return r * GetSensTri(1);
}

bool TTableAffOptions::GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) {
  // Cleared first, so a false answer does not leave another row's details in AInfo.
  AInfo = TypeInfoCumul();
  TypeOption ligne;
  if (!FModeArbre || !LireArticle(ANumero, &ligne) || !ligne.EstRacine() || ligne.FRootCumul)
    return false;
  AInfo = TypeInfoCumul::CreateLigneSeule(ligne.FEstDeploye, dcLigne);
  AInfo.Texte = ligne.FInfos[2];
  AInfo.NumeroArticle = static_cast<uint32_t>(ANumero);
  return true;
}

bool TTableAffOptions::EstToutDeploye() {
  for (int32_t n : GetNumerosArticles()) {
    const TypeOption &ligne = Contenu(n);
    // One collapsed wrapper settles the answer; a table without wrappers answers true.
    if (ligne.EstRacine() && !ligne.FRootCumul && !ligne.FEstDeploye) return false;
  }
  return true;
}
