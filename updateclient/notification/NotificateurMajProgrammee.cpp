/*
 * Turns an hour of the day into a tick count and compares it with the current one at each idle
 * run. SetProchaineMaj and AnnulerMaj only change the state; the subscriber is called from
 * Verifier alone, so a cancellation reaches it at the next idle run. FHeureMaj at -1 means that
 * nothing is scheduled, and one flag per kind of delay keeps a warning from being repeated.
 */
#include "updateclient/notification/NotificateurMajProgrammee.h"

#include <cmath>

#include "core/objets/QvTickCount.h"

bool TServiceVelmoNotificateurMajProgrammee::Traiter() {
  if (FNotificateur) FNotificateur->Verifier();
  return true;
}

TNotificateurMajProgrammee::TNotificateurMajProgrammee(const ComPtr<IAbonneClientSvcMaj> &AAbonne)
    : FAbonne(AAbonne) {
  FService = Creer<TServiceVelmoNotificateurMajProgrammee>(this);
  // This reference keeps the service alive; FService is a plain pointer to the same object, needed
  // for Detacher.
  FServiceVelmo = ComPtr<IServiceVelmo>(static_cast<IServiceVelmo *>(FService));
  TServicesApplication::Ajouter(FServiceVelmo, dsiIdle, psiIndifferent, true);
}

TNotificateurMajProgrammee::~TNotificateurMajProgrammee() {
  FService->Detacher();
  FServiceVelmo->SetActif(false);
  TServicesApplication::Enlever(FServiceVelmo);
}

int64_t TNotificateurMajProgrammee::Restant() const {
  // Two's complement difference: a passed time is a negative number, not a huge one.
  return static_cast<int64_t>(FTickcountProchaineMaj - TickCountActuel());
}

bool TNotificateurMajProgrammee::NatureDuDelai(int64_t ARestant, TypeNatureDelaiAvantMaj &ANature) {
  // The short threshold comes first because a short delay is also below the long one: 240000 ms
  // gives ndmDelaiCourt, 3600000 ms ndmDelaiLong, 7200001 ms none. A negative delay counts as
  // short.
  if (SeuilDelaiCourtMs >= ARestant) {
    ANature = ndmDelaiCourt;
    return true;
  }
  if (SeuilDelaiLongMs >= ARestant) {
    ANature = ndmDelaiLong;
    return true;
  }
  return false;
}

void TNotificateurMajProgrammee::SetProchaineMaj(TypeProduitVelmo AProduit,
                                                 TypeGenreApplicationVelmo AGenreApp,
                                                 const TypeVersion &AVersion, int AHeureMaj) {
  // Set before the test on the hour, so a new version at the same hour keeps the deadline and the
  // warnings already sent.
  FVersion = AVersion;
  if (AHeureMaj == FHeureMaj) return;
  AnnulerMaj();
  FProduit = AProduit;
  FGenreApp = AGenreApp;
  FHeureMaj = AHeureMaj;
  const TDateTime maintenant = HeureSystemeMsVersDateTime(false, HeureSystemeMs());
  // Midnight today plus a fraction of a day: 150 gives 02:30.
  TDateTime prochaine = std::floor(maintenant) + AHeureMaj / 1440.0;
  // Compared in whole milliseconds: the hour as a fraction of a day is not exact, and the
  // scheduled minute itself must already count as reached.
  const auto ms = [](TDateTime d) { return std::llround(d * 86400000.0); };
  if (ms(maintenant) >= ms(prochaine)) prochaine += 1;
  // The local date-time through the zone's rules at that moment: a change of daylight-saving
  // time before it moves the tick count, not the hour.
  FTickcountProchaineMaj = DateTimeVersTickCount(false, prochaine);
}

void TNotificateurMajProgrammee::AnnulerMaj() {
  FHeureMaj = -1;
  for (bool &notifie : FNotifieDeMajProgrammee)
    if (notifie) {
      FNotifierMajAnnulee = true;
      notifie = false;
    }
}

void TNotificateurMajProgrammee::Verifier() {
  if (FHeureMaj != -1) {
    const int64_t restant = Restant();
    TypeNatureDelaiAvantMaj nature;
    if (restant <= -DelaiGraceMs) {
      // The pending cancellation this may set is sent further down in the same run.
      AnnulerMaj();
    } else if (NatureDuDelai(restant, nature) && !FNotifieDeMajProgrammee[nature]) {
      // Marked before the call, so a check started from within the subscriber does not warn twice.
      // A schedule set less than five minutes ahead gets the short warning only.
      FNotifieDeMajProgrammee[nature] = true;
      // A new warning replaces a cancellation not yet sent: moved from 02:30 to 03:00 within the
      // two hours, the update is simply announced again.
      FNotifierMajAnnulee = false;
      FAbonne->SurMajProgrammee(FProduit, FGenreApp, FVersion, static_cast<int>(restant / 1000),
                                nature);
    }
  }
  if (FNotifierMajAnnulee) {
    FNotifierMajAnnulee = false;
    FAbonne->SurMajAnnulee();
  }
}

bool TNotificateurMajProgrammee::MajProgrammee(TypeProduitVelmo &AProduit,
                                               TypeGenreApplicationVelmo &AGenreApp,
                                               TypeVersion &AVersion, int &ANbSecondesAvantMaj,
                                               TypeNatureDelaiAvantMaj &ANatureDelai) {
  AVersion = TypeVersion();
  if (FHeureMaj == -1) return false;
  const int64_t restant = Restant();
  // An expired schedule is only reported as absent here; clearing it is left to Verifier. On
  // false, the parameters other than AVersion keep the caller's values.
  if (restant <= -DelaiGraceMs) return false;
  if (!NatureDuDelai(restant, ANatureDelai)) return false;
  AProduit = FProduit;
  AGenreApp = FGenreApp;
  AVersion = FVersion;
  ANbSecondesAvantMaj = static_cast<int>(restant / 1000);
  return true;
}
