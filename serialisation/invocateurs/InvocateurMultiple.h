// Multiple invokers: one call on a broadcaster repeated on every subscriber, the framework's way
// of publishing events. The event type T is either an invocable interface (declared with
// VELMO_INTERFACE_INVOCABLE, serialisation/invocateurs/TalonsInterface.h; the broadcaster is a
// ComPtr<T>) or a method-pointer type TMethode<...> (platform/base/Methode.h; the broadcaster is
// a method pointer of that type).
//
// A broadcast first queues one invocation per subscriber, then runs the queue in arrival order:
// the list of subscribers may change during a broadcast without disturbing it, and a broadcast
// made from a subscriber (re-entrant) runs after what was queued before it. Used on one thread.
//
//   auto inv = TInvocateurMultiple<IAbonneFoo>::Creer(geiAbandonner);
//   inv->Abonner(abonne, false);
//   ComPtr<IAbonneFoo> diffuseur;
//   inv->GetDiffuseur(diffuseur);
//   diffuseur->Changer(1, u"texte"_s);   // every subscriber's Changer, in list order
#pragma once
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "platform/base/Methode.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/invocateurs/PileObjetsEmpilables.h"
#include "serialisation/invocateurs/TalonsInterface.h"

enum TypeGestionExceptionInvocationMultiple : uint8_t {
  geiAbandonner,  // the first exception ends the broadcast and reaches the broadcaster's caller
  geiPoursuivre   // exceptions of subscribers are dropped; every subscriber is called
};

// One pending invocation of a broadcast.
class TInvocationMultiple : public TObjetEmpilable {
 public:
  // Never raises: a failure is stored where the broadcast said, or dropped.
  virtual void Traiter() noexcept = 0;
};

// The queue of pending invocations; several invokers may share one.
class TPileInvocationsMultiples : public TPileObjetsEmpilables {
 public:
  TPileInvocationsMultiples() = default;
  // Runs what is left first.
  ~TPileInvocationsMultiples();
  // Runs and frees invocations from the head until the queue is empty, those queued meanwhile
  // included.
  void Traiter() noexcept;
};

// A subscriber of event type T as the invoker holds it.
template <class T>
using TAbonneInvocateur = std::conditional_t<std::is_base_of_v<IInterface, T>, ComPtr<T>, T>;

// One instance per event type; it has no GUID (it is reached through its creator or a manager).
template <class T>
struct IInvocateurMultiple : IInterface {
  using TParentInterface = IInterface;
  using TAbonne = TAbonneInvocateur<T>;

  virtual void GetDiffuseur(TAbonne &ADiffuseur) = 0;
  virtual int32_t NombreAbonnes() = 0;
  // False when already subscribed (or nil); otherwise inserted first (APrioritaire) or appended.
  virtual bool Abonner(const TAbonne &AAbonne, bool APrioritaire) = 0;
  // True when it was subscribed.
  virtual bool Desabonner(const TAbonne &AAbonne) = 0;
  virtual void Vider() = 0;
  // While suspended (more Suspendre than Reprendre), calls on the broadcaster do nothing.
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
};

// What every invoker shares: the policy, the queue, the suspension counter.
class TInvocateurMultipleBase : public TObjetInterfacable {
 public:
  TypeGestionExceptionInvocationMultiple GetGestionException() const { return politique_; }

 protected:
  // Without a queue the invoker makes and owns its own; with one it owns it only when told so.
  TInvocateurMultipleBase(TypeGestionExceptionInvocationMultiple APolitique,
                          TPileInvocationsMultiples *APile, bool APossedePile);
  ~TInvocateurMultipleBase() override;

  bool EstSuspendu() const { return suspension_ != 0; }
  void SuspendreBase() { ++suspension_; }
  // A resume without a suspension is ignored: the counter never goes below 0, which would
  // silence the broadcaster for good.
  void ReprendreBase() {
    if (suspension_ > 0) --suspension_;
  }
  // Where the invocations of a broadcast store their failure: nil when the policy drops them.
  std::exception_ptr *EmplacementException(std::exception_ptr &AException) const {
    return politique_ == geiPoursuivre ? nullptr : &AException;
  }
  // Moves AInvocations to the queue, runs it and raises the failure stored in AException.
  void Executer(TPileObjetsEmpilables &AInvocations, const std::exception_ptr &AException);

 private:
  TypeGestionExceptionInvocationMultiple politique_;
  TPileInvocationsMultiples *pile_;
  std::unique_ptr<TPileInvocationsMultiples> pilePossedee_;
  int32_t suspension_ = 0;
};

