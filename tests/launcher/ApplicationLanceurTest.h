// What the tests of the launcher's application kinds share: a toolkit application whose message
// boxes go to the test, the in-memory language module, and every process-wide service and exit
// code left as a test found them.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <QString>

#include "core/application/ServiceVelmo.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "platform/vcl/boucle/Forms.h"
#include "tests/support/ModuleLanguesMemoire.h"

namespace testlanceur {

struct TServiceNomme {
  const char *nom;
  TGUID iid;
};

// The names of the services the extension registry holds now, in the order given, comma-joined.
inline std::string ServicesPresents(std::initializer_list<TServiceNomme> AServices) {
  std::string r;
  TDictionnaireExtensions &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  for (const TServiceNomme &s : AServices) {
    ComPtr<IInterface> p;
    if (!d.TryGetNonType(s.iid, p)) continue;
    if (!r.empty()) r += ',';
    r += s.nom;
  }
  return r;
}

class TApplicationLanceurTest {
 public:
  // ABoite receives the text of every toolkit message box, which then answers OK.
  void Preparer(std::function<void(const QString &)> ABoite) {
    testenv::AttacherModuleLanguesMemoire();
    CodeSortieProcessus() = 0;
    TServicesApplication::Finaliser();
    DefinirBoucleMessagesVclExiste(false);
    vcl_ = std::make_unique<TApplication>();
    vcl_->FonctionMessageBox = [ABoite](const QString &ATexte, const QString &, unsigned) {
      ABoite(ATexte);
      return IDOK;
    };
  }
  void Nettoyer() {
    FabriquesServicesLanceur() = TFabriquesServicesLanceur{};
    vcl_.reset();
    TServicesApplication::Finaliser();
    DefinirBoucleMessagesVclExiste(false);
    CodeSortieProcessus() = 0;
  }
  TApplication &Vcl() { return *vcl_; }
  static ComPtr<IInformationApplication> Information() {
    return CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                                   false, FRANCE);
  }

 private:
  std::unique_ptr<TApplication> vcl_;
};

}  // namespace testlanceur
