/*
 * Keeps typed values in a tree of named properties reached by dotted paths. Each TProprietes holds
 * one level as a list sorted by name, and a value of type tvProprietes holds the next level down.
 * Reads and writes split off the first name, search for it in the list and pass the rest of the
 * path to the child. Values carry a type tag that is checked on reading. The Lier methods let one
 * routine both save and load, and the enumerator walks the leaves with their full paths.
 */
#include "core/donnees/SauvegardeurProprietes.h"

#include <cmath>
#include <cstring>

#include "core/texte/ComparaisonLocale.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(SauvegardeurProprietes_RS_TypeMismatch_DD, u"Type mismatch : %d attendu %d trouvé");
RESOURCESTRING(SauvegardeurProprietes_RS_ProprieteNonTrouvee_S, u"Propriété non trouvée : %s");
RESOURCESTRING(SauvegardeurProprietes_RS_IndexHorsLimites_D, u"Index propriété hors limites (%d)");
RESOURCESTRING(SauvegardeurProprietes_RS_SeparateurMalPlace_SS,
               u"Séparateur \"%s\" mal placé dans \"%s\"");
RESOURCESTRING(SauvegardeurProprietes_RS_PathInvalideEcriture_DD,
               u"Path invalide : sous-propriete de type %d et non %d (tvProprietes)");
RESOURCESTRING(SauvegardeurProprietes_RS_PathInvalideLecture_DD,
               u"Path invalide : sous-propriété de type %d et non %d (tvProprietes)");
RESOURCESTRING(SauvegardeurProprietes_RS_Doublons, u"Doublons non autorisés");

using TypeValeurProp = TProprietes::TypeValeurProp;
using TValeurProp = TProprietes::TValeurProp;