namespace invocateur_detail {
template <class TAbonne, class F>
class TInvocation final : public TInvocationMultiple {
 public:
  TInvocation(const TAbonne &AAbonne, const F &AAppel, std::exception_ptr *AException)
      : abonne_(AAbonne), appel_(AAppel), exception_(AException) {}
  void Traiter() noexcept override {
    if (exception_ && *exception_) return;  // the broadcast was already abandoned
    try {
      appel_(abonne_);
    } catch (...) {
      if (exception_) *exception_ = std::current_exception();
    }
  }

 private:
  TAbonne abonne_;  // held until run, even when unsubscribed meanwhile
  F appel_;
  std::exception_ptr *exception_;
};
}  // namespace invocateur_detail

// The subscriber list, kept in order, each subscriber with the identity that tells it apart.
template <class TAbonne, class TIdentite>
class TInvocateurMultipleListe : public TInvocateurMultipleBase {
 protected:
  using TInvocateurMultipleBase::TInvocateurMultipleBase;

  int32_t Nombre() const { return static_cast<int32_t>(abonnes_.size()); }
  bool Ajouter(const TAbonne &AAbonne, TIdentite AIdentite, bool APrioritaire) {
    if (Trouver(AIdentite) != abonnes_.end()) return false;
    abonnes_.insert(APrioritaire ? abonnes_.begin() : abonnes_.end(), TEntree{AAbonne, AIdentite});
    return true;
  }
  bool Retirer(TIdentite AIdentite) {
    auto it = Trouver(AIdentite);
    if (it == abonnes_.end()) return false;
    // Released after leaving the list: its destructor may come back to this invoker.
    [[maybe_unused]] TAbonne retire = std::move(it->Abonne);
    abonnes_.erase(it);
    return true;
  }
  void ViderListe() {
    [[maybe_unused]] auto retires = std::move(abonnes_);
    abonnes_.clear();
  }

  // Queues AAppel(subscriber) for every subscriber, runs the queue and raises the first
  // failure unless the policy drops them. Nothing while suspended.
  template <class F>
  void DiffuserATous(const F &AAppel) {
    if (EstSuspendu() || abonnes_.empty()) return;
    // A subscriber may release the last reference to this invoker during the broadcast.
    ComPtr<IInterface> garde(static_cast<IAvecConteneur *>(this));
    std::exception_ptr exception;
    std::exception_ptr *emplacement = EmplacementException(exception);
    TPileObjetsEmpilables invocations;  // frees what was queued if an allocation fails
    for (const TEntree &e : abonnes_)
      invocations.Empiler(
          new invocateur_detail::TInvocation<TAbonne, F>(e.Abonne, AAppel, emplacement));
    Executer(invocations, exception);
  }

 private:
  struct TEntree {
    TAbonne Abonne;
    TIdentite Identite;
  };
  typename std::vector<TEntree>::iterator Trouver(const TIdentite &AIdentite) {
    for (auto it = abonnes_.begin(); it != abonnes_.end(); ++it)
      if (it->Identite == AIdentite) return it;
    return abonnes_.end();
  }
  std::vector<TEntree> abonnes_;
};

// The counting and the interfaces of an invoker are its TObjetInterfacable's.
#define VELMO_COMPTAGE_INVOCATEUR                                 \
  HRESULT QueryInterface(const TGUID &iid, void **obj) override { \
    return TObjetInterfacable::QueryInterface(iid, obj);          \
  }                                                               \
  int32_t _AddRef() override {                                    \
    return TObjetInterfacable::_AddRef();                         \
  }                                                               \
  int32_t _Release() override {                                   \
    return TObjetInterfacable::_Release();                        \
  }

