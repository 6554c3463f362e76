/*
 * Blocks its caller on a condition while still turning the application's message loop, one step at
 * a time. Attendre may shorten the loop's timer interval first, then asks the condition before
 * each step, and a local guard undoes its changes on the way out. The other methods hand their
 * work to the loop object, which the wait owns.
 */
#include "core/application/AttenteApplicationVcl.h"

#include <algorithm>

namespace {
// Qt timers take an int of milliseconds.
constexpr Int64 IntervalleMaxMinuterie = 0x7FFFFFFF;
}  // namespace

TAttenteApplicationVcl::TAttenteApplicationVcl(std::unique_ptr<IBoucleApplication> ABoucle)
    : FBoucle(ABoucle ? std::move(ABoucle) : std::make_unique<TBoucleApplicationQt>()) {}

TAttenteApplicationVcl::~TAttenteApplicationVcl() = default;

void TAttenteApplicationVcl::Reveiller() {
  FBoucle->Reveiller();
}

void TAttenteApplicationVcl::Attendre(const ComPtr<IConditionFinDAttente> &ACondition,
                                      Int64 AIntervalleMax) {
  if (!ACondition) return;
  IBoucleApplication &boucle = *FBoucle;
  const uint32_t intervalleAvant = boucle.GetIntervalleMinuterie();
  bool restaurer = false;
  if (boucle.EstTerminee()) {
    // Once the application has terminated, the timer stays stopped and no earlier interval is put
    // back.
    boucle.SetIntervalleMinuterie(0);
  } else if (AIntervalleMax > 0 && (intervalleAvant == 0 || AIntervalleMax < intervalleAvant)) {
    // A negative bound means none, like 0: it must not become a huge unsigned interval.
    boucle.SetIntervalleMinuterie(
        static_cast<uint32_t>(std::min(AIntervalleMax, IntervalleMaxMinuterie)));
    restaurer = true;
  }
  ++FCompteurAttentesEnCours;
  struct TFin {
    TAttenteApplicationVcl &attente;
    uint32_t intervalleAvant;
    bool restaurer;
    ~TFin() {
      --attente.FCompteurAttentesEnCours;
      // Asked again here because the application may have terminated during the wait.
      if (attente.FBoucle->EstTerminee())
        attente.FBoucle->SetIntervalleMinuterie(0);
      else if (restaurer)
        attente.FBoucle->SetIntervalleMinuterie(intervalleAvant);
    }
  } fin{*this, intervalleAvant, restaurer};
  // Termination is only passed to the condition: the loop goes on until the condition itself
  // answers true. One that already holds lets no message through.
  while (!ACondition->EstAtteinte(boucle.EstTerminee(), false))
    boucle.TraiterMessage(ACondition.get());
}

std::unique_ptr<TListeFenetres> TAttenteApplicationVcl::DesactiverFenetres() {
  return FBoucle->DesactiverFenetres();
}

void TAttenteApplicationVcl::ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) {
  FBoucle->ReactiverFenetres(std::move(AListe));
}

ComPtr<IAttente> NouvelleAttenteApplicationVcl() {
  return CreerInterface<IAttente, TAttenteApplicationVcl>();
}
