// A tick count (milliseconds of the process clock, an unsigned 64-bit value) as a parameter that
// keeps its meaning from one process to the other: written as milliseconds since 1601 UTC, or
// relative to the writer's present, and read back onto the reader's clock, rounded to a
// precision when one is set. Out-of-range results saturate instead of wrapping.
#pragma once
#include <cstdint>

#include "serialisation/parametres/SerialisateurParametre.h"

enum TypeGenreConversionTickCountRel : uint8_t { gctTickCountAbsolu, gctRelatifAMaintenant };
RTTI_DECLARER_TYPE(TypeGenreConversionTickCountRel);

class TSerialisateurParametreTickCountRel : public TSerialisateurParametreRaw {
 public:
  explicit TSerialisateurParametreTickCountRel(bool ALibererAuDernierRelachement = true);
  // APrecision 0: none; below 0 is refused.
  static ComPtr<ISerialisateurParametre> Creer(TypeGenreConversionTickCountRel AGenre,
                                               int64_t APrecision);

  TypeGenreConversionTickCountRel GetGenre() const { return genre_; }
  int64_t GetPrecision() const { return precision_; }

  void Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
              TypeClasseFormatSerialisation AFormat) override;
  void Lire(void *AValeur, TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur,
            bool AContenuSeulement, TypeClasseFormatSerialisation AFormat) override;
  bool AMemeForme(ISerialisateurParametre *ARecu) override;

  // Raw's description, then the kind and the precision.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                      TypeClasseFormatSerialisation AFormat) override;

  // The conversions, for the tests: the tick count as written, and the written value read back.
  int64_t VersFlux(uint64_t ATickCount) const;
  uint64_t DepuisFlux(int64_t AValeur) const;

 protected:
  void TracerPropre(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 private:
  void EcrirePropre(const ComPtr<IFormatter> &AFormateur);
  void LirePropre(const ComPtr<IFormatter> &AFormateur);
  TypeGenreConversionTickCountRel genre_ = gctRelatifAMaintenant;
  int64_t precision_ = 0;
};

// Start-up: its class (after EnregistrerSerialisateursParametres).
void EnregistrerSerialisateurTickCountRel();
