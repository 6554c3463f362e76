#include "launcher/application/FabriquesServicesLanceur.h"

#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/skin/I_GestionSkin.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/skin/ImplGestionSkin.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/I_InformationApplication.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"

RESOURCESTRING(FabriquesServicesLanceur_RS_NonDisponible, u"not available in this build");

namespace {
// Until the update client joins the program: there is no update service, so none ever asked the
// program to stop; anything else it would be asked cannot be answered.
class TClientSvcMajIndisponible final : public TObjetInterfacable, public IClientSvcMajPrincipal {
  INTERFACES_OBJET(TClientSvcMajIndisponible, TObjetInterfacable, IClientSvcMajPrincipal);

 public:
  TClientSvcMajIndisponible() : TObjetInterfacable(true) {}
  bool TraiterMajAuDemarrage(bool) override { return false; }
  bool EstPretAServir() override { Indisponible(); }
  bool ServiceTelechargementAccessible() override { Indisponible(); }
  void GetInformationApplication(ComPtr<IInformationApplication> &) override { Indisponible(); }
  void GetVersionCible(TypeVersion &) override { Indisponible(); }
  void SetVersionCible(const TypeVersion &) override { Indisponible(); }
  void Connecter() override { Indisponible(); }
  void AttendrePretAServir() override { Indisponible(); }
  bool VerifierMaj() override { Indisponible(); }

 private:
  [[noreturn]] static void Indisponible() { throw Exception(MessageServiceIndisponible()); }
};

// The toolkit's own box, for a message that comes before the simple-message stack.
class TGestionMessageSimpleBoite final : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TGestionMessageSimpleBoite, TObjetInterfacable, IGestionMessageSimple);

 public:
  TGestionMessageSimpleBoite() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool AAfficher, const QString &ATexte, const QString &ATitre, Byte AGenre,
                          Word ABoutons, TForm *, bool, bool, bool, Byte) override {
    if (!AAfficher || !Application) return ResultatMessageOui;
    unsigned drapeaux = MB_ICONINFORMATION;
    if (AGenre == GenreMessageErreur) drapeaux = MB_ICONERROR;
    if (AGenre == GenreMessageConfirmation || (ABoutons & BoutonMessageNon))
      drapeaux = MB_ICONQUESTION | ((ABoutons & BoutonMessageAnnuler) ? MB_YESNOCANCEL : MB_YESNO);
    return Application->MessageBox(ATexte, ATitre, drapeaux);
  }
  int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                                  bool AOption2, bool AOption3, Byte AIndicateurs,
                                  bool &) override {
    return AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AProprietaire, AOption1,
                           AOption2, AOption3, AIndicateurs);
  }
  bool GetDrapeau() override { return true; }
};
}  // namespace

QString MessageServiceIndisponible() {
  return FabriquesServicesLanceur_RS_NonDisponible;
}

TFabriquesServicesLanceur &FabriquesServicesLanceur() {
  static TFabriquesServicesLanceur fabriques;
  return fabriques;
}

ComPtr<IGestionMessageSimple> CreerGestionMessageSimpleBoiteToolkit() {
  return CreerInterface<IGestionMessageSimple, TGestionMessageSimpleBoite>();
}

ComPtr<ISessionsClientsHttp> CreerSessionsClientsHttpSimples(
    const TContexteServicesLanceur &AContexte) {
  return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
      AContexte.Information, AContexte.Dossiers,
      EstPosteEmploye(TContexteServicesLanceur::AnneePosteEmploye));
}

ComPtr<IClientSvcMajPrincipal> CreerClientSvcMajIndisponible(const TContexteServicesLanceur &) {
  return CreerInterface<IClientSvcMajPrincipal, TClientSvcMajIndisponible>();
}

void AjouterServicesFenetresLanceur(TDictionnaireExtensions &ADictionnaire) {
  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  ADictionnaire.Ajouter(CreerInterface<IGestionSkin, TGestionSkin>());
  const ComPtr<IGestionMessageSimple> messages =
      fabriques.GestionMessageSimple
          ? fabriques.GestionMessageSimple()
          : CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true);
  ADictionnaire.Ajouter(
      CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(messages, true));
  ADictionnaire.Ajouter(CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
}
