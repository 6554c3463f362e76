/*
 * Runs broadcasts through a queue of pending invocations, and finds or creates the invoker of an
 * event type known only by its type information. Executer takes the invocations a broadcaster has
 * prepared, drains the invoker's queue and raises the stored failure. For creation, factories
 * registered by type serve CreerInvocateurMultiple, which a manager calls when its caches hold
 * nothing suitable. The factory table is locked; the queues and caches are not.
 */
#include "serialisation/invocateurs/InvocateurMultiple.h"

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(InvocateurMultiple_RS_TypeSansDiffuseur_S,
               u"Aucun invocateur multiple n'est déclaré pour le type %s.");
RESOURCESTRING(InvocateurMultiple_RS_MethodesInterface_SDD,
               u"L'interface %s déclare %d méthodes invocables, ses informations de type %d.");
RESOURCESTRING(InvocateurMultiple_RS_MauvaisType_S,
               u"L'invocateur multiple obtenu n'est pas celui du type %s.");

// Has to run the leftovers here: the base destructor would destroy them without calling them.
TPileInvocationsMultiples::~TPileInvocationsMultiples() {
  Traiter();
}

void TPileInvocationsMultiples::Traiter() noexcept {
  TObjetEmpilable *objet = nullptr;
  // An invocation leaves the queue before it runs, so a nested broadcast can drain the same queue.
  // With a1 and a2 queued, if a1 broadcasts b1 and b2, the inner call runs a2, b1, b2 and the
  // outer loop finds nothing left.
  while (TryDepiler(objet)) {
    std::unique_ptr<TInvocationMultiple> invocation(static_cast<TInvocationMultiple *>(objet));
    invocation->Traiter();
  }
}

TInvocateurMultipleBase::TInvocateurMultipleBase(TypeGestionExceptionInvocationMultiple APolitique,
                                                 TPileInvocationsMultiples *APile,
                                                 bool APossedePile)
    : TObjetInterfacable(true), politique_(APolitique), pile_(APile) {
  if (!pile_) {
    pilePossedee_ = std::make_unique<TPileInvocationsMultiples>();
    pile_ = pilePossedee_.get();
  } else if (APossedePile) {
    // A queue that is only lent reaches neither branch: pilePossedee_ stays empty and the lender
    // must keep the queue alive.
    pilePossedee_.reset(APile);
  }
}

TInvocateurMultipleBase::~TInvocateurMultipleBase() = default;

void TInvocateurMultipleBase::Executer(TPileObjetsEmpilables &AInvocations,
                                       const std::exception_ptr &AException) {
  pile_->TransfererDepuis(AInvocations);
  // Must drain the queue before returning, since the invocations point to variables on the
  // broadcaster's stack.
  pile_->Traiter();
  // AException refers to the broadcaster's variable, filled while the queue ran. If the second of
  // three subscribers raises under geiAbandonner, the third is dequeued without being called and
  // the failure is raised here.
  if (AException) std::rethrow_exception(AException);
}

namespace {
struct TFabriques {
  TMutex verrou;  // start-up code of any thread may register
  std::map<const TTypeInfo *, TFabriqueInvocateurMultiple> parType VELMO_GUARDED_BY(verrou);
};
TFabriques &Fabriques() {
  static TFabriques *const f = new TFabriques;  // used until the very end of the process
  return *f;
}

// Returns a copy of the pointer, so the factory is called after the lock is released.
TFabriqueInvocateurMultiple TrouverFabrique(const TTypeInfo *type) {
  TFabriques &f = Fabriques();
  TVerrou verrou(f.verrou);
  auto it = f.parType.find(type);
  return it == f.parType.end() ? nullptr : it->second;
}

bool TypeDInvocateur(const TTypeInfo *type) {
  return type && (type->Kind == tkInterface || type->Kind == tkMethod);
}
}  // namespace

void EnregistrerFabriqueInvocateurMultiple(const TTypeInfo *ATypeInfo,
                                           TFabriqueInvocateurMultiple AFabrique) {
  TFabriques &f = Fabriques();
  TVerrou verrou(f.verrou);
  f.parType[ATypeInfo] = AFabrique;
}

