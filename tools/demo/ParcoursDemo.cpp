/*
 * Plays the manager's whole road through the launcher and turns the outcome into an exit code.
 * ParcourirDemo gives the pilot a message handler that answers the boxes, then a route that runs
 * inside the launcher's main loop: each step fetches its frame, fills it, validates it and checks
 * the state reached before going on. The invoice number comes from outside the launcher, out of
 * the simulator's mailbox. The route and the code after the loop share one variable, the exit
 * code, which turns to success at the last step only.
 */
#include "tools/demo/ParcoursDemo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "application/ApplicationVelmo.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"
#include "launcher/etats/Frame_NumeroFactureQo.h"
#include "launcher/etats/Frame_ProchainesConnexions_Qo.h"
#include "launcher/fiches/Fiche_APropos.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Forms.h"
#include "security/certificats/Certificat.h"
#include "tools/demo/ClientDemo.h"
#include "tools/demo/PiloteLanceur.h"
#include "tools/demo/SortieDemo.h"
#include "updateclient/graphique/ClientSvcMajGraphique.h"

namespace {

// The launcher's boxes, printed and answered "yes" as nobody is there to click; except the
// update service's offer to install its newer version at start, declined so that the road goes
// on (a yes would stop the launcher for the installation).
class TGestionMessageDemo : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TGestionMessageDemo, TObjetInterfacable, IGestionMessageSimple);

 public:
  TGestionMessageDemo() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const QString &ATexte, const QString &ATitre, Byte, Word, TForm *,
                          bool, bool, bool, Byte) override {
    // The offer is recognised by its whole text, compared with the resource string itself. A box
    // whose text differs in any way is answered yes.
    const bool offreMiseAJour =
        ATexte == LoadResString(ImplClientSvcMajGraphique_RS_ConfirmationMiseAJour);
    AfficherDemo(QStringLiteral("     box%1: %2%3")
                     .arg(ATitre.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(ATitre),
                          ATexte, offreMiseAJour ? QStringLiteral(" (answered no)") : QString()));
    return offreMiseAJour ? IDNO : ResultatMessageOui;
  }
  int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AType, Word ABoutons, TForm *AFiche, bool A1, bool A2,
                                  bool A3, Byte A4, bool &ACaseCochee) override {
    // The box is reported as not ticked whatever the caller had put there; the answer itself
    // follows the same rule as for a plain message.
    ACaseCochee = false;
    return AfficherMessage(AAfficher, ATexte, ATitre, AType, ABoutons, AFiche, A1, A2, A3, A4);
  }
  bool GetDrapeau() override { return false; }
};

// The manager of the simulator's default scenario.
const QString NumeroHebergementDemo = QStringLiteral("12345");
const QString MotDePasseGestionnaireDemo = QStringLiteral("Gestion-2026");

// Gives the code of the last mail listed, taken as the newest. An empty mailbox, a body that is
// not a JSON array or a mail without a code all give an empty string, which the caller treats as a
// failure.
QString DernierCodeCourrier(const QString &AUrlControle) {
  const TReponseDemo r = ObtenirDemo(AUrlControle + QStringLiteral("/courrier"));
  const QJsonArray courrier = QJsonDocument::fromJson(r.Corps).array();
  return courrier.isEmpty() ? QString() : courrier.last().toObject()[u"Code"].toString();
}

// The about box's contact block, as the launcher shows it, from the maker's contact file.
void AfficherAPropos() {
  // The form is built but not shown here: its captions are read once the constructor has returned,
  // and it is destroyed when the function ends.
  TFicheAPropos fiche(nullptr);
  AfficherDemo(QStringLiteral("0. About box: %1 %2, %3")
                   .arg(fiche.LabelCommentaires->GetCaption(), fiche.LabelSociete->GetCaption(),
                        fiche.LabelVille->GetCaption()));
  const std::pair<TQvLabel *, TQvLabel *> lignes[] = {
      {fiche.LabelTelephone, fiche.LabelNumeroTelephone},
      {fiche.LabelFax, fiche.LabelNumeroFax},
      {fiche.LabelSiteWeb, fiche.LabelWeb},
      {fiche.LabelEMail, fiche.LabelAdresseEMail}};
  for (const auto &[nom, valeur] : lignes)
    AfficherDemo(QStringLiteral("     %1 %2").arg(nom->GetCaption(), valeur->GetCaption()));
}

}  // namespace

