// The time of the next update at a fixed hour, kept on the program's side: the update service
// will stop the program then to install a new version. The notifier warns the update client's
// subscribers two hours and five minutes ahead, tells them when a warned update no longer takes
// place, and answers whether an update is coming and how soon. Main thread only: it is driven by
// an idle service of the application services and does nothing while the program is busy.
#pragma once
#include <cstdint>

#include "application/I_AbonneClientSvcMaj.h"
#include "core/application/ServiceVelmo.h"

class TNotificateurMajProgrammee;

// The idle service that runs the notifier's check.
class TServiceVelmoNotificateurMajProgrammee final : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceVelmoNotificateurMajProgrammee(TNotificateurMajProgrammee *ANotificateur)
      : FNotificateur(ANotificateur) {}
  bool Traiter() override;
  // The notifier is going away: a run still under way in a snapshot of the services does nothing.
  void Detacher() { FNotificateur = nullptr; }

 private:
  TNotificateurMajProgrammee *FNotificateur;
};

class TNotificateurMajProgrammee {
 public:
  // Warning thresholds, by TypeNatureDelaiAvantMaj, and how long past its time a schedule stays
  // current (the service is expected to stop the program meanwhile).
  static constexpr int64_t SeuilDelaiLongMs = 7200000;
  static constexpr int64_t SeuilDelaiCourtMs = 300000;
  static constexpr int64_t DelaiGraceMs = 180000;

  // Attaches the idle service (active, indifferent band) to the application services.
  explicit TNotificateurMajProgrammee(const ComPtr<IAbonneClientSvcMaj> &AAbonne);
  // Deactivates the idle service and removes it from the application services.
  ~TNotificateurMajProgrammee();
  TNotificateurMajProgrammee(const TNotificateurMajProgrammee &) = delete;
  TNotificateurMajProgrammee &operator=(const TNotificateurMajProgrammee &) = delete;

  // Schedules the update at AHeureMaj (minutes after midnight, local time): today when that
  // moment is still ahead, tomorrow otherwise. The same hour again only replaces the version;
  // a new hour cancels the running schedule first.
  void SetProchaineMaj(TypeProduitVelmo AProduit, TypeGenreApplicationVelmo AGenreApp,
                       const TypeVersion &AVersion, int AHeureMaj);
  // No update is scheduled any more; a warning already sent is followed by one SurMajAnnulee.
  void AnnulerMaj();
  // True when an update is current and within two hours, with its seconds left (negative once
  // its time has passed) and the kind of delay; AVersion is emptied first in every case.
  bool MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                     TypeVersion &AVersion, int &ANbSecondesAvantMaj,
                     TypeNatureDelaiAvantMaj &ANatureDelai);

  // The check of each idle run: expiry, the warnings, the announced cancellation.
  void Verifier();

 private:
  // Milliseconds to the scheduled update, negative once passed.
  int64_t Restant() const;
  // The first kind, short then long, whose threshold is at least ARestant; false for none.
  static bool NatureDuDelai(int64_t ARestant, TypeNatureDelaiAvantMaj &ANature);

  ComPtr<IAbonneClientSvcMaj> FAbonne;
  TypeProduitVelmo FProduit = PQV_NONASSIGNE;
  TypeGenreApplicationVelmo FGenreApp = GAI_Monoposte;
  TypeVersion FVersion;
  int FHeureMaj = -1;
  ComPtr<IServiceVelmo> FServiceVelmo;
  TServiceVelmoNotificateurMajProgrammee *FService = nullptr;
  uint64_t FTickcountProchaineMaj = 0;
  bool FNotifieDeMajProgrammee[2] = {false, false};
  bool FNotifierMajAnnulee = false;
};
