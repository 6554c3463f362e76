/*
 * Turns calls on a generated interface into a method index and an array of argument addresses, and
 * routes them to a concentrator. A call enters the stub, passes through its TBlocTalon, where
 * Vivant checks that a concentrator is attached, and ends in TConcentrateurDInterface::Invoquer.
 * Initialiser must come first, as it takes the block from the injector and attaches it. The
 * injector owns the blocks throughout; concentrators hold plain pointers and give them back
 * through LibererMemoire.
 */
#include "serialisation/services/ConcentrateurDInterface.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(ConcentrateurDInterface_RS_CodeLibere,
               u"Tentative d'accès à du code dynamique libéré.");
RESOURCESTRING(ConcentrateurDInterface_RS_InterfaceNonGeneree_S,
               u"Aucun talon n'a été généré pour l'interface %1.");
RESOURCESTRING(ConcentrateurDInterface_RS_AppelImpossible_D,
               u"La méthode %1 ne peut pas être appelée sur cette cible.");

// -- Stub blocks --

TBlocTalon::TBlocTalon(const TInterfaceGeneree &AInterface)
    : guid_(AInterface.Guid), talon_(AInterface.CreerTalon(this, this)) {}

TBlocTalon::~TBlocTalon() = default;

TConcentrateurDInterface *TBlocTalon::Vivant() const {
  if (!concentrateur_) throw Exception(LoadResString(ConcentrateurDInterface_RS_CodeLibere));
  return concentrateur_;
}

HRESULT TBlocTalon::QueryInterface(const TGUID &iid, void **obj) {
  HRESULT resultat = E_NOINTERFACE;
  // Slot 0 is the address of the result, the next ones the addresses of the arguments in order.
  // E_NOINTERFACE stands unless the concentrator writes over it.
  void *cadre[] = {&resultat, const_cast<TGUID *>(&iid), &obj};
  Vivant()->Invoquer(0, cadre);
  return resultat;
}

int32_t TBlocTalon::_AddRef() {
  int32_t resultat = 0;
  void *cadre[] = {&resultat};
  Vivant()->Invoquer(1, cadre);
  return resultat;
}

int32_t TBlocTalon::_Release() {
  int32_t resultat = 0;
  void *cadre[] = {&resultat};
  // The last release may destroy the concentrator during this call. Its destructor detaches this
  // block and moves it to the injector's kept ones instead of freeing it, so the block still
  // exists on return.
  Vivant()->Invoquer(2, cadre);
  return resultat;
}

void TBlocTalon::Invoquer(int AIndiceMethode, void *const *ACadre) {
  Vivant()->Invoquer(AIndiceMethode, ACadre);
}

// -- Concentrator --

TConcentrateurDInterface::~TConcentrateurDInterface() {
  if (!bloc_) return;
  bloc_->Attacher(nullptr);  // from now on a call through the stub raises
  TSingletonInjecteurCode::LibererMemoire(bloc_);
}

void TConcentrateurDInterface::Initialiser(const ComPtr<IInfoServiceInvocable> &AInfo) {
  TGUID guid;
  AInfo->GetGuid(guid);
  const TInterfaceGeneree *generee = InterfaceGeneree(guid);
  if (!generee) {
    QString nom;
    AInfo->GetNomService(nom);
    throw Exception(LoadResString(ConcentrateurDInterface_RS_InterfaceNonGeneree_S)
                        .arg(nom.isEmpty() ? guid.ToString() : nom));
  }
  // Taken before the old block is given back: if this raises, the concentrator keeps its former
  // stub and description. It also means that initialising again for the same interface cannot hand
  // back the block being replaced.
  TBlocTalon *bloc = TSingletonInjecteurCode::AllouerMemoire(*generee);
  if (bloc_) {
    bloc_->Attacher(nullptr);
    TSingletonInjecteurCode::LibererMemoire(bloc_);
  }
  info_ = AInfo;
  interface_ = generee;
  bloc_ = bloc;
  bloc_->Attacher(this);
}

void TConcentrateurDInterface::GetInterfaceGeneree(ComPtr<IInterface> &AInterface) {
  AInterface = bloc_ ? ComPtr<IInterface>(bloc_->Interface()) : ComPtr<IInterface>();
}

bool TConcentrateurDInterface::ObtenirInterface(const TGUID &iid, void **obj) {
  if (TObjetInterfacable::ObtenirInterface(iid, obj)) return true;
  if (!bloc_ || !(iid == interface_->Guid)) return false;
  IInterface *genere = bloc_->Interface();
  // The caller receives a reference of its own, as QueryInterface requires.
  genere->_AddRef();
  *obj = genere;
  return true;
}

