/*
 * Drives an interface call through a generated stub into a concentrator and on to a real
 * implementation, checking the arguments seen on the way, the results, identity and counting, and
 * how stubs are reused. A call on the stub reaches Invoquer with a method index and a frame of
 * arguments; the test concentrator serialises the incoming ones, then makes the real call on the
 * same frame. The descriptions, stubs and registrations have to exist before a concentrator is
 * initialised. Released stubs go to an injector that concentrators share, so the recycling test
 * replaces the clock to control their age.
 */
#include "serialisation/services/ConcentrateurDInterface.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include <QBuffer>

#include "platform/base/Horloge.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"

using namespace Qt::StringLiterals;

namespace {
struct IJeton : IInterface {
  DECLARE_IID(IInterface, "{0E6B2D94-53A1-4C7F-B2E8-91D4A6C3F001}");
  virtual int32_t Valeur() = 0;
};
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};
// Every way of passing a parameter in one method.
struct IAppelsEssai : IInterface {
  DECLARE_IID(IInterface, "{0E6B2D94-53A1-4C7F-B2E8-91D4A6C3F002}");
  virtual int32_t Tout(int32_t AValeur, const QString &AConst, int32_t &AVar, QString &AOut,
                       std::span<const int32_t> AOuvert, TPoint ARecord, QString ATexte,
                       const ComPtr<IJeton> &AJeton) = 0;
  virtual void Rien() = 0;
};
struct IAutreEssai : IInterface {
  DECLARE_IID(IInterface, "{0E6B2D94-53A1-4C7F-B2E8-91D4A6C3F003}");
  virtual void Un() = 0;
};
// Requested in the recycling test to make the injector sweep old stubs without taking back one
// that IAppelsEssai or IAutreEssai left there.
struct ITroisiemeEssai : IInterface {
  DECLARE_IID(IInterface, "{0E6B2D94-53A1-4C7F-B2E8-91D4A6C3F004}");
  virtual void Un() = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IJeton);
RTTI_DECRIRE_TYPE(IJeton, t) {
  DecrireInterface<IJeton>(t, "IJeton").Methode("Valeur", &IJeton::Valeur);
}
RTTI_DECLARER_TYPE(TPoint);
RTTI_DECRIRE_TYPE(TPoint, t) {
  DecrireRecord<TPoint>(t, "TPoint").Champ("X", &TPoint::X).Champ("Y", &TPoint::Y);
}
RTTI_DECLARER_TYPE(IAppelsEssai);
RTTI_DECRIRE_TYPE(IAppelsEssai, t) {
  // The flags repeat the C++ signature by hand, and the service information is built from this
  // description. AOut carries pfOut, which keeps it out of the incoming arguments, while AVar's
  // pfVar leaves it among them.
  DecrireInterface<IAppelsEssai>(t, "IAppelsEssai")
      .Methode("Tout", &IAppelsEssai::Tout,
               {{"AValeur", {}},
                {"AConst", {pfConst}},
                {"AVar", {pfVar}},
                {"AOut", {pfOut}},
                {"AOuvert", {pfConst}},
                {"ARecord", {}},
                {"ATexte", {}},
                {"AJeton", {pfConst}}})
      .Methode("Rien", &IAppelsEssai::Rien);
}
RTTI_DECLARER_TYPE(IAutreEssai);
RTTI_DECRIRE_TYPE(IAutreEssai, t) {
  DecrireInterface<IAutreEssai>(t, "IAutreEssai").Methode("Un", &IAutreEssai::Un);
}
RTTI_DECLARER_TYPE(ITroisiemeEssai);
RTTI_DECRIRE_TYPE(ITroisiemeEssai, t) {
  DecrireInterface<ITroisiemeEssai>(t, "ITroisiemeEssai").Methode("Un", &ITroisiemeEssai::Un);
}

VELMO_INTERFACE_INVOCABLE(IAppelsEssai, TTalonAppelsEssai, &IAppelsEssai::Tout,
                          &IAppelsEssai::Rien);