int ParcourirDemo(const QString &AUrlControle) {
  TPiloteLanceur pilote(CreerInterface<IGestionMessageSimple, TGestionMessageDemo>());
  // Starts as a failure, so that each early return in the route leaves 1 without having to set it.
  int code = 1;
  // Does not raise: it prints the reason and asks the application to end, and the caller must
  // still return. As it gives void, the route can do both with "return echec(...)".
  const auto echec = [](const QString &ARaison) {
    AfficherDemo(QStringLiteral("demo failed: ") + ARaison);
    Application->Terminate();
  };
  // Prints the failure itself when the state differs, so its caller has only to leave the route.
  const auto etatAttendu = [&](TEtatLanceur AEtat) {
    if (pilote.Etat() == AEtat) return true;
    echec(QStringLiteral("the launcher shows step %1 instead of %2.")
              .arg(static_cast<int>(pilote.Etat()))
              .arg(static_cast<int>(AEtat)));
    return false;
  };
  const uint64_t debut = Horloge().TickCount();
  const bool parcouru = pilote.Executer(
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                              true, FRANCE),
      [&] {
        // Frames are fetched again at each step, as validating moves the launcher on to another
        // one; a pointer from an earlier step is not used after its validation.
        auto *identification = pilote.Etape<TFrameConfigurationConnexionQo>();
        if (!identification) return echec(QStringLiteral("no identification step."));
        AfficherAPropos();
        AfficherDemo(QStringLiteral("1. Identification: hosting manager %1, password %2")
                         .arg(NumeroHebergementDemo, MotDePasseGestionnaireDemo));
        identification->EditNumeroHebergement->SetText(NumeroHebergementDemo);
        identification->EditMdpHebergement->SetText(MotDePasseGestionnaireDemo);
        if (!pilote.Valider())
          return echec(QStringLiteral("the identification cannot be validated."));
        // Valider only tells that the button was clicked. The state reached afterwards is what
        // shows that the identification was accepted.
        if (!etatAttendu(TEtatLanceur::NumeroFacture)) return;

        auto *facture = pilote.Etape<TFrameNumeroFactureQo>();
        if (!facture) return echec(QStringLiteral("no invoice-number step."));
        AfficherDemo(
            QStringLiteral("2. Invoice number: the \"no number\" link asks for it by mail"));
        facture->btnPasNumFactureClick();
        // The mailbox is read once, without a retry, so the mail must have reached it by the time
        // the click handler returns.
        const QString numero = DernierCodeCourrier(AUrlControle);
        if (numero.isEmpty()) return echec(QStringLiteral("no mail from the simulator."));
        AfficherDemo(QStringLiteral("3. Number read in the mail: %1; the certificate is asked for, "
                                    "then awaited")
                         .arg(numero));
        facture->EditNumeroFacture->SetText(numero);
        if (!pilote.Valider())
          return echec(QStringLiteral("the invoice number cannot be validated."));
        if (!etatAttendu(TEtatLanceur::CertificatInstalle) ||
            !pilote.Etape<TFrameProchainesConnexionsQo>())
          return;

        AfficherDemo(
            QStringLiteral("4. Certificate installed in the demo's \"MY\" store and NSS database"));
        AfficherDemo(QStringLiteral(
            "5. Connection: the console's address goes to the demo's desktop opener"));
        if (!pilote.Valider()) return echec(QStringLiteral("the connection cannot be validated."));
        code = 0;
      });
  // False means that the route never began, for instance because a box stopped the start. A route
  // left through echec still counts as travelled, and has already printed its reason.
  if (!parcouru)
    AfficherDemo(QStringLiteral("demo failed: the launcher stopped before the road. ") +
                 pilote.BoiteAvantParcours());
  // An exit code set by the launcher replaces a success, but not a failure of the route: 0 with a
  // launcher code of 3 gives 3, while 1 stays 1. It must be read while the pilot lives, as the
  // pilot's destructor puts it back to 0.
  if (code == 0 && CodeSortieProcessus() != 0) code = CodeSortieProcessus();
  // Ticks are in milliseconds: a difference of 12340 is printed as 12.3.
  AfficherDemo(QStringLiteral("Road %1 in %2 s")
                   .arg(code == 0 ? QStringLiteral("done") : QStringLiteral("interrupted"))
                   .arg(double(Horloge().TickCount() - debut) / 1000.0, 0, 'f', 1));
  return code;
}
