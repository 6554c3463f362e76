/*
 * Compares and serialises values of the built-in types through untyped pointers. Scalars are
 * mostly loaded by copy and reduced to -1, 0 or 1, sets, GUIDs and blobs are compared byte by byte
 * through ComparerOctets, and doubles and texts are delegated to the common comparison functions.
 * The serialisers share Aller, which picks the formatter's write or read from the mode. A routine
 * knows its operand only by its own type, so whoever selects it must match it to the real storage
 * size.
 */
#include "serialisation/registres/AttributsRTTI.h"

#include <cmath>
#include <cstring>

#include "core/donnees/Comparaisons_TypesCommuns.h"

namespace {
template <class T>
T Valeur(const void *p) {
  T v;
  // Copying the bytes works for any address and any stored type of the same width, such as an
  // enumeration read as uint8_t; dereferencing a cast pointer would bring in alignment and
  // aliasing rules.
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
int32_t Trois(T a, T b) {
  // Two tests instead of a subtraction, which could overflow: for int32_t, -2147483648 against 1
  // correctly gives -1 here.
  return a < b ? -1 : (b < a ? 1 : 0);
}

template <class T>
int32_t ComparerValeurs(const void *A, const void *B) {
  return Trois(Valeur<T>(A), Valeur<T>(B));
}
}  // namespace

// The lowest address weighs most, so this is not numeric order on a little-endian machine: bytes
// 00 01 (256 as a word) come before 01 00 (1). A size of 0 returns 0 without touching the
// pointers, which ComparerBlocs relies on for empty arrays passed as null.
int32_t ComparerOctets(const void *A, const void *B, std::size_t ATaille) {
  const auto *a = static_cast<const uint8_t *>(A);
  const auto *b = static_cast<const uint8_t *>(B);
  for (std::size_t i = 0; i < ATaille; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int32_t TComparateurEnsemble::Comparer(const void *A, const void *B) {
  return ComparerOctets(A, B, static_cast<std::size_t>(FSize));
}

namespace {
int32_t ComparerBlocs(const void *a, std::size_t tailleA, const void *b, std::size_t tailleB) {
  // Length decides before content: FF FF comes before 00 00 00. Past this test the sizes are
  // equal, so the byte loop stays inside both blocks.
  if (tailleA != tailleB) return tailleA < tailleB ? -1 : 1;
  return ComparerOctets(a, b, tailleA);
}
}  // namespace

int32_t TComparateurTableauOctets::Comparer(const void *A, const void *B) {
  const auto tailleA = static_cast<std::size_t>(LongueurTableau(FTableau, A));
  const auto tailleB = static_cast<std::size_t>(LongueurTableau(FTableau, B));
  // An empty array has no element 0, so its address is not requested. The element count is passed
  // as a byte count, which holds only for one-byte elements.
  return ComparerBlocs(tailleA ? AdresseElementLu(FTableau, A, 0) : nullptr, tailleA,
                       tailleB ? AdresseElementLu(FTableau, B, 0) : nullptr, tailleB);
}

int32_t TBaseComparer::ComparerAnsiChar(const void *A, const void *B) {
  // Read as unsigned, so the character 0xE9 (233) sorts after 'z' (122) even where char is signed
  // and would give -23.
  return ComparerValeurs<uint8_t>(A, B);
}
int32_t TBaseComparer::ComparerBoolean(const void *A, const void *B) {
  return ComparerValeurs<uint8_t>(A, B);
}
int32_t TBaseComparer::ComparerByte(const void *A, const void *B) {
  return ComparerValeurs<uint8_t>(A, B);
}
int32_t TBaseComparer::ComparerChar(const void *A, const void *B) {
  return ComparerValeurs<uint16_t>(A, B);
}
int32_t TBaseComparer::ComparerWord(const void *A, const void *B) {
  return ComparerValeurs<uint16_t>(A, B);
}
int32_t TBaseComparer::ComparerInteger(const void *A, const void *B) {
  return ComparerValeurs<int32_t>(A, B);
}
int32_t TBaseComparer::ComparerCardinal(const void *A, const void *B) {
  return ComparerValeurs<uint32_t>(A, B);
}
int32_t TBaseComparer::ComparerInt64(const void *A, const void *B) {
  return ComparerValeurs<int64_t>(A, B);
}
int32_t TBaseComparer::ComparerDate(const void *A, const void *B) {
  const double a = Valeur<double>(A), b = Valeur<double>(B);
  // Both tests are false when either side is NaN, which leaves 0: NaN equals 1.0 and 2.0 alike.
  // ComparerDouble uses a total order instead.
  return a < b ? -1 : (a > b ? 1 : 0);
}
int32_t TBaseComparer::ComparerDouble(const void *A, const void *B) {
  int resultat = 0;
  ComparerDoublesOrdreTotal(Valeur<double>(A), Valeur<double>(B), resultat);
  return resultat;
}
int32_t TBaseComparer::ComparerTexte(const void *A, const void *B) {
  int resultat = 0;
  ComparerTextes(*static_cast<const QString *>(A), *static_cast<const QString *>(B), resultat);
  return resultat;
}
int32_t TBaseComparer::ComparerTObject(const void *A, const void *B) {
  // A and B point to the stored references, and it is those addresses that are compared: 0 means
  // the same object, and the order has no meaning beyond the current run.
  return ComparerValeurs<uintptr_t>(A, B);
}
int32_t TBaseComparer::ComparerTGUID(const void *A, const void *B) {
  return ComparerOctets(A, B, sizeof(TGUID));
}
int32_t TBaseComparer::ComparerBlob(const void *A, const void *B) {
  // The pointers address the TBytes objects, not their data.
  const auto &a = *static_cast<const TBytes *>(A);
  const auto &b = *static_cast<const TBytes *>(B);
  return ComparerBlocs(a.constData(), static_cast<std::size_t>(a.size()), b.constData(),
                       static_cast<std::size_t>(b.size()));
}
// The fixed-size set routines give the same result as TComparateurEnsemble with that FSize, but as
// plain functions they need no object to carry the size.
int32_t TBaseComparer::ComparerEnsembleDeuxOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 2);
}
int32_t TBaseComparer::ComparerEnsembleQuatreOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 4);
}
int32_t TBaseComparer::ComparerEnsembleCinqOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 5);
}
int32_t TBaseComparer::ComparerEnsembleSixOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 6);
}
int32_t TBaseComparer::ComparerEnsembleSeptOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 7);
}
int32_t TBaseComparer::ComparerEnsembleHuitOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 8);
}
int32_t TBaseComparer::ComparerEnsembleNeufOctets(const void *A, const void *B) {
  return ComparerOctets(A, B, 9);
}

