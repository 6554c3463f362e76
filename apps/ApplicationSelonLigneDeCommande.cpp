#include "apps/ApplicationSelonLigneDeCommande.h"

#include <QLoggingCategory>

#include "application/ApplicationVelmo.h"
#include "core/texte/LigneDeCommande.h"
#include "launcher/ApplicationFermetureApplicationSoeurs.h"
#include "launcher/ApplicationLanceurDozorevIzaergementQo.h"
#include "launcher/CommunDozorevIzaergement.h"
#include "launcher/FabriquesServicesLanceur.h"
#include "platform/base/Exceptions.h"

namespace {
Q_LOGGING_CATEGORY(lcProgramme, "velmo.programme")

// A kind this program chooses but does not hold yet.
class TApplicationGenreIndisponible final : public TApplicationVelmo {
 public:
  TApplicationGenreIndisponible(const ComPtr<IInformationApplication> &AInformation,
                                const char *ANomGenre)
      : TApplicationVelmo(AInformation, nullptr), FNomGenre(ANomGenre) {}

 protected:
  void Initialiser() override {
    TApplicationVelmo::Initialiser();
    throw Exception(MessageServiceIndisponible());
  }
  void Executer() override {}
  void TraiterExceptionInitialiser(const QString &, const QString &AMessage) override {
    qCCritical(lcProgramme).noquote() << FNomGenre << ":" << AMessage;
    CodeSortieProcessus() = 1;
  }
  void TraiterExceptionExecuter(const QString &, const QString &) override {}
  void TraiterExceptionFinaliser(const QString &, const QString &) override {}

 private:
  const char *FNomGenre;
};
}  // namespace

TChoixApplicationLanceur ChoisirApplicationLanceur() {
  TChoixApplicationLanceur choix;
  const QString premier = TLigneDeCommande::ParamStr(1);
  if (premier == QStringLiteral("INSTALLATION_DOZOREVIZAERGEMENT")) {
    choix.Genre = galInstallation;
    choix.Installation = TLigneDeCommande::ParametrePresent(QStringLiteral("INSTALLATION"));
  } else if (premier == QStringLiteral("CONFIG_ADMIN_WINDOWS")) {
    choix.Genre = galConfigAdminWindows;
    choix.ParametreConfigAdmin = TLigneDeCommande::ParamStr(2);
  } else if (premier == QStringLiteral("FERMETUREAPPSOEURS")) {
    choix.Genre = galFermetureApplicationsSoeurs;
  }
  return choix;
}

std::unique_ptr<TApplicationVelmo> CreerApplicationSelonLigneDeCommande() {
  const ComPtr<IInformationApplication> information =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                              true, FRANCE);
  const TChoixApplicationLanceur choix = ChoisirApplicationLanceur();
  switch (choix.Genre) {
    case galInstallation:
      return std::make_unique<TApplicationGenreIndisponible>(information,
                                                             "INSTALLATION_DOZOREVIZAERGEMENT");
    case galConfigAdminWindows:
      return std::make_unique<TApplicationGenreIndisponible>(information, "CONFIG_ADMIN_WINDOWS");
    case galFermetureApplicationsSoeurs:
      return std::make_unique<TApplicationFermetureApplicationSoeurs>();
    case galLanceur:
      break;
  }
  return std::make_unique<TApplicationLanceurDozorevIzaergementQo>(information);
}

void ExecuterPuisLiberer(std::unique_ptr<TApplicationVelmo> AApplication) {
  if (AApplication) AApplication->Execute();
}
