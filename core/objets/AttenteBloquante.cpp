#include "core/objets/AttenteBloquante.h"

#include "core/objets/QvTickCount.h"

void TAttenteBloquante::Reveiller() {
  FEvenement.Signaler();
}

void TAttenteBloquante::ObtenirEtatAttente(bool &APeutAttendre, bool &AArretDemande) {
  APeutAttendre = true;
  AArretDemande = false;
}

void TAttenteBloquante::Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) {
  // Nothing could ever end a wait without a condition.
  if (!ACondition) return;
  const DWORD timeOut = DelaiVersTimeOut(ADelaiMs);
  struct Compteur {
    std::atomic<int> &c;
    explicit Compteur(std::atomic<int> &c) : c(c) { ++c; }
    ~Compteur() { --c; }
  } compteur(FCompteurAttentesEnCours);
  while (!ACondition->EstAtteinte(false, false)) {
    bool peutAttendre = true;
    bool arretDemande = false;
    ObtenirEtatAttente(peutAttendre, arretDemande);
    if (arretDemande && ACondition->EstAtteinte(false, true)) return;
    // A step lasts until the clock is strictly past the time-out, as the deadline condition
    // asks: a step ending exactly on the deadline would cost the waiter a whole second step.
    // Woken or timed out, the loop asks the condition again: the answer adds nothing.
    if (peutAttendre)
      (void)FEvenement.AttendreJusqua(timeOut == INFINITE
                                          ? EcheanceInfinie
                                          : Horloge().Echeance(static_cast<uint64_t>(timeOut) + 1));
  }
}

ComPtr<IAttente> NouvelleAttenteBloquante() {
  return CreerInterface<IAttente, TAttenteBloquante>();
}
