/*
 * Holds the one table of factories that the program fills, and uses it to register window services
 * and the update client. Window services have a built-in fallback for the message handler, while a
 * missing update client raises an exception. A plain message box handler is also provided for
 * failures that must be shown before the skinned handlers exist.
 */
#include "launcher/application/FabriquesServicesLanceur.h"

#include "application/ApplicationVelmo.h"
#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/skin/I_GestionSkin.h"
#include "controls/skin/ImplGestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/I_InformationApplication.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"

RESOURCESTRING(FabriquesServicesLanceur_RS_ClientSvcMajAbsent,
               u"Le programme ne fournit pas de client du service de mise à jour.");
RESOURCESTRING(FabriquesServicesLanceur_RS_FabriqueAbsente_S,
               u"Le programme ne fournit pas le service de démarrage « %s ».");

namespace {
// The toolkit's own box, for a message that comes before the simple-message stack.
class TGestionMessageSimpleBoite final : public TObjetInterfacable, public IGestionMessageSimple {
  // Ignores the owner form, the options and the indicators it is given, since the toolkit's box
  // only takes a text, a title and flags.
  INTERFACES_OBJET(TGestionMessageSimpleBoite, TObjetInterfacable, IGestionMessageSimple);

 public:
  TGestionMessageSimpleBoite() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool AAfficher, const QString &ATexte, const QString &ATitre, Byte AGenre,
                          Word ABoutons, TForm *, bool, bool, bool, Byte) override {
    // A message that is not to be shown, or that comes when there is no application object, is
    // answered Yes without any display, so callers asking a question must accept that as the
    // silent answer.
    if (!AAfficher || !Application) return ResultatMessageOui;
    unsigned drapeaux = MB_ICONINFORMATION;
    if (AGenre == GenreMessageErreur) drapeaux = MB_ICONERROR;
    // Comes after the error test and replaces its flags: an error message that offers a No button
    // gets the question icon. Yes and No are shown, plus Cancel when its bit is set; without a
    // confirmation or a No button the box has just OK.
    if (AGenre == GenreMessageConfirmation || (ABoutons & BoutonMessageNon))
      drapeaux = MB_ICONQUESTION | ((ABoutons & BoutonMessageAnnuler) ? MB_YESNOCANCEL : MB_YESNO);
    return Application->MessageBox(ATexte, ATitre, drapeaux);
  }
  int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                                  bool AOption2, bool AOption3, Byte AIndicateurs,
                                  bool &) override {
    // The last reference parameter is left unchanged, so the caller keeps the value it passed in.
    return AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AProprietaire, AOption1,
                           AOption2, AOption3, AIndicateurs);
  }
  bool GetDrapeau() override { return true; }
};
}  // namespace

QString MessageClientSvcMajAbsent() {
  return FabriquesServicesLanceur_RS_ClientSvcMajAbsent;
}

QString MessageFabriqueLanceurAbsente(const QString &ANom) {
  return Format(LoadResString(FabriquesServicesLanceur_RS_FabriqueAbsente_S), ANom);
}

void LeverFabriqueLanceurAbsente(const char *ANom) {
  throw Exception(MessageFabriqueLanceurAbsente(QString::fromLatin1(ANom)));
}

void AjouterClientSvcMajLanceur(TApplicationVelmo &AApplication,
                                TContexteServicesLanceur &AContexte) {
  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  // Tested before the parameter file is created, so that an absent factory leaves the context and
  // the list as they were.
  if (!fabriques.ClientSvcMaj) throw Exception(MessageClientSvcMajAbsent());
  AContexte.FichierPartage = TPersistanceParametresApplicatif::CreateDansDossierSpecial(
      AContexte.Dossiers, nullptr, QString(), NDS_AppliVersionnee);
  // Has to precede the factory call, which receives the context and may look up parameters while
  // it builds the client.
  AContexte.FichiersParametres->AjouterPersistance(AContexte.FichierPartage);
  const ComPtr<IClientSvcMajPrincipal> client = fabriques.ClientSvcMaj(AContexte);
  if (!client) throw Exception(MessageClientSvcMajAbsent());
  // One object serves both identifiers, so a lookup by either interface reaches the same client.
  AApplication.AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajPrincipal::IID}, client);
}

TFabriquesServicesLanceur &FabriquesServicesLanceur() {
  // Created on the first call and returned by reference: what the program stores here is seen by
  // every later caller, and start-up order between source files does not matter.
  static TFabriquesServicesLanceur fabriques;
  return fabriques;
}

ComPtr<IGestionMessageSimple> CreerGestionMessageSimpleBoiteToolkit() {
  return CreerInterface<IGestionMessageSimple, TGestionMessageSimpleBoite>();
}

void AjouterServicesFenetresLanceur(TDictionnaireExtensions &ADictionnaire) {
  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  ADictionnaire.Ajouter(CreerInterface<IGestionSkin, TGestionSkin>());
  // The one factory here that may stay empty: the skinned handler then takes its place instead of
  // an exception being raised.
  const ComPtr<IGestionMessageSimple> messages =
      fabriques.GestionMessageSimple
          ? fabriques.GestionMessageSimple()
          : CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true);
  // The stack is built around the handler chosen just above, so that handler must exist first.
  ADictionnaire.Ajouter(
      CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(messages, true));
  ADictionnaire.Ajouter(CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
}
