/*
 * Turns field declarations or ready descriptors into the ordered criteria by which two records are
 * compared. Each criterion takes its offset and comparer from a field descriptor; FixerComparateur
 * also keeps the bare function when the comparer merely wraps one, so that comparisons can call it
 * directly and CleEntiere can recognise plain integer fields. Both builders fill a local vector
 * and install it once it is complete, while a bad entry empties the criteria held so far before
 * the exception leaves.
 */
#include "listgrid/xi/champs/ComparateurChamps.h"

#include "core/texte/ComparaisonLocale.h"

namespace {
// Texts compared by the locale, case and diacritics ignored.
class TComparateurTexteSansCasseNiAccents : public TInterfacedObject, public IComparateurNonType {
  INTERFACES_OBJET(TComparateurTexteSansCasseNiAccents, TInterfacedObject, IComparateurNonType);

 public:
  int32_t Comparer(const void *A, const void *B) override {
    return ComparerChainesLocale(*static_cast<const QString *>(A), *static_cast<const QString *>(B),
                                 NORM_IGNORECASE | NORM_IGNORENONSPACE);
  }
};

QString MessageSansComparateur(const QString &nom) {
  return QStringLiteral(
             "Erreur lors de la création de l'index : pas de comparateur pour le "
             "champ \"%1\"")
      .arg(nom);
}

bool EstTexte(TTypeKind kind) {
  return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}
}  // namespace

void TypeComparateur::FixerComparateur(ComPtr<IComparateurNonType> AComparateur) {
  FComparateur = std::move(AComparateur);
  // The cast gives null for a comparer of another class or an empty pointer, and
  // AppliquerComparateur then uses the virtual call. Assigning FComparateur alone would leave the
  // former function in fonction_, which takes precedence.
  auto *fonction = dynamic_cast<TComparateurNonTypeFoncComparaison *>(FComparateur.get());
  fonction_ = fonction ? fonction->Fonction() : nullptr;
}

QString TypeComparateur::ToString() const {
  if (!FField) return QStringLiteral("(nil)");
  return (FInverse ? QStringLiteral("!") : QString()) + FField->FNomChamp;
}

void TComparateurChamps::CreerDepuisChamps(const QStringList &AChamps,
                                           const TInfosChamps *AInfosChamps) {
  std::vector<TypeComparateur> comparateurs;
  comparateurs.reserve(static_cast<std::size_t>(AChamps.size()));
  for (const QString &declaration : AChamps) {
    QString nom = declaration;
    TypeComparateur c;
    // The marks come off before the lookup: "!nom^" sets FInverse and sansCasse, then looks up
    // "nom".
    if (nom.startsWith(QLatin1Char('!'))) {
      c.FInverse = true;
      nom.remove(0, 1);
    }
    bool sansCasse = false;
    if (nom.endsWith(QLatin1Char('^'))) {
      sansCasse = true;
      nom.chop(1);
    }
    c.FField = TInfosChamps::GetInfoChamp(AInfosChamps, nom);
    if (!c.FField) {
      FComparateurs.clear();
      FNbChamps = 0;
      throw EExceptionErreurCreationIndex(
          QStringLiteral("Erreur lors de la création de l'index : Champ \"%1\" inexistant ou "
                         "infos RTTI non renseignées ! : ")
              .arg(nom));
    }
    c.FOffset = c.FField->FOffset;
    // On a field that is not a text, "^" changes nothing: the field's own comparer is used.
    c.FixerComparateur(
        sansCasse && EstTexte(c.FField->FTypeKind)
            ? CreerInterface<IComparateurNonType, TComparateurTexteSansCasseNiAccents>()
            : c.FField->FComparateur);
    if (!c.FComparateur) {
      FComparateurs.clear();
      FNbChamps = 0;
      throw EExceptionErreurCreationIndex(MessageSansComparateur(nom));
    }
    comparateurs.push_back(std::move(c));
  }
  // FNbChamps must follow the vector's size: ComparerArticles takes front() when it is 1 and
  // otherwise indexes up to it without a bounds check.
  FComparateurs = std::move(comparateurs);
  FNbChamps = static_cast<int32_t>(FComparateurs.size());
}

void TComparateurChamps::CreerDepuisInfosChamps(const std::vector<TInfoChamp *> &ATableauChamps) {
  std::vector<TypeComparateur> comparateurs;
  for (TInfoChamp *champ : ATableauChamps) {
    // A criterion without comparer would fail at the first comparison, far from its cause.
    if (!champ || !champ->FComparateur) {
      FComparateurs.clear();
      FNbChamps = 0;
      throw EExceptionErreurCreationIndex(
          MessageSansComparateur(champ ? champ->FNomChamp : QString()));
    }
    TypeComparateur c;
    c.FField = champ;
    c.FOffset = champ->FOffset;
    c.FixerComparateur(champ->FComparateur);
    comparateurs.push_back(std::move(c));
  }
  FComparateurs = std::move(comparateurs);
  FNbChamps = static_cast<int32_t>(FComparateurs.size());
}

std::vector<TInfoChamp *> TComparateurChamps::GetChamps() const {
  std::vector<TInfoChamp *> r;
  for (const auto &c : FComparateurs) r.push_back(c.FField);
  return r;
}

QString TComparateurChamps::ToString() const {
  QStringList textes;
  for (const auto &c : FComparateurs) textes.append(c.ToString());
  return QLatin1Char('[') + textes.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The key covers the first criterion only, so equal keys still need the later criteria to be
// compared. ACle is left untouched when the result is False.
bool TComparateurChamps::CleEntiere(TCleEntiere &ACle) const {
  if (FNbChamps <= 0 || FComparateurs.empty()) return false;
  const TypeComparateur &c = FComparateurs.front();
  const TypeFoncComparaisonNonType f = c.Fonction();
  if (f == &TBaseComparer::ComparerInteger)
    ACle.FGenre = TCleEntiere::Entier32;
  else if (f == &TBaseComparer::ComparerCardinal)
    ACle.FGenre = TCleEntiere::Cardinal32;
  else if (f == &TBaseComparer::ComparerInt64)
    ACle.FGenre = TCleEntiere::Entier64;
  else
    return false;
  ACle.FOffset = c.FOffset;
  // With a descending criterion, Lire turns 5 into -6 and 7 into -8, so 7 comes first. Unlike a
  // negation, the complement cannot overflow on the smallest integer.
  ACle.FInverse = c.FInverse;
  return true;
}
