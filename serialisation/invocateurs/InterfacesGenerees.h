// The table of the interfaces whose stubs are generated at compile time: for each GUID, the
// interface's run-time type information, the maker of its stub and the caller that turns
// (target, method index, frame) into the real virtual call. Filled at start-up, before any
// concentrator or description check asks for it.
//
//   EnregistrerInterfaceGeneree<IFoo>();   // IFoo declared with VELMO_INTERFACE_INVOCABLE
//                                          // and RTTI_DECLARER_TYPE
#pragma once
#include <memory>

#include "platform/base/Guid.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "serialisation/invocateurs/TalonsInterface.h"

// A stub whose interface type is known only to its maker.
class TTalonGenere {
 public:
  virtual ~TTalonGenere() = default;
  virtual IInterface *Interface() = 0;
};

struct TInterfaceGeneree {
  TGUID Guid;
  const TTypeInfo *Type = nullptr;
  int NombreMethodes = 0;  // after IInterface's
  std::unique_ptr<TTalonGenere> (*CreerTalon)(IInterface *AControleur,
                                              IRecepteurAppels *ARecepteur) = nullptr;
  // False when the target does not answer the interface or the index names no method.
  bool (*Appeler)(IInterface *ACible, int AIndiceMethode, void *const *ACadre) = nullptr;
  // On a multiple invoker of the interface (IInvocateurMultiple<I>, as the managers cache it):
  // its broadcaster, and subscribing or unsubscribing an object that answers the interface.
  ComPtr<IInterface> (*Diffuseur)(IInterface *AInvocateur) = nullptr;
  bool (*Abonner)(IInterface *AInvocateur, IInterface *AAbonne, bool APrioritaire) = nullptr;
  bool (*Desabonner)(IInterface *AInvocateur, IInterface *AAbonne) = nullptr;
};

namespace interfaces_generees_detail {
void Enregistrer(const TInterfaceGeneree &AEntree);

template <class I>
class TTalonGenereDe final : public TTalonGenere {
 public:
  TTalonGenereDe(IInterface *AControleur, IRecepteurAppels *ARecepteur)
      : talon_(AControleur, ARecepteur) {}
  IInterface *Interface() override { return static_cast<I *>(&talon_); }

 private:
  typename TInterfaceInvocable<I>::TTalon talon_;
};
}  // namespace interfaces_generees_detail

namespace interfaces_generees_detail {
template <class I>
IInvocateurMultiple<I> *Invocateur(IInterface *AInvocateur) {
  // The managers' invokers are exactly their IInvocateurMultiple<I>.
  return static_cast<IInvocateurMultiple<I> *>(AInvocateur);
}
template <class I>
ComPtr<I> Comme(IInterface *AObjet) {
  void *p = nullptr;
  if (!AObjet || AObjet->QueryInterface(I::IID, &p) != S_OK || !p) return {};
  return ComPtr<I>::Attach(static_cast<I *>(p));
}
}  // namespace interfaces_generees_detail

// Registers I (a second registration of its GUID replaces the first), and makes the invoker
// managers know it. Raises when I's declared member list disagrees with its type information.
template <class I>
void EnregistrerInterfaceGeneree() {
  namespace d = interfaces_generees_detail;
  EnregistrerInvocateurMultiple<I>();
  TInterfaceGeneree e;
  e.Guid = I::IID;
  e.Type = TypeInfo<I>();
  e.NombreMethodes = TInterfaceInvocable<I>::NombreMethodes;
  e.CreerTalon = [](IInterface *c, IRecepteurAppels *r) -> std::unique_ptr<TTalonGenere> {
    return std::make_unique<interfaces_generees_detail::TTalonGenereDe<I>>(c, r);
  };
  e.Appeler = [](IInterface *cible, int indice, void *const *cadre) {
    ComPtr<I> garde = d::Comme<I>(cible);
    if (!garde) return false;
    return TInterfaceInvocable<I>::Appeler(garde.get(), indice, cadre);
  };
  e.Diffuseur = [](IInterface *invocateur) {
    ComPtr<I> diffuseur;
    d::Invocateur<I>(invocateur)->GetDiffuseur(diffuseur);
    return ComPtr<IInterface>(diffuseur);
  };
  e.Abonner = [](IInterface *invocateur, IInterface *abonne, bool prioritaire) {
    return d::Invocateur<I>(invocateur)->Abonner(d::Comme<I>(abonne), prioritaire);
  };
  e.Desabonner = [](IInterface *invocateur, IInterface *abonne) {
    return d::Invocateur<I>(invocateur)->Desabonner(d::Comme<I>(abonne));
  };
  interfaces_generees_detail::Enregistrer(e);
}

// Nil when the GUID was not registered.
const TInterfaceGeneree *InterfaceGeneree(const TGUID &AGuid);