class TTalonAppelsEssai final : public TTalonInterface<IAppelsEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t Tout(int32_t AValeur, const QString &AConst, int32_t &AVar, QString &AOut,
               std::span<const int32_t> AOuvert, TPoint ARecord, QString ATexte,
               const ComPtr<IJeton> &AJeton) override {
    return Transmettre<&IAppelsEssai::Tout>(AValeur, AConst, AVar, AOut, AOuvert, ARecord, ATexte,
                                            AJeton);
  }
  void Rien() override { Transmettre<&IAppelsEssai::Rien>(); }
};
VELMO_INTERFACE_INVOCABLE(IAutreEssai, TTalonAutreEssai, &IAutreEssai::Un);
class TTalonAutreEssai final : public TTalonInterface<IAutreEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  void Un() override { Transmettre<&IAutreEssai::Un>(); }
};
VELMO_INTERFACE_INVOCABLE(ITroisiemeEssai, TTalonTroisiemeEssai, &ITroisiemeEssai::Un);
class TTalonTroisiemeEssai final : public TTalonInterface<ITroisiemeEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  void Un() override { Transmettre<&ITroisiemeEssai::Un>(); }
};

namespace {
class TJeton : public TObjetInterfacable, public IJeton {
  INTERFACES_OBJET(TJeton, TObjetInterfacable, IJeton);

 public:
  explicit TJeton(int32_t v) : TObjetInterfacable(true), v_(v) {}
  int32_t Valeur() override { return v_; }

 private:
  int32_t v_;
};

// The real implementation the concentrator forwards to.
class TAppelsReels : public TObjetInterfacable, public IAppelsEssai {
  INTERFACES_OBJET(TAppelsReels, TObjetInterfacable, IAppelsEssai);

 public:
  TAppelsReels() : TObjetInterfacable(true) {}
  int32_t Tout(int32_t AValeur, const QString &AConst, int32_t &AVar, QString &AOut,
               std::span<const int32_t> AOuvert, TPoint ARecord, QString ATexte,
               const ComPtr<IJeton> &AJeton) override {
    AVar *= 2;
    int32_t somme = 0;
    for (int32_t v : AOuvert) somme += v;
    AOut = AConst + ATexte + QString::number(somme);
    return AValeur + ARecord.X * ARecord.Y + (AJeton ? AJeton->Valeur() : 0);
  }
  void Rien() override { ++rien; }
  int rien = 0;
};

// Writes every incoming argument with its serialiser, then makes the real call.
class TConcentrateurEssai : public TConcentrateurDInterface {
 public:
  explicit TConcentrateurEssai(const ComPtr<IInterface> &cible) : cible_(cible) {}
  int32_t Invoquer(int32_t AIndiceMethode, void *const *ACadre) override {
    // Indices below PremierIndiceMethode are left to the base class and are not recorded, so
    // indices and entrees hold the calls to the interface's own methods.
    if (AIndiceMethode < PremierIndiceMethode)
      return TConcentrateurDInterface::Invoquer(AIndiceMethode, ACadre);
    TInfoMethodeServiceInvocable *m = GetInfo()->GetMethode(AIndiceMethode);
    indices.push_back(AIndiceMethode);
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    {
      // This block drops the counted reference before f->Free() below; a reference released after
      // Free would reach a destroyed formatter.
      ComPtr<IFormatter> formateur(f);
      for (auto *p : m->Parametres) {
        // A purely outgoing parameter is skipped: the text AOut held before the call never reaches
        // the buffer.
        if (!p->Modes.Contains(mpEntrant)) continue;
        // The value is copied from the frame into a container, and the container is what gets
        // serialised. The unique_ptr covers an exception on the way; release() then hands the
        // container to DetruireConteneur, so the unique_ptr no longer deletes it.
        std::unique_ptr<TConteneurParametre> c(p->CreerConteneur());
        p->CopierValeur(p->AdresseValeur(ACadre), c->FAdresseValeur, false);
        p->SerialiserValeur(c.get(), formateur, true, TFSTout::Classe());
        p->DetruireConteneur(c.release(), false);
      }
    }
    f->Free();
    entrees.push_back(tampon.data());
    // Comes after the serialising because the call writes into the same frame: AVar would
    // otherwise be recorded as 10 instead of 5.
    AppelerMethodeReelle(cible_, AIndiceMethode, ACadre);
    return m->TaillePile;
  }
  std::vector<int32_t> indices;
  std::vector<QByteArray> entrees;