int32_t TConcentrateurDInterface::Invoquer(int32_t AIndiceMethode, void *const *ACadre) {
  switch (AIndiceMethode) {
    case 0: {
      const auto &iid = *static_cast<const TGUID *>(ACadre[1]);
      // The frame holds the address of the caller's out pointer argument, hence a void *** that
      // one dereference turns back into the void ** expected by QueryInterface.
      void **obj = *static_cast<void ***>(ACadre[2]);
      *static_cast<HRESULT *>(ACadre[0]) = QueryInterface(iid, obj);
      return 12;
    }
    case 1:
      *static_cast<int32_t *>(ACadre[0]) = _AddRef();
      return 4;
    case 2:
      *static_cast<int32_t *>(ACadre[0]) = _Release();
      return 4;
    default:
      return 0;
  }
}

int32_t TConcentrateurDInterface::AppelerMethodeReelle(const ComPtr<IInterface> &AInterfaceCible,
                                                       int32_t AIndiceMethode,
                                                       void *const *ACadre) {
  // A concentrator that was never initialised has no interface_ and raises the same message as a
  // call that Appeler refuses.
  if (!interface_ || !interface_->Appeler(AInterfaceCible.get(), AIndiceMethode, ACadre))
    throw Exception(
        LoadResString(ConcentrateurDInterface_RS_AppelImpossible_D).arg(AIndiceMethode));
  return 0;
}

// -- Injector --

TInjecteurCode::~TInjecteurCode() = default;

// No timer runs: expiry is checked only when a stub is allocated or released, so one may stay past
// its deadline. The comparison is strict: with TickcountMax at 601000, a stub is kept at tick
// 601000 and can go from 601001.
void TInjecteurCode::LibererExpires() {
  const auto maintenant = static_cast<int64_t>(Horloge().TickCount());
  std::erase_if(aRecycler_,
                [&](const TypeTableauARecycler &t) { return t.TickcountMax < maintenant; });
}

TBlocTalon *TInjecteurCode::AllouerMemoire(const TInterfaceGeneree &AInterface) {
  std::unique_ptr<TBlocTalon> bloc;
  // The search comes before LibererExpires, so a matching stub is reused even when its deadline
  // has passed. The first match is the one released longest ago, since releases append to the
  // list.
  auto it = std::find_if(aRecycler_.begin(), aRecycler_.end(), [&](const TypeTableauARecycler &t) {
    return t.Tableau->Guid() == AInterface.Guid;
  });
  if (it != aRecycler_.end()) {
    bloc = std::move(it->Tableau);
    aRecycler_.erase(it);
  }
  LibererExpires();
  if (!bloc) bloc = std::make_unique<TBlocTalon>(AInterface);
  // The vector holds pointers, so its growth moves those and not the blocks: the address given to
  // a concentrator stays valid.
  enService_.push_back(std::move(bloc));
  return enService_.back().get();
}

void TInjecteurCode::LibererMemoire(TBlocTalon *ABloc) {
  LibererExpires();
  auto it = std::find_if(enService_.begin(), enService_.end(),
                         [&](const std::unique_ptr<TBlocTalon> &b) { return b.get() == ABloc; });
  // A block that is not in service, such as one already released, is ignored and its deadline is
  // not extended.
  if (it == enService_.end()) return;
  TypeTableauARecycler t;
  // Ownership moves out before the erase, which would otherwise destroy the block.
  t.Tableau = std::move(*it);
  t.TickcountMax = static_cast<int64_t>(Horloge().Echeance(DelaiRecyclageMs));
  enService_.erase(it);
  aRecycler_.push_back(std::move(t));
}

std::size_t TInjecteurCode::NombreARecycler(const TGUID &AGuid) const {
  // Counts expired stubs too, until the next allocation or release removes them.
  return static_cast<std::size_t>(
      std::count_if(aRecycler_.begin(), aRecycler_.end(),
                    [&](const TypeTableauARecycler &t) { return t.Tableau->Guid() == AGuid; }));
}

namespace {
TInjecteurCode *injecteur = nullptr;
}

TBlocTalon *TSingletonInjecteurCode::AllouerMemoire(const TInterfaceGeneree &AInterface) {
  if (!injecteur) {
    injecteur = new TInjecteurCode();
    TClasseFinalisable::EnregistrerFinalisation<TSingletonInjecteurCode>(cfFinalisationPrecoce);
  }
  return injecteur->AllouerMemoire(AInterface);
}

void TSingletonInjecteurCode::LibererMemoire(TBlocTalon *ABloc) {
  if (injecteur) injecteur->LibererMemoire(ABloc);
}

TInjecteurCode *TSingletonInjecteurCode::Injecteur() {
  return injecteur;
}

void TSingletonInjecteurCode::Finaliser() {
  delete injecteur;
  // Back to nil, so that a later allocation creates a new injector and registers its finalisation
  // again.
  injecteur = nullptr;
}
