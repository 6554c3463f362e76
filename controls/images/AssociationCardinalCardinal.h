// A sorted map from unsigned 32-bit keys to unsigned 32-bit values with a default value that is
// never stored: setting a key to it removes the key. Entries live in slots reused once freed;
// the positions of the live ones are kept sorted by key for binary searches.
#pragma once
#include <cstdint>
#include <vector>

class TAssociationCardinalCardinal {
 public:
  explicit TAssociationCardinalCardinal(uint32_t AValeurDefaut = 0) : FDefaut(AValeurDefaut) {}

  void SetValeur(uint32_t ACle, uint32_t AValeur);
  // The default value for a key that is not there.
  uint32_t GetValeur(uint32_t ACle) const;
  bool Existe(uint32_t ACle) const;
  int Nombre() const { return static_cast<int>(FTries.size()); }
  // Iteration in increasing key order: the first key, then the key after ACle; false past the
  // end.
  bool PremiereCle(uint32_t &ACle) const;
  bool CleSuivante(uint32_t &ACle) const;
  void Vider();

 private:
  struct TEntree {
    uint32_t Cle;
    uint32_t Valeur;
  };
  // The rank of ACle in the sorted positions, or where it would go.
  size_t Rang(uint32_t ACle, bool &ATrouve) const;
  // Room for one more, grown 20 slots at a time.
  template <class T>
  static void Reserver(std::vector<T> &AVecteur);

  uint32_t FDefaut;
  std::vector<TEntree> FEntrees;
  std::vector<uint32_t> FLibres;
  std::vector<uint32_t> FTries;
};
