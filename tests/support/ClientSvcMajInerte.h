// An update client that does nothing, for the tests of code that only registers one or looks
// for one: every request answers false or nothing.
#pragma once
#include <span>

#include "application/I_ClientSvcMajPrincipal.h"
#include "core/objets/ObjetInterfacable.h"

class TClientSvcMajInerte : public TObjetInterfacable, public IClientSvcMajPrincipal {
  INTERFACES_OBJET(TClientSvcMajInerte, TObjetInterfacable, IClientSvcMajPrincipal);

 public:
  TClientSvcMajInerte() : TObjetInterfacable(true) {}
  bool TraiterMajAuDemarrage(bool) override { return false; }
  // Both journal calls give back a default-constructed document, whatever was asked.
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t) override { return {}; }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }
  bool EstPretAServir() override { return false; }
  bool ServiceTelechargementAccessible() override { return false; }
  // The reference argument is left untouched, here and in the other getters that return void: the
  // caller reads back whatever it had put there.
  void GetParametres(TypeParamClientSvcMajV1 &) override {}
  void SetParametres(const TypeParamClientSvcMajV1 &) override {}
  void GetInformationApplication(ComPtr<IInformationApplication> &) override {}
  void GetVersionCible(TypeVersion &) override {}
  void SetVersionCible(const TypeVersion &) override {}
  void Connecter() override {}
  // Returns at once although EstPretAServir goes on answering false, so code that waits and then
  // checks again still finds the client not ready.
  void AttendrePretAServir() override {}
  bool VerifierMaj() override { return false; }
  // The five output arguments are not written; with false returned, a caller must not read them.
  bool MajProgrammee(TypeProduitVelmo &, TypeGenreApplicationVelmo &, TypeVersion &, int32_t &,
                     TypeNatureDelaiAvantMaj &) override {
    return false;
  }
  // No reference to the subscriber is kept, and it is never called.
  bool Abonner(const ComPtr<IAbonneClientSvcMaj> &) override { return false; }
  bool Desabonner(const ComPtr<IAbonneClientSvcMaj> &) override { return false; }
  void GetClientBasNiveau(ComPtr<IClientBasNiveauSvcMaj> &) override {}
};