namespace {
// Writes or reads one value of type T through the formatter's pair of operations.
template <class T, class E, class L>
void Aller(TypeModeSerialisation mode, void *contenu, E &&ecrire, L &&lire) {
  // Exactly one of the two callables runs. Reading assigns to an existing T, so contenu must
  // already hold a constructed value, not raw memory.
  if (mode == mSerialise)
    ecrire(*static_cast<const T *>(contenu));
  else
    lire(*static_cast<T *>(contenu));
}
}  // namespace

void TBaseSerialiseur::SerialiserBool(TypeModeSerialisation m, void *c,
                                      const ComPtr<IFormatter> &f) {
  // The content is accessed as a real bool and must hold 0 or 1, whereas ComparerBoolean accepts
  // any stored byte.
  Aller<bool>(
      m, c, [&](bool v) { f->WriteBoolean(v); }, [&](bool &v) { v = f->ReadBoolean(); });
}
void TBaseSerialiseur::SerialiserChar(TypeModeSerialisation m, void *c,
                                      const ComPtr<IFormatter> &f) {
  Aller<QChar>(
      m, c, [&](QChar v) { f->WriteChar(v); }, [&](QChar &v) { v = f->ReadChar(); });
}
void TBaseSerialiseur::SerialiserInteger(TypeModeSerialisation m, void *c,
                                         const ComPtr<IFormatter> &f) {
  Aller<int32_t>(
      m, c, [&](int32_t v) { f->WriteInteger(v); }, [&](int32_t &v) { v = f->ReadInteger(); });
}
void TBaseSerialiseur::SerialiserWord(TypeModeSerialisation m, void *c,
                                      const ComPtr<IFormatter> &f) {
  Aller<uint16_t>(
      m, c, [&](uint16_t v) { f->WriteWord(v); }, [&](uint16_t &v) { v = f->ReadWord(); });
}
void TBaseSerialiseur::SerialiserCardinal(TypeModeSerialisation m, void *c,
                                          const ComPtr<IFormatter> &f) {
  Aller<uint32_t>(
      m, c, [&](uint32_t v) { f->WriteCardinal(v); }, [&](uint32_t &v) { v = f->ReadCardinal(); });
}
void TBaseSerialiseur::SerialiserDouble(TypeModeSerialisation m, void *c,
                                        const ComPtr<IFormatter> &f) {
  Aller<double>(
      m, c, [&](double v) { f->WriteDouble(v); }, [&](double &v) { v = f->ReadDouble(); });
}
void TBaseSerialiseur::SerialiserTDateTime(TypeModeSerialisation m, void *c,
                                           const ComPtr<IFormatter> &f) {
  Aller<TDateTime>(
      m, c, [&](TDateTime v) { f->WriteDateTime(v); },
      [&](TDateTime &v) { v = f->ReadDateTime(); });
}
void TBaseSerialiseur::SerialiserString(TypeModeSerialisation m, void *c,
                                        const ComPtr<IFormatter> &f) {
  // The text is passed by reference in both directions, and ReadString fills the caller's QString
  // directly.
  Aller<QString>(
      m, c, [&](const QString &v) { f->WriteString(v); }, [&](QString &v) { f->ReadString(v); });
}
