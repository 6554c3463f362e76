#include "updateclient/graphique/ClientBasNiveauSvcMajGraphique.h"

#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/patience/PatienceInterlocuteur.h"
#include "controls/saisies/I_Saisies.h"
#include "platform/vcl/boucle/Forms.h"
#include "updateclient/graphique/BoiteSurveillee.h"

RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_EnSaisie, u"Une saisie est en cours.");
RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_ArretPourMaj,
               u"Le service de mise à jour demande l'arrêt de l'application pour installer une "
               u"version plus récente. Cliquez sur \"Annuler\" si vous souhaitez annuler cette "
               u"installation.");
RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_AnnulationUtilisateur,
               u"L'installation a été annulée par l'utilisateur.");

// Named rather than anonymous: the library is built in unity batches.
namespace client_maj_graphique {
// The watch over the service's calls. While a call waits, the service may put a question to the
// user (the stop countdown during an installation): the program then waits for the user, not for
// the service, and a wait form appearing three seconds into the call would come in front of the
// question, hiding it until its countdown ran out. The wait form shows only while no window
// opened modally since the call began is up; one already shown stays behind the question.
class TPatienceInterlocuteurMaj final : public TPatienceInterlocuteur {
 public:
  using TPatienceInterlocuteur::TPatienceInterlocuteur;
  void DebutAttente() override {
    FNiveauModal = Application ? Application->GetModalLevel() : 0;
    TPatienceInterlocuteur::DebutAttente();
  }
  bool PeutAfficher() override {
    return !Application || Application->GetModalLevel() <= FNiveauModal;
  }

 private:
  int FNiveauModal = 0;
};
}  // namespace client_maj_graphique

TClientBasNiveauSvcMajGraphique::TClientBasNiveauSvcMajGraphique(
    const ComPtr<IInformationApplication> &AInformationApplication,
    const TypeParamClientSvcMajV1 &AParametresDefaut,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
    const ComPtr<IPersistanceParametresApplicatifPartages> &AParametresPartages,
    const ComPtr<IAttente> &AAttente)
    : TClientBasNiveauSvcMaj(AInformationApplication, true, nullptr,
                             CreerInterface<IGestionAttenteMaxInterlocuteur,
                                            client_maj_graphique::TPatienceInterlocuteurMaj>(true),
                             AParametresDefaut, ASessionsHttp, AParametresPartages, AAttente) {}

bool TClientBasNiveauSvcMajGraphique::ArretPossible(bool AAvecDialogue, QString &ARaisonRefus) {
  ARaisonRefus.clear();
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    ARaisonRefus = ImplClientBasNiveauSvcMajGraphique_RS_EnSaisie;
    return false;
  }
  if (AAvecDialogue) {
    // OK and Annuler.
    TBoiteSurveillee<TQvConfirmationNCheckBoxAvecDelai> boite(new TQvConfirmationNCheckBoxAvecDelai(
        Application ? Application->GetMainForm() : nullptr, {QvBCancel, QvBOK}));
    boite->NCheckBox().SetTexteMessage(ImplClientBasNiveauSvcMajGraphique_RS_ArretPourMaj);
    boite->Delai().SetDelai(DelaiConfirmationArretMs);
    boite->Executer(true);
    // A box that went with its main form was not cancelled by the user: the program is ending.
    if (boite.Get() && boite->GetResultat() == QvBCancel) {
      ARaisonRefus = ImplClientBasNiveauSvcMajGraphique_RS_AnnulationUtilisateur;
      return false;
    }
  }
  return TClientBasNiveauSvcMaj::ArretPossible(AAvecDialogue, ARaisonRefus);
}
