/*
 * Carries a tick count between processes whose clocks started at different moments. VersFlux turns
 * the local count into a distance from the present or into a system time, and DepuisFlux puts the
 * number back onto the reader's clock, then rounds and clamps it. Ecrire and Lire wrap these two
 * around one 64-bit integer. The kind and the precision travel in the serialiser's own
 * description, behind the part of TSerialisateurParametreRaw, so that both ends read the number
 * the same way.
 */
#include "serialisation/parametres/SerialisateurParametreTickCountRel.h"

#include <limits>

#include "core/objets/QvTickCount.h"
#include "platform/rtti/Descriptions.h"

// Names go by position, value 0 then value 1; a further kind needs its name here and a higher
// bound in LirePropre.
RTTI_DECRIRE_TYPE(TypeGenreConversionTickCountRel, t) {
  DecrireEnumeration<TypeGenreConversionTickCountRel>(
      t, "TypeGenreConversionTickCountRel", {"gctTickCountAbsolu", "gctRelatifAMaintenant"});
}

namespace {
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();

// A sum overflows only when both terms have the same sign, so the sign of b tells which end was
// passed: Max64 + 1 gives Max64.
int64_t Somme(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? Max64 : Min64;
  return r;
}
// The test is the opposite of Somme's, since taking away a negative b can only overflow upwards: 0
// - Min64 gives Max64.
int64_t Difference(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? Max64 : Min64;
  return r;
}
// A tick count beyond the signed range is as far in the future as a signed one can be.
int64_t Signe(uint64_t v) {
  return v > static_cast<uint64_t>(Max64) ? Max64 : static_cast<int64_t>(v);
}
}  // namespace

TSerialisateurParametreTickCountRel::TSerialisateurParametreTickCountRel(
    bool ALibererAuDernierRelachement)
    : TSerialisateurParametreRaw(ALibererAuDernierRelachement) {
  Initialiser(8, -1, sizeof(uint64_t));
}

ComPtr<ISerialisateurParametre> TSerialisateurParametreTickCountRel::Creer(
    TypeGenreConversionTickCountRel AGenre, int64_t APrecision) {
  // DepuisFlux divides by precision_ and relies on it not being negative.
  if (APrecision < 0) ErreurLectureFlux();
  auto *s = ::Creer<TSerialisateurParametreTickCountRel>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->genre_ = AGenre;
  s->precision_ = APrecision;
  return r;
}

// With the clock at 1000 and the system time at 50000, a count of 1500 is written as 500 when
// relative and as 1500 + 49000 = 50500 when absolute. A count already past gives a negative
// relative value.
int64_t TSerialisateurParametreTickCountRel::VersFlux(uint64_t ATickCount) const {
  const int64_t maintenant = Signe(TickCountActuel());
  if (genre_ == gctRelatifAMaintenant) return Difference(Signe(ATickCount), maintenant);
  // Through the present offset between the system time and the tick count.
  return Somme(Signe(ATickCount), Difference(HeureSystemeMs(), maintenant));
}

// At 8000 on the reader's clock, a relative 500 becomes 8500. The relative kind shifts by the time
// spent in transit; the absolute kind depends on both system times agreeing.
uint64_t TSerialisateurParametreTickCountRel::DepuisFlux(int64_t AValeur) const {
  const int64_t maintenant = Signe(TickCountActuel());
  int64_t r = genre_ == gctRelatifAMaintenant
                  ? Somme(maintenant, AValeur)
                  : Somme(AValeur, Difference(maintenant, HeureSystemeMs()));
  // Rounds to the nearest multiple, halves upwards: with a precision of 10, 1234 goes through 1239
  // to 1230, and 1235 becomes 1240.
  if (precision_ > 0) {
    r = Somme(r, precision_ / 2);
    r -= r % precision_;
  }
  // A moment before the reader's clock started has no tick count and becomes 0.
  return r < 0 ? 0 : static_cast<uint64_t>(r);
}

void TSerialisateurParametreTickCountRel::Ecrire(const void *AValeur,
                                                 const ComPtr<IFormatter> &AFormateur, bool,
                                                 TypeClasseFormatSerialisation) {
  AFormateur->WriteInt64(VersFlux(*static_cast<const uint64_t *>(AValeur)));
}

void TSerialisateurParametreTickCountRel::Lire(void *AValeur, TConteneurParametre *,
                                               const ComPtr<IFormatter> &AFormateur, bool,
                                               TypeClasseFormatSerialisation) {
  *static_cast<uint64_t *>(AValeur) = DepuisFlux(AFormateur->ReadInt64());
}

// The kind must match because it changes what the number means. The precision is not compared: it
// acts on reading alone.
bool TSerialisateurParametreTickCountRel::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreTickCountRel *>(ARecu);
  return recu && recu->genre_ == genre_ && TSerialisateurParametreRaw::AMemeForme(ARecu);
}

void TSerialisateurParametreTickCountRel::EcrirePropre(const ComPtr<IFormatter> &AFormateur) {
  AFormateur->GetMethodesParametrees()->Write(&genre_, 0,
                                              TypeInfo<TypeGenreConversionTickCountRel>());
  AFormateur->WriteInt64(precision_);
}

void TSerialisateurParametreTickCountRel::LirePropre(const ComPtr<IFormatter> &AFormateur) {
  // Held in locals until both checks pass, so a refusal leaves the two fields as they were.
  TypeGenreConversionTickCountRel genre = gctRelatifAMaintenant;
  AFormateur->GetMethodesParametrees()->Read(&genre, 0,
                                             TypeInfo<TypeGenreConversionTickCountRel>());
  // The enum rests on a whole byte, so the stream can bring values up to 255.
  if (genre > gctRelatifAMaintenant) ErreurLectureFlux();
  const int64_t precision = AFormateur->ReadInt64();
  // A negative precision would make the rounding's remainder run the wrong way.
  if (precision < 0) ErreurLectureFlux();
  genre_ = genre;
  precision_ = precision;
}

void TSerialisateurParametreTickCountRel::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                     TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Serialiser(AFormateur, AFormat);
  EcrirePropre(AFormateur);
}
void TSerialisateurParametreTickCountRel::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Deserialiser(AFormateur, AFormat);
  // Lire stores a full uint64_t at the address it is given, so a description with another size is
  // refused.
  if (GetTailleUtile() != 8) ErreurLectureFlux();
  LirePropre(AFormateur);
}
void TSerialisateurParametreTickCountRel::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserV1(AFormateur, AFormat);
  EcrirePropre(AFormateur);
}
void TSerialisateurParametreTickCountRel::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::DeserialiserV1(AFormateur, AFormat);
  if (GetTailleUtile() != 8) ErreurLectureFlux();
  LirePropre(AFormateur);
}

void TSerialisateurParametreTickCountRel::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::TracerPropre(AFormateur, AFormat);
  AFormateur->BeginWriteElement(QStringLiteral("Genre"));
  AFormateur->GetMethodesParametrees()->Write(&genre_, 1,
                                              TypeInfo<TypeGenreConversionTickCountRel>());
  AFormateur->EndWriteElement();
  AFormateur->BeginWriteElement(QStringLiteral("Precision"));
  AFormateur->WriteInt64(precision_);
  AFormateur->EndWriteElement();
}

void EnregistrerSerialisateurTickCountRel() {
  TClass c = EnregistrerClasseSerialisable<TSerialisateurParametreTickCountRel,
                                           TSerialisateurParametreRaw>(
      "TSerialisateurParametreTickCountRel");
  ComPtr<IMetaInfoClasse> meta;
  TObjetSerialisable::ObtenirMetaInfoClasse(c, meta);
}
