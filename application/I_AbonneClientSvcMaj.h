// What the update client tells its subscribers: the update service is stopping the program to
// update it, an update at a fixed hour is coming (and how soon), or a warned update no longer
// takes place. The update client hands the subscriptions out (I_ClientSvcMaj.h); its scheduled
// update notifier raises the last two.
#pragma once
#include "core/donnees/Version.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/Type_ProduitVelmo.h"
#include "platform/base/Interface.h"
#include "serialisation/invocateurs/TalonsInterface.h"

// How far the scheduled update is when its warning is sent: within two hours, within five
// minutes.
enum TypeNatureDelaiAvantMaj : Byte {
  ndmDelaiLong = 0,
  ndmDelaiCourt = 1,
};

struct IAbonneClientSvcMaj : IInterface {
  DECLARE_IID(IInterface, "{9DE65E9A-124A-4158-AEF6-FA4F60FC66A3}");
  virtual void SurArretPourMaj() = 0;
  virtual void SurMajProgrammee(TypeProduitVelmo AProduit, TypeGenreApplicationVelmo AGenreApp,
                                const TypeVersion &AVersion, int32_t ANbSecondesAvantMaj,
                                TypeNatureDelaiAvantMaj ANatureDelai) = 0;
  virtual void SurMajAnnulee() = 0;
};

VELMO_INTERFACE_INVOCABLE(IAbonneClientSvcMaj, TTalonAbonneClientSvcMaj,
                          &IAbonneClientSvcMaj::SurArretPourMaj,
                          &IAbonneClientSvcMaj::SurMajProgrammee,
                          &IAbonneClientSvcMaj::SurMajAnnulee);
class TTalonAbonneClientSvcMaj final : public TTalonInterface<IAbonneClientSvcMaj> {
 public:
  using TTalonInterface::TTalonInterface;
  void SurArretPourMaj() override { Transmettre<&IAbonneClientSvcMaj::SurArretPourMaj>(); }
  void SurMajProgrammee(TypeProduitVelmo AProduit, TypeGenreApplicationVelmo AGenreApp,
                        const TypeVersion &AVersion, int32_t ANbSecondesAvantMaj,
                        TypeNatureDelaiAvantMaj ANatureDelai) override {
    Transmettre<&IAbonneClientSvcMaj::SurMajProgrammee>(AProduit, AGenreApp, AVersion,
                                                        ANbSecondesAvantMaj, ANatureDelai);
  }
  void SurMajAnnulee() override { Transmettre<&IAbonneClientSvcMaj::SurMajAnnulee>(); }
};