 private:
  ComPtr<IInterface> cible_;
};

// The four bytes of v in the machine's own byte order: on a little-endian machine, 5 gives 05 00
// 00 00.
QByteArray Entier(int32_t v) {
  return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

class ConcentrateurDInterface : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DeclarerClassesInvocation();
    EnregistrerInterfaceGeneree<IAppelsEssai>();
    EnregistrerInterfaceGeneree<IAutreEssai>();
    EnregistrerInterfaceGeneree<ITroisiemeEssai>();
  }
  template <class I>
  static ComPtr<IInfoServiceInvocable> Info() {
    return CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<I>());
  }
  // A concentrator of I over a real implementation, and its generated interface.
  template <class I>
  static TConcentrateurEssai *Concentrateur(ComPtr<IInterface> &AGenere) {
    auto *c = Creer<TConcentrateurEssai>(
        ComPtr<IInterface>(static_cast<IAvecConteneur *>(Creer<TAppelsReels>())));
    // garde holds the object while it is initialised. Once this returns, AGenere is the reference
    // that keeps it alive, so the raw pointer returned is valid only as long as the caller keeps
    // the generated interface.
    ComPtr<IInterface> garde(static_cast<IAvecConteneur *>(c));
    c->Initialiser(Info<I>());
    c->GetInterfaceGeneree(AGenere);
    return c;
  }
};
}  // namespace

TEST_F(ConcentrateurDInterface, UnAppelParLeTalonAtteintInvoquerPuisLImplementation) {
  ComPtr<IInterface> genere;
  TConcentrateurEssai *c = Concentrateur<IAppelsEssai>(genere);
  auto appels = Supports<IAppelsEssai>(genere);
  ASSERT_TRUE(appels);
  int32_t var = 5;
  QString out = u"à remplacer"_s;
  const std::vector<int32_t> ouvert{7, 8, 9};
  ComPtr<IJeton> jeton = CreerInterface<IJeton, TJeton>(100);
  const int32_t r = appels->Tout(1, u"c"_s, var, out, ouvert, TPoint{3, 4}, u"t"_s, jeton);
  EXPECT_EQ(r, 1 + 12 + 100);
  EXPECT_EQ(var, 10);
  EXPECT_EQ(out, u"ct24"_s);
  ASSERT_EQ(c->indices, std::vector<int32_t>{3});
  // The incoming arguments as the serialisers found them in the frame (the interface as its
  // content only: nothing for an object without a facet).
  const QByteArray attendu = Entier(1) + Entier(1) + "c" + Entier(5) + Entier(2) + Entier(7) +
                             Entier(8) + Entier(9) + Entier(3) + Entier(4) + Entier(1) + "t";
  // In attendu a string is its length then its bytes, and the open array starts with one less than
  // its element count, 2 for three elements. AVar shows 5, its value before the call. AOut and the
  // token add nothing.
  EXPECT_EQ(c->entrees.at(0).toHex(' '), attendu.toHex(' '));
  appels->Rien();
  EXPECT_EQ(c->indices, (std::vector<int32_t>{3, 4}));
}

TEST_F(ConcentrateurDInterface, LaRequeteDInterfaceDonneLInterfaceGenereeOuLObjet) {
  ComPtr<IInterface> genere;
  TConcentrateurEssai *c = Concentrateur<IAppelsEssai>(genere);
  ComPtr<IInterface> identite = Supports<IInterface>(static_cast<IAvecConteneur *>(c));
  auto appels = Supports<IAppelsEssai>(genere);
  // Asking the stub for the interface it implements gives back the same pointer, while asking it
  // for IInterface gives the concentrator's own identity; from that identity the request leads
  // back to the stub.
  EXPECT_EQ(static_cast<IInterface *>(appels.get()), genere.get());
  EXPECT_EQ(Supports<IInterface>(genere).get(), identite.get());
  EXPECT_EQ(static_cast<IInterface *>(Supports<IAppelsEssai>(identite).get()), genere.get());
  EXPECT_FALSE(Supports<IAutreEssai>(genere));
  // The counting is the concentrator's.
  const int32_t avant = c->GetCompteurReferences();
  {
    ComPtr<IInterface> copie = genere;
    EXPECT_EQ(c->GetCompteurReferences(), avant + 1);
  }
  EXPECT_EQ(c->GetCompteurReferences(), avant);
}

