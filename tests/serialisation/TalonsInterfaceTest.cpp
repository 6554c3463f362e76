#include <gtest/gtest.h>

#include <cstring>

#include "serialisation/invocateurs/TalonsInterface.h"

namespace {
struct IBooleens : IInterface {
  DECLARE_IID(IInterface, "{5B1F7E0A-3C42-4E8D-9A61-2F0B7C9D4E21}");
  virtual bool Echanger(bool AValeur, bool &ASortie) = 0;
};
}  // namespace

VELMO_INTERFACE_INVOCABLE(IBooleens, TTalonBooleens, &IBooleens::Echanger);
class TTalonBooleens final : public TTalonInterface<IBooleens> {
 public:
  using TTalonInterface::TTalonInterface;
  bool Echanger(bool AValeur, bool &ASortie) override {
    return Transmettre<&IBooleens::Echanger>(AValeur, ASortie);
  }
};

namespace {
struct TBooleens final : IBooleens {
  HRESULT QueryInterface(const TGUID &, void **) override { return E_NOINTERFACE; }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  bool Echanger(bool AValeur, bool &ASortie) override {
    Recu = AValeur;
    SortieRecue = ASortie;
    return !AValeur;
  }
  bool Recu = false;
  bool SortieRecue = false;
};

// Answers every call with a result byte a peer could send: neither 0 nor 1.
struct TRecepteurOctet final : IRecepteurAppels {
  void Invoquer(int, void *const *ACadre) override {
    const unsigned char octet = 0x5A;
    std::memcpy(ACadre[0], &octet, 1);
    std::memcpy(ACadre[2], &octet, 1);
  }
};

struct TControleur final : IInterface {
  HRESULT QueryInterface(const TGUID &, void **) override { return E_NOINTERFACE; }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
};
}  // namespace

// Booleans filled from a peer's bytes: any byte but 0 reaches the method as true, and reading it
// is defined (the sanitizer of the tests stops on a bool that holds another byte).
TEST(TalonsInterface, UnBooleenVenuDUnPairQuelQueSoitSonOctetEstLuVrai) {
  TBooleens cible;
  unsigned char valeur = 7, sortie = 0xFF, resultat = 0;
  void *cadre[] = {&resultat, &valeur, &sortie};
  ASSERT_TRUE(TInterfaceInvocable<IBooleens>::Appeler(&cible, PremierIndiceMethode, cadre));
  EXPECT_TRUE(cible.Recu);
  EXPECT_TRUE(cible.SortieRecue);
  EXPECT_EQ(resultat, 0);

  TControleur controleur;
  TRecepteurOctet recepteur;
  TTalonBooleens talon(&controleur, &recepteur);
  bool sortieAppel = false;
  EXPECT_TRUE(talon.Echanger(false, sortieAppel));
}
