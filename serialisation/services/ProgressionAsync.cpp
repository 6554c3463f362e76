/*
 * Lets local code drive a progress display through IProgression while each change is relayed to a
 * keyed asynchronous factory. A small factory wraps the asynchronous one and hands out progress
 * objects, each of which instantiates its key on construction and releases it on destruction.
 * Between the two, the object keeps its own value, bounds, options and shown state, so reads are
 * answered locally and redundant changes are dropped. Interruption and screen position come from
 * the optional local interface, without which they fall back to defaults.
 */
#include "serialisation/services/ProgressionAsync.h"

#include <algorithm>
#include <limits>

#include "platform/base/Horloge.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"

RTTI_DECRIRE_TYPE(TQvPatienceOption, t) {
  DecrireEnumeration<TQvPatienceOption>(
      t, "TQvPatienceOption",
      {"QvPOAvecInterruption", "QvPOInfinie", "QvPODecroissant", "QvPOInfoSecondaire",
       "QvPOPourcentageProgression", "QvPOChiffreProgression", "QvPOAfficherRestant",
       "QvPOForcerProcessMessage"});
}

RTTI_DECRIRE_TYPE(IFabriqueProgressionAsync, t) {
  using I = IFabriqueProgressionAsync;
  // Same method order as the interface and its VELMO_INTERFACE_INVOCABLE list. pfConst marks the
  // parameters passed by const reference; those passed by value carry no flag.
  DecrireInterface<I>(t, "IFabriqueProgressionAsync")
      .Methode("Instancier", &I::Instancier,
               {{"AId", {pfConst}}, {"AOptions", {}}, {"ATitre", {pfConst}}})
      .Methode("Liberer", &I::Liberer, {{"AId", {pfConst}}})
      .Methode("Afficher", &I::Afficher, {{"AId", {pfConst}}})
      .Methode("Masquer", &I::Masquer, {{"AId", {pfConst}}})
      .Methode("SetChangeTitre", &I::SetChangeTitre, {{"AId", {pfConst}}, {"ATitre", {pfConst}}})
      .Methode("SetTexteInfo", &I::SetTexteInfo, {{"AId", {pfConst}}, {"ATexte", {pfConst}}})
      .Methode("SetValeur", &I::SetValeur, {{"AId", {pfConst}}, {"AValeur", {}}})
      .Methode("SetValeurMin", &I::SetValeurMin, {{"AId", {pfConst}}, {"AValeur", {}}})
      .Methode("SetValeurMax", &I::SetValeurMax, {{"AId", {pfConst}}, {"AValeur", {}}})
      .Methode("SetOptions", &I::SetOptions, {{"AId", {pfConst}}, {"AOptions", {}}});
}
RTTI_DECRIRE_TYPE(IFabriqueProgression, t) {
  DecrireInterface<IFabriqueProgression>(t, "IFabriqueProgression");
}

void EnregistrerInterfacesProgression() {
  // The static's initialiser runs once, so repeated calls register nothing twice.
  static const bool fait = [] {
    EnregistrerInterfaceGeneree<IFabriqueProgressionAsync>();
    return true;
  }();
  (void)fait;
}

namespace {
constexpr int32_t MaxInfini = 0x7FFFFFFF;

class TFabriqueProgression : public TObjetInterfacable, public IFabriqueProgression {
  INTERFACES_OBJET(TFabriqueProgression, TObjetInterfacable, IFabriqueProgression);

 public:
  explicit TFabriqueProgression(const ComPtr<IFabriqueProgressionAsync> &AAsync)
      : TObjetInterfacable(true), async_(AAsync) {}
  void GetFabriqueAsync(ComPtr<IFabriqueProgressionAsync> &AFabrique) override {
    AFabrique = async_;
  }
  void CreerProgression(TQvPatienceOptions AOptions, const QString &ATitre,
                        ComPtr<IProgression> &AProgression) override {
    // The progress object takes its own reference to the asynchronous factory and can outlive this
    // one.
    AProgression =
        CreerInterface<IProgression, TProgressionFabriqueAsync>(async_, AOptions, ATitre);
  }

 private:
  ComPtr<IFabriqueProgressionAsync> async_;
};
}  // namespace

TProgressionFabriqueAsync::TProgressionFabriqueAsync(
    const ComPtr<IFabriqueProgressionAsync> &AFabrique, TQvPatienceOptions AOptions,
    const QString &ATitre)
    : TObjetInterfacable(true),
      id_(TGUID::Nouveau()),
      fabrique_(AFabrique),
      locale_(Supports<IFabriqueProgressionAsyncLocale>(AFabrique)),
      options_(AOptions) {
  // Must precede Instancier, so that the factory is never given an interruption option that
  // EstInterrompu could not honour.
  if (!locale_) options_.Exclude(QvPOAvecInterruption);
  fabrique_->Instancier(id_, options_, ATitre);
}