namespace {

// Splits at the first "."; a path that starts or ends with the separator is refused.
void Decouper(const QString &path, QString &premier, QString &reste, bool &avecReste) {
  // Just the two ends are tested here. "a..b" splits into "a" and ".b", and the second part is
  // refused when the descent splits it in turn.
  if (path.startsWith(u'.') || path.endsWith(u'.'))
    throw EExceptionProprietePathInvalide(
        Format(SauvegardeurProprietes_RS_SeparateurMalPlace_SS, QStringLiteral("."), path));
  // "a.b.c" gives "a" and "b.c"; without a separator the whole path is the name and reste is
  // empty.
  const qsizetype p = path.indexOf(u'.');
  avecReste = p >= 0;
  premier = avecReste ? path.left(p) : path;
  reste = avecReste ? path.mid(p + 1) : QString();
}

// Search and insertion share this order, so changing it would break the binary search. Case is
// ignored: "Nom" and "NOM" are one property.
int ComparerNoms(const QString &a, const QString &b) {
  return ComparerChainesLocale(a, b, NORM_IGNORECASE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TypeValeurProp

TypeValeurProp TypeValeurProp::DeDateTime(TDateTime v) {
  // Shares VDouble with plain doubles; the tag alone tells them apart, so reading a date as a
  // double raises.
  TypeValeurProp r;
  r.TypeProp = tvTDateTime;
  r.VDouble = v;
  return r;
}

TypeValeurProp TypeValeurProp::DeSet(const void *set, int taille) {
  TypeValeurProp r;
  r.TypeProp = tvSet;
  // At most 32 bytes are taken: a size of 40 copies 32 and a negative one copies none. The source
  // must hold that many readable bytes.
  std::memcpy(r.VSet.data(), set, static_cast<size_t>(std::clamp(taille, 0, 32)));
  return r;
}

TypeValeurProp TypeValeurProp::DeBlob(const QByteArray &octets) {
  TypeValeurProp r;
  r.TypeProp = tvBlob;
  r.VBlob = octets;
  return r;
}

// The match is exact and nothing is converted: a tvInteger value read as int64_t raises, although
// it would fit. The message gives the expected type first, then the one found.
void TypeValeurProp::Verifier(TypeTypeProp attendu) const {
  if (TypeProp != attendu)
    throw EExceptionProprieteTypeMismatch(Format(SauvegardeurProprietes_RS_TypeMismatch_DD,
                                                 static_cast<int>(attendu),
                                                 static_cast<int>(TypeProp)));
}

TypeValeurProp::operator int32_t() const {
  Verifier(tvInteger);
  return VInteger;
}
TypeValeurProp::operator uint32_t() const {
  Verifier(tvCardinal);
  return VCardinal;
}
TypeValeurProp::operator int64_t() const {
  Verifier(tvInt64);
  return VInt64;
}
TypeValeurProp::operator double() const {
  Verifier(tvDouble);
  return VDouble;
}
TypeValeurProp::operator QString() const {
  Verifier(tvString);
  return QString::fromUtf8(VString);
}
TypeValeurProp::operator bool() const {
  Verifier(tvBoolean);
  return VBoolean;
}
TDateTime TypeValeurProp::EnDateTime() const {
  Verifier(tvTDateTime);
  return VDouble;
}
TypeSetOctets TypeValeurProp::EnSet() const {
  Verifier(tvSet);
  return VSet;
}
QByteArray TypeValeurProp::EnBlob() const {
  Verifier(tvBlob);
  return VBlob;
}
// The pointer is borrowed: it lasts as long as some shared_ptr still holds the child.
TProprietes *TypeValeurProp::EnProprietes() const {
  Verifier(tvProprietes);
  return VProprietes.get();
}

// The tag is left in place. Resetting gives up this value's share of the child, which is destroyed
// with its last share.
void TypeValeurProp::Finaliser() {
  if (TypeProp == tvProprietes) {
    VProprietes.reset();
  } else if (TypeProp == tvBlob) {
    VBlob.clear();
  }
}

bool operator==(const TypeValeurProp &a, const TypeValeurProp &b) {
  // The original also finalised the operands not marked SeraFinalise, so comparing a value read
  // from a live tree freed that tree's child or blob. Equality here reads only.
  if (a.TypeProp != b.TypeProp) return false;
  switch (a.TypeProp) {
    case TProprietes::tvInteger:
      return a.VInteger == b.VInteger;
    case TProprietes::tvCardinal:
      return a.VCardinal == b.VCardinal;
    case TProprietes::tvInt64:
      return a.VInt64 == b.VInt64;
    case TProprietes::tvDouble: {
      const double x = a.VDouble, y = b.VDouble;
      // The margin is relative to the smaller magnitude, with 1e-12 as its floor near zero. At 1e6
      // it is 1e-6, so 1000000 and 1000000.0000005 are equal.
      return std::fabs(x - y) <= std::max(std::min(std::fabs(x), std::fabs(y)) * 1e-12, 1e-12);
    }
    case TProprietes::tvString:
      // No flag is passed, so case is not ignored here as it is for property names.
      return ComparerChainesLocale(QString::fromUtf8(a.VString), QString::fromUtf8(b.VString), 0) ==
             0;
    case TProprietes::tvBoolean:
      return a.VBoolean == b.VBoolean;
    case TProprietes::tvProprietes:
      // Compares the pointers, not the contents: two trees built separately with the same
      // properties are different.
      return a.VProprietes == b.VProprietes;
    case TProprietes::tvSet:
      return a.VSet == b.VSet;
    case TProprietes::tvBlob:
      return a.VBlob == b.VBlob;
    case TProprietes::tvTDateTime:
      // Dates get no tolerance, unlike tvDouble.
      return a.VDouble == b.VDouble;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TValeurProp

TValeurProp::TValeurProp(const TypeValeurProp &valeur) : FValeur(valeur) {
  // Marks the value as the owner of its content; the copies given out by GetAvecException and
  // GetPropNumero have the mark cleared.
  FValeur.SeraFinalise = true;
  // A stored level always exists: paths go through it.
  if (FValeur.TypeProp == TProprietes::tvProprietes && !FValeur.VProprietes)
    FValeur.VProprietes = std::make_shared<TProprietes>();
}

std::unique_ptr<TValeurProp> TValeurProp::CreateSet(int taille, const void *set) {
  return std::make_unique<TValeurProp>(TypeValeurProp::DeSet(set, taille));
}

// QByteArray copies the buffer, so the caller may free it afterwards. A negative size would make
// Qt read up to the first zero byte.
std::unique_ptr<TValeurProp> TValeurProp::CreateBlob(const void *tampon, int64_t taille) {
  return std::make_unique<TValeurProp>(TypeValeurProp::DeBlob(
      QByteArray(static_cast<const char *>(tampon), static_cast<qsizetype>(taille))));
}

std::unique_ptr<TValeurProp> TValeurProp::CreateBlobVide() {
  return std::make_unique<TValeurProp>(TypeValeurProp::DeBlob(QByteArray()));
}

TValeurProp::~TValeurProp() {
  FValeur.Finaliser();
}

// ---------------------------------------------------------------------------------------------
// TProprietes

TProprietes::~TProprietes() {
  Vider();
}

void TProprietes::Vider() {
  // Destroying the entries destroys their values, and a value that held the last share of a child
  // takes the whole subtree with it.
  FProps.clear();
}

// Binary search in a list that must be sorted by ComparerNoms. When the name is absent, the index
// is the place where inserting it keeps the order: looking for "d" among "a", "c", "e" gives 2 and
// false.
std::pair<size_t, bool> TProprietes::Chercher(const QString &nom) const {
  size_t bas = 0, haut = FProps.size();
  while (bas < haut) {
    const size_t milieu = (bas + haut) / 2;
    const int c = ComparerNoms(FProps[milieu].first, nom);
    if (c == 0) return {milieu, true};
    if (c < 0)
      bas = milieu + 1;
    else
      haut = milieu;
  }
  return {bas, false};
}

// Walks down the path, creating missing levels, and puts the value at the last name. With
// modifiable false, a name already present there raises EListError.
void TProprietes::SetValeur(const QString &path, std::unique_ptr<TValeurProp> valeur,
                            bool modifiable) {
  // The value object is ours from here: on any exception the unique_ptr frees it.
  QString premier, reste;
  bool avecReste = false;
  Decouper(path, premier, reste, avecReste);
  const auto [pos, existe] = Chercher(premier);
  if (!avecReste) {
    if (existe && modifiable) {
      // The entry keeps the spelling of its first insertion. The new value may have another type,
      // and replacing a level drops everything below it.
      if (FProps[pos].second.get() != valeur.get()) FProps[pos].second = std::move(valeur);
      return;
    }
    if (existe) throw EListError(LoadResString(SauvegardeurProprietes_RS_Doublons));
    FProps.insert(FProps.begin() + static_cast<std::ptrdiff_t>(pos),
                  TEntree(premier, std::move(valeur)));
    return;
  }
  TProprietes *enfant;
  if (existe) {
    const TypeValeurProp &v = FProps[pos].second->FValeur;
    // A leaf is not turned into a level, even when modifiable is set: with "a" holding a number,
    // writing "a.b" raises.
    if (v.TypeProp != tvProprietes)
      throw EExceptionProprietePathInvalide(
          Format(SauvegardeurProprietes_RS_PathInvalideEcriture_DD, static_cast<int>(v.TypeProp),
                 static_cast<int>(tvProprietes)));
    enfant = v.VProprietes.get();
  } else {
    auto arbre = std::make_shared<TProprietes>();
    // Taken before the shared_ptr is moved away. The tree itself stays where it is on the heap, so
    // the pointer remains good once the container is in the list.
    enfant = arbre.get();
    auto conteneur = std::make_unique<TValeurProp>(TypeValeurProp(std::move(arbre)));
    FProps.insert(FProps.begin() + static_cast<std::ptrdiff_t>(pos),
                  TEntree(premier, std::move(conteneur)));
  }
  enfant->SetValeur(reste, std::move(valeur), modifiable);
}

void TProprietes::Ajouter(const QString &path, const TypeValeurProp &valeur) {
  SetValeur(path, std::make_unique<TValeurProp>(valeur), false);
}

// Replaces an existing value, where Ajouter refuses the duplicate.
void TProprietes::Affecter(const QString &path, const TypeValeurProp &valeur) {
  SetValeur(path, std::make_unique<TValeurProp>(valeur), true);
}

void TProprietes::AjouterSet(const QString &path, const void *set, int taille) {
  SetValeur(path, TValeurProp::CreateSet(taille, set), false);
}

// Returns null when a name is missing at some level, but raises when the path goes through a value
// that is not a level. The tree owns the result, which is lost when that property is replaced or
// removed.
const TValeurProp *TProprietes::Trouver(const QString &path) const {
  QString premier, reste;
  bool avecReste = false;
  Decouper(path, premier, reste, avecReste);
  const auto [pos, existe] = Chercher(premier);
  if (!existe) return nullptr;
  const TValeurProp *v = FProps[pos].second.get();
  if (!avecReste) return v;
  if (v->FValeur.TypeProp != tvProprietes)
    throw EExceptionProprietePathInvalide(Format(SauvegardeurProprietes_RS_PathInvalideLecture_DD,
                                                 static_cast<int>(v->FValeur.TypeProp),
                                                 static_cast<int>(tvProprietes)));
  // No null test is needed: the TValeurProp constructor gives every stored level a tree.
  return v->FValeur.VProprietes->Trouver(reste);
}

bool TProprietes::ProprieteExiste(const QString &path) const {
  QString premier, reste;
  bool avecReste = false;
  Decouper(path, premier, reste, avecReste);
  const auto [pos, existe] = Chercher(premier);
  if (!existe) return false;
  if (!avecReste) return true;
  const TypeValeurProp &v = FProps[pos].second->FValeur;
  // A path through a leaf answers false here, where Trouver raises.
  return v.TypeProp == tvProprietes && v.VProprietes->ProprieteExiste(reste);
}

TypeValeurProp TProprietes::GetAvecException(const QString &path) const {
  const TValeurProp *v = Trouver(path);
  // Tested at the top of the descent, so the message shows the full path asked for, not just the
  // missing part.
  if (!v)
    throw EExceptionProprieteInexistante(
        Format(SauvegardeurProprietes_RS_ProprieteNonTrouvee_S, path));
  TypeValeurProp r = v->FValeur;
  r.SeraFinalise = false;  // a view: the tree keeps what it owns
  return r;
}

// A missing property returns false and leaves the caller's memory alone; one of another type
// raises in EnSet. Bytes of the target past the 32nd are not written.
bool TProprietes::GetSet(const QString &path, void *set, int taille) const {
  const TValeurProp *v = Trouver(path);
  if (!v) return false;
  const TypeSetOctets s = v->FValeur.EnSet();
  std::memcpy(set, s.data(), static_cast<size_t>(std::clamp(taille, 0, 32)));
  return true;
}

// Numbers follow the sorted order of names in this level, so inserting a property shifts those
// after it. A child level counts as one property.
void TProprietes::GetPropNumero(int numero, QString &nom, TypeValeurProp &valeur) const {
  if (numero < 0 || numero >= NbProprietes())
    throw EExceptionProprieteInexistante(
        Format(SauvegardeurProprietes_RS_IndexHorsLimites_D, numero));
  nom = FProps[static_cast<size_t>(numero)].first;
  valeur = FProps[static_cast<size_t>(numero)].second->FValeur;
  valeur.SeraFinalise = false;
}

// Writing goes through Ajouter, so saving the same path twice raises. Reading a missing path
// leaves valeur unchanged, which lets the caller preset a default; a stored value of another type
// raises in the conversion. The overloads below work alike.
void TProprietes::Lier(const QString &path, int32_t &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur;
}
void TProprietes::Lier(const QString &path, uint32_t &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur;
}
void TProprietes::Lier(const QString &path, int64_t &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur;
}
void TProprietes::Lier(const QString &path, double &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur;
}
void TProprietes::Lier(const QString &path, QString &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur;
}
void TProprietes::Lier(const QString &path, bool &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur;
}
// Dates carry their own tag, so a path saved as a plain double by Lier raises when read here.
void TProprietes::LierDateTime(const QString &path, TDateTime &valeur, TypeSensLiaison sens) {
  if (sens == sEcrire) return Ajouter(path, TypeValeurProp::DeDateTime(valeur));
  if (const TValeurProp *v = Trouver(path)) valeur = v->FValeur.EnDateTime();
}
void TProprietes::LierSet(const QString &path, void *set, int taille, TypeSensLiaison sens) {
  if (sens == sEcrire) return AjouterSet(path, set, taille);
  // The result is dropped on purpose of the same rule: a missing set leaves the caller's bytes as
  // its default.
  GetSet(path, set, taille);
}

TEnumerateurProprietes TProprietes::GetEnumerator() const {
  return TEnumerateurProprietes(*this);
}

// ---------------------------------------------------------------------------------------------
// TEnumerateurProprietes

TEnumerateurProprietes::TEnumerateurProprietes(const TProprietes &racine) {
  // MoveNext advances before it reads, so -1 makes the first property number 0. The tree is held
  // by address and must outlive the enumerator.
  FPile.push_back({&racine, -1, QString()});
}

// Goes depth first with an explicit stack, one entry per open level. Levels are entered but not
// returned, so an empty one yields nothing: "a" holding "b" and "c", followed by "d", gives "a.b",
// "a.c" and "d".
bool TEnumerateurProprietes::MoveNext() {
  while (!FPile.empty()) {
    TNiveau &n = FPile.back();
    ++n.Index;
    if (n.Index >= n.Props->NbProprietes()) {
      // The parent's index still stands on the level just finished, and the next turn moves it on.
      FPile.pop_back();
      continue;
    }
    const auto &entree = n.Props->FProps[static_cast<size_t>(n.Index)];
    const TProprietes::TypeValeurProp &v = entree.second->FValeur;
    if (v.TypeProp == TProprietes::tvProprietes) {
      // Built before the push, which may move the stack's storage and leave n dangling; the loop
      // then takes a new reference.
      QString prefixe = n.Prefixe + entree.first + u'.';
      FPile.push_back({v.VProprietes.get(), -1, std::move(prefixe)});
      continue;
    }
    FChemin = n.Prefixe + entree.first;
    // Points into the tree and is not a copy, so changing the tree during the walk can invalidate
    // it.
    FValeur = &v;
    return true;
  }
  return false;
}