// The invoker of an invocable interface I: its broadcaster is I's stub, each call on it repeated
// on every subscriber with the same frame.
template <class I>
class TObjInvocateurMultipleInterface final
    : public TInvocateurMultipleListe<ComPtr<I>, IInterface *>,
      public IInvocateurMultiple<I>,
      private IRecepteurAppels {
  using TBase = TInvocateurMultipleListe<ComPtr<I>, IInterface *>;

 public:
  TObjInvocateurMultipleInterface(TypeGestionExceptionInvocationMultiple APolitique,
                                  TPileInvocationsMultiples *APile, bool APossedePile)
      : TBase(APolitique, APile, APossedePile),
        diffuseur_(static_cast<TObjetInterfacable *>(this), this) {}

  VELMO_COMPTAGE_INVOCATEUR

  void GetDiffuseur(ComPtr<I> &ADiffuseur) override { ADiffuseur = ComPtr<I>(&diffuseur_); }
  int32_t NombreAbonnes() override { return this->Nombre(); }
  bool Abonner(const ComPtr<I> &AAbonne, bool APrioritaire) override {
    return AAbonne && this->Ajouter(AAbonne, Identite(AAbonne), APrioritaire);
  }
  bool Desabonner(const ComPtr<I> &AAbonne) override {
    return AAbonne && this->Retirer(Identite(AAbonne));
  }
  void Vider() override { this->ViderListe(); }
  void Suspendre() override { this->SuspendreBase(); }
  void Reprendre() override { this->ReprendreBase(); }

 private:
  static IInterface *Identite(const ComPtr<I> &AAbonne) {
    ComPtr<IInterface> identite = Supports<IInterface>(AAbonne);
    return identite ? identite.get() : AAbonne.get();
  }
  void Invoquer(int AIndiceMethode, void *const *ACadre) override {
    this->DiffuserATous([AIndiceMethode, ACadre](const ComPtr<I> &AAbonne) {
      TInterfaceInvocable<I>::Appeler(AAbonne.get(), AIndiceMethode, ACadre);
    });
  }

  typename TInterfaceInvocable<I>::TTalon diffuseur_;
};

template <class T>
class TObjInvocateurMultiplePtrMethode;

// The invoker of a method-pointer type: its broadcaster is a method pointer on itself, each call
// replayed on every subscriber with the caller's arguments (a function answers the last
// subscriber's result).
template <class R, class... A, class Tag>
class TObjInvocateurMultiplePtrMethode<TMethode<R(A...), Tag>> final
    : public TInvocateurMultipleListe<TMethode<R(A...), Tag>, TMethode<R(A...), Tag>>,
      public IInvocateurMultiple<TMethode<R(A...), Tag>> {
  using T = TMethode<R(A...), Tag>;
  using TBase = TInvocateurMultipleListe<T, T>;

 public:
  TObjInvocateurMultiplePtrMethode(TypeGestionExceptionInvocationMultiple APolitique,
                                   TPileInvocationsMultiples *APile, bool APossedePile)
      : TBase(APolitique, APile, APossedePile) {}

  VELMO_COMPTAGE_INVOCATEUR

  void GetDiffuseur(T &ADiffuseur) override {
    ADiffuseur = T(static_cast<void *>(this), &TObjInvocateurMultiplePtrMethode::Diffuser);
  }
  int32_t NombreAbonnes() override { return this->Nombre(); }
  bool Abonner(const T &AAbonne, bool APrioritaire) override {
    return AAbonne && this->Ajouter(AAbonne, AAbonne, APrioritaire);
  }
  bool Desabonner(const T &AAbonne) override { return AAbonne && this->Retirer(AAbonne); }
  void Vider() override { this->ViderListe(); }
  void Suspendre() override { this->SuspendreBase(); }
  void Reprendre() override { this->ReprendreBase(); }

 private:
  static R Diffuser(void *AInvocateur, A... AArguments) {
    auto *moi = static_cast<TObjInvocateurMultiplePtrMethode *>(AInvocateur);
    if constexpr (std::is_void_v<R>) {
      moi->DiffuserATous([&](const T &AAbonne) { AAbonne(AArguments...); });
    } else {
      R resultat{};
      moi->DiffuserATous([&](const T &AAbonne) { resultat = AAbonne(AArguments...); });
      return resultat;
    }
  }
};

#undef VELMO_COMPTAGE_INVOCATEUR

// Makes invokers of a type known only by its run-time type information; nil for a kind that is
// neither an interface nor a method pointer.
using TFabriqueInvocateurMultiple = ComPtr<IInterface> (*)(TypeGestionExceptionInvocationMultiple,
                                                           TPileInvocationsMultiples *, bool);
void EnregistrerFabriqueInvocateurMultiple(const TTypeInfo *ATypeInfo,
                                           TFabriqueInvocateurMultiple AFabrique);

namespace invocateur_detail {
// Raises when the declared member list of interface I disagrees with its run-time type
// information (a wrong index would call the wrong method).
void VerifierMethodesInterface(const TTypeInfo *ATypeInfo, int ANombreDeclare);

template <class T>
struct TClasseInvocateur {
  using TType = TObjInvocateurMultipleInterface<T>;
};
template <class R, class... A, class Tag>
struct TClasseInvocateur<TMethode<R(A...), Tag>> {
  using TType = TObjInvocateurMultiplePtrMethode<TMethode<R(A...), Tag>>;
};
}  // namespace invocateur_detail