TProgressionFabriqueAsync::~TProgressionFabriqueAsync() {
  // An exception leaving a destructor would terminate the process.
  try {
    fabrique_->Liberer(id_);
  } catch (...) {
    // The peer may be gone: its form went with it.
  }
}

bool TProgressionFabriqueAsync::EstInterrompu() {
  // While hidden, the answer is false without asking the factory.
  return affiche_ && locale_ && locale_->Interruption(id_);
}

void TProgressionFabriqueAsync::ReinitialiserInterruption() {
  if (locale_) locale_->NettoyerInterruption(id_);
}

void TProgressionFabriqueAsync::SetValeur(int32_t AValeur) {
  bool forcer = false;
  // With bounds 0 and 100, a first value of 10 is sent, 11 given 100 ms later is held, and 150
  // just after becomes 100 and goes out despite the delay.
  if (!options_.Contains(QvPOInfinie)) {
    if (AValeur <= min_) {
      AValeur = min_;
      forcer = true;
    } else if (AValeur >= max_) {
      AValeur = max_;
      forcer = true;
    }
  }
  // Stored before the throttle, so GetValeur and Avancer continue from the latest value even when
  // it was not sent. No timer sends a held value: a later SetValeur must carry the progress on.
  valeur_ = AValeur;
  if (dernierEnvoye_ == AValeur) return;
  const uint64_t maintenant = Horloge().TickCount();
  if (!forcer && maintenant < prochainEnvoi_) return;
  fabrique_->SetValeur(id_, AValeur);
  dernierEnvoye_ = AValeur;
  prochainEnvoi_ = Horloge().Echeance(IntervalleEnvoiMs);
}

void TProgressionFabriqueAsync::Avancer(int32_t ADelta) {
  // Computed in 64 bits, because an infinite progress has no clamp to its bounds and could
  // overflow the 32-bit value.
  const int64_t v =
      options_.Contains(QvPODecroissant) ? int64_t{valeur_} - ADelta : int64_t{valeur_} + ADelta;
  SetValeur(static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max())));
}

int32_t TProgressionFabriqueAsync::GetMin() {
  // min_ and max_ survive infinite mode unchanged and apply again once the option is removed.
  return options_.Contains(QvPOInfinie) ? 0 : min_;
}

int32_t TProgressionFabriqueAsync::GetMax() {
  return options_.Contains(QvPOInfinie) ? MaxInfini : max_;
}

void TProgressionFabriqueAsync::SetMin(int32_t AMin) {
  if (options_.Contains(QvPOInfinie) || AMin == min_) return;
  min_ = AMin;
  // Only the bound is relayed; the adjusted value stays local until the next SetValeur.
  if (valeur_ < min_) valeur_ = min_;
  fabrique_->SetValeurMin(id_, AMin);
}

void TProgressionFabriqueAsync::SetMax(int32_t AMax) {
  if (options_.Contains(QvPOInfinie) || AMax == max_) return;
  max_ = AMax;
  if (valeur_ > max_) valeur_ = max_;
  fabrique_->SetValeurMax(id_, AMax);
}

void TProgressionFabriqueAsync::SetOptions(TQvPatienceOptions AOptions) {
  // Excluded before the comparison, so a request differing only by this option sends nothing.
  if (!locale_) AOptions.Exclude(QvPOAvecInterruption);
  if (AOptions == options_) return;
  options_ = AOptions;
  fabrique_->SetOptions(id_, options_);
}

TRect TProgressionFabriqueAsync::GetRectangleEcran() {
  TRect r;
  if (locale_) locale_->GetScreenRect(id_, r);
  return r;
}

void TProgressionFabriqueAsync::Afficher() {
  if (affiche_) return;
  fabrique_->Afficher(id_);
  // Set after the relay: if that raises, the object still counts as hidden and Afficher can be
  // retried.
  affiche_ = true;
}

void TProgressionFabriqueAsync::Masquer() {
  if (!affiche_) return;
  fabrique_->Masquer(id_);
  affiche_ = false;
}

void CreerFabriqueProgression(const ComPtr<IFabriqueProgressionAsync> &AAsync,
                              ComPtr<IFabriqueProgression> &AFabrique) {
  AFabrique = CreerInterface<IFabriqueProgression, TFabriqueProgression>(AAsync);
}