TEST_F(ConcentrateurDInterface, UnTalonDUnConcentrateurDetruitLeveUneExceptionPropre) {
  IAppelsEssai *brut = nullptr;
  {
    ComPtr<IInterface> genere;
    Concentrateur<IAppelsEssai>(genere);
    // The counted pointer dies with this statement, leaving brut without a reference. At the end
    // of the block genere goes too, and the concentrator with it.
    brut = Supports<IAppelsEssai>(genere).get();
  }
  EXPECT_EQ(ErreurDe([&] { brut->Rien(); }),
            (Erreur{u"Exception"_s, u"Tentative d'accès à du code dynamique libéré."_s}));
  // Even counting raises, because on a stub it is the concentrator that counts.
  EXPECT_EQ(ErreurDe([&] { brut->_AddRef(); }).message,
            u"Tentative d'accès à du code dynamique libéré."_s);
}

TEST_F(ConcentrateurDInterface, UnTalonLibereEstGardeDixMinutesEtRepris) {
  THorlogeManuelle horloge;
  // In place before this test releases its first stub, so that the stub's age is measured on the
  // manual clock from the start.
  TRemplacementHorloge remplacement(horloge);
  ComPtr<IInterface> premier;
  Concentrateur<IAppelsEssai>(premier);
  IInterface *adresse = premier.get();
  premier = nullptr;  // the concentrator goes, its stub is kept
  TInjecteurCode *injecteur = TSingletonInjecteurCode::Injecteur();
  ASSERT_NE(injecteur, nullptr);
  EXPECT_EQ(injecteur->NombreARecycler(IAppelsEssai::IID), 1u);

  // The same interface takes it back; another one gets a stub of its own.
  ComPtr<IInterface> second, autre;
  TConcentrateurEssai *c = Concentrateur<IAppelsEssai>(second);
  EXPECT_EQ(second.get(), adresse);
  EXPECT_EQ(injecteur->NombreARecycler(IAppelsEssai::IID), 0u);
  Concentrateur<IAutreEssai>(autre);
  EXPECT_NE(autre.get(), adresse);
  // The reused stub serves its new concentrator.
  Supports<IAppelsEssai>(second)->Rien();
  EXPECT_EQ(c->indices, std::vector<int32_t>{4});

  second = nullptr;
  autre = nullptr;
  EXPECT_EQ(injecteur->NombreARecycler(IAppelsEssai::IID), 1u);
  EXPECT_EQ(injecteur->NombreARecycler(IAutreEssai::IID), 1u);
  // Both stubs are now exactly DelaiRecyclageMs old. A request for a third interface triggers the
  // sweep, and the limit is inclusive: they go only when older than the delay.
  horloge.Avancer(TInjecteurCode::DelaiRecyclageMs);
  ComPtr<IInterface> troisieme;
  Concentrateur<ITroisiemeEssai>(troisieme);
  EXPECT_EQ(injecteur->NombreARecycler(IAppelsEssai::IID), 1u);  // exactly ten minutes: kept
  // Put back at that moment, this stub is 1 ms old at the next request, when the two others are at
  // the delay plus 1 ms.
  troisieme = nullptr;
  horloge.Avancer(1);
  Concentrateur<ITroisiemeEssai>(troisieme);  // takes its own back, frees the expired ones
  EXPECT_EQ(injecteur->NombreARecycler(IAppelsEssai::IID), 0u);
  EXPECT_EQ(injecteur->NombreARecycler(IAutreEssai::IID), 0u);
}

namespace {
struct IInconnue : IInterface {
  DECLARE_IID(IInterface, "{0E6B2D94-53A1-4C7F-B2E8-91D4A6C3F0FF}");
};
}  // namespace

TEST_F(ConcentrateurDInterface, UneInterfaceSansTalonGenereEstRefusee) {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>();
  auto *objet = dynamic_cast<TInfoServiceInvocable *>(info.get());
  objet->GuidService = IInconnue::IID;
  objet->NomService = u"IInconnue"_s;
  auto *c = Creer<TConcentrateurDInterface>(true);
  // Initialiser raises, so garde is what keeps the concentrator during the call and releases it
  // afterwards. The message takes the interface's name from NomService.
  ComPtr<IInterface> garde(static_cast<IAvecConteneur *>(c));
  EXPECT_EQ(ErreurDe([&] { c->Initialiser(info); }).message,
            u"Aucun talon n'a été généré pour l'interface IInconnue."_s);
}