// The creation typed by the event type.
template <class T>
class TInvocateurMultiple {
 public:
  static ComPtr<IInvocateurMultiple<T>> Creer(TypeGestionExceptionInvocationMultiple APolitique,
                                              TPileInvocationsMultiples *APile = nullptr,
                                              bool APossedePile = false) {
    // A queue handed over is freed even when the invoker cannot be made.
    std::unique_ptr<TPileInvocationsMultiples> garde(APossedePile ? APile : nullptr);
    auto *objet = ::Creer<typename invocateur_detail::TClasseInvocateur<T>::TType>(
        APolitique, APile, APossedePile);
    garde.release();
    return ComPtr<IInvocateurMultiple<T>>(static_cast<IInvocateurMultiple<T> *>(objet));
  }

  // As an IInterface whose object is exactly the IInvocateurMultiple<T> (the managers' form).
  static ComPtr<IInterface> CreerInterface(TypeGestionExceptionInvocationMultiple APolitique,
                                           TPileInvocationsMultiples *APile, bool APossedePile) {
    return ComPtr<IInterface>(Creer(APolitique, APile, APossedePile));
  }
};

// Makes CreerInvocateurMultiple and the managers know event type T (which has run-time type
// information). The typed calls of the managers do it themselves; start-up code does it for the
// types that are only asked for by their type information.
template <class T>
void EnregistrerInvocateurMultiple() {
  const TTypeInfo *type = TypeInfo<T>();
  if constexpr (std::is_base_of_v<IInterface, T>)
    invocateur_detail::VerifierMethodesInterface(type, TInterfaceInvocable<T>::NombreMethodes);
  EnregistrerFabriqueInvocateurMultiple(type, &TInvocateurMultiple<T>::CreerInterface);
}

// A method-pointer type gives a method-pointer invoker, an interface type an interface invoker
// (both registered beforehand); any other kind of type gives nil. Without a queue the invoker
// makes and owns its own; with one it uses it and owns it only when told so.
void CreerInvocateurMultiple(const TTypeInfo *ATypeInfo,
                             TypeGestionExceptionInvocationMultiple APolitique,
                             TPileInvocationsMultiples *APile, bool APossedePile,
                             ComPtr<IInterface> &AInvocateur);

// Caches one invoker per event type, created with the manager's policy.
class TGestionnaireInvocateursMultiples {
 public:
  explicit TGestionnaireInvocateursMultiples(
      TypeGestionExceptionInvocationMultiple AGestionException);
  TGestionnaireInvocateursMultiples(const TGestionnaireInvocateursMultiples &) = delete;
  TGestionnaireInvocateursMultiples &operator=(const TGestionnaireInvocateursMultiples &) = delete;
  virtual ~TGestionnaireInvocateursMultiples();

  // The cached invoker of the type; else, for an interface type, the one cached under its GUID,
  // else a new one (cached under the GUID unless it is zero); for a method-pointer type a new
  // one. The result is cached under the type information. Nil for another kind of type.
  void GetInvocateur(const TTypeInfo *ATypeInfo, ComPtr<IInterface> &AInvocateur);

  template <class T>
  ComPtr<IInvocateurMultiple<T>> GetInvocateur() {
    static const bool enregistre = (EnregistrerInvocateurMultiple<T>(), true);
    (void)enregistre;
    ComPtr<IInterface> invocateur;
    GetInvocateur(TypeInfo<T>(), invocateur);
    VerifierTypeInvocateur(invocateur, TypeInfo<T>());
    // The cached IInterface is the IInvocateurMultiple<T> itself (checked above).
    return ComPtr<IInvocateurMultiple<T>>(static_cast<IInvocateurMultiple<T> *>(invocateur.get()));
  }

  TypeGestionExceptionInvocationMultiple GetGestionException() const { return FGestionException; }

 private:
  struct TEntree {
    ComPtr<IInterface> Invocateur;
    const TTypeInfo *Type = nullptr;  // the type it was made for
  };
  // Raises EIntfCastError unless AInvocateur was made for ATypeInfo.
  void VerifierTypeInvocateur(const ComPtr<IInterface> &AInvocateur,
                              const TTypeInfo *ATypeInfo) const;

  TypeGestionExceptionInvocationMultiple FGestionException;
  std::map<const TTypeInfo *, TEntree> FDictParTypeInfo;
  std::map<TGUID, TEntree> FDictParGuid;
};