void invocateur_detail::VerifierMethodesInterface(const TTypeInfo *ATypeInfo, int ANombreDeclare) {
  int nombre = 0;
  // Stops at IInterface, whose methods the declared list leaves out. With two methods in the
  // interface and three in its parent, the list must hold 5.
  for (const TTypeInfo *t = ATypeInfo; t && !(t->Guid == IInterface::IID); t = t->Parent)
    nombre += static_cast<int>(t->Methodes.size());
  if (nombre != ANombreDeclare)
    throw EInvalidOperation(Format(InvocateurMultiple_RS_MethodesInterface_SDD, ATypeInfo->Nom,
                                   ANombreDeclare, nombre));
}

void CreerInvocateurMultiple(const TTypeInfo *ATypeInfo,
                             TypeGestionExceptionInvocationMultiple APolitique,
                             TPileInvocationsMultiples *APile, bool APossedePile,
                             ComPtr<IInterface> &AInvocateur) {
  AInvocateur = nullptr;
  // A queue handed over is freed when no invoker takes it.
  std::unique_ptr<TPileInvocationsMultiples> garde(APossedePile ? APile : nullptr);
  if (!TypeDInvocateur(ATypeInfo)) return;
  TFabriqueInvocateurMultiple fabrique = TrouverFabrique(ATypeInfo);
  if (!fabrique)
    throw EInvalidOperation(Format(InvocateurMultiple_RS_TypeSansDiffuseur_S, ATypeInfo->Nom));
  // Given up before the call because the factory receives the ownership; two owners would free the
  // queue twice.
  garde.release();
  AInvocateur = fabrique(APolitique, APile, APossedePile);
}

TGestionnaireInvocateursMultiples::TGestionnaireInvocateursMultiples(
    TypeGestionExceptionInvocationMultiple AGestionException)
    : FGestionException(AGestionException) {}

TGestionnaireInvocateursMultiples::~TGestionnaireInvocateursMultiples() = default;

void TGestionnaireInvocateursMultiples::GetInvocateur(const TTypeInfo *ATypeInfo,
                                                      ComPtr<IInterface> &AInvocateur) {
  AInvocateur = nullptr;
  if (!ATypeInfo) return;
  if (auto it = FDictParTypeInfo.find(ATypeInfo); it != FDictParTypeInfo.end()) {
    AInvocateur = it->second.Invocateur;
    return;
  }
  TEntree entree;
  if (ATypeInfo->Kind == tkInterface) {
    // The entry may come from another type information with the same GUID. Its Type still names
    // that first type, so VerifierTypeInvocateur raises for ATypeInfo.
    if (auto it = FDictParGuid.find(ATypeInfo->Guid); it != FDictParGuid.end()) entree = it->second;
    if (!entree.Invocateur) {
      CreerInvocateurMultiple(ATypeInfo, FGestionException, nullptr, false, entree.Invocateur);
      entree.Type = ATypeInfo;
      if (entree.Invocateur && !(ATypeInfo->Guid == TGUID()))
        FDictParGuid[ATypeInfo->Guid] = entree;
    }
  } else {
    CreerInvocateurMultiple(ATypeInfo, FGestionException, nullptr, false, entree.Invocateur);
    entree.Type = ATypeInfo;
  }
  if (!entree.Invocateur) return;
  FDictParTypeInfo[ATypeInfo] = entree;
  AInvocateur = entree.Invocateur;
}

void TGestionnaireInvocateursMultiples::VerifierTypeInvocateur(
    const ComPtr<IInterface> &AInvocateur, const TTypeInfo *ATypeInfo) const {
  // Relies on GetInvocateur having cached ATypeInfo just before; the typed caller's static_cast
  // cannot detect a wrong type itself.
  auto it = FDictParTypeInfo.find(ATypeInfo);
  if (!AInvocateur || it == FDictParTypeInfo.end() || it->second.Type != ATypeInfo)
    throw EIntfCastError(Format(InvocateurMultiple_RS_MauvaisType_S, ATypeInfo->Nom));
}
