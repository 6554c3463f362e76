#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"

#include <algorithm>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/texte/Chaine.h"
#include "launcher/certificat/GestionnaireCertificat.h"
#include "launcher/utilisateurs/ImplAdministrateurQo.h"
#include "launcher/utilisateurs/ImplResponsableHebergementQo.h"
#include "security/certificats/Certificat.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_JeSuis, u"Je me connecte en tant que");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_ResponsableHebergement,
               u"responsable de l'hébergement");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_SprOuAdmin,
               u"Superadministrateur ou administrateur de base");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_JeSaisis, u"Je saisis");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_NumeroHebergement, u"Numéro d'hébergement :");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_MotDePasseHebergement,
               u"Mot de passe hébergement :");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_IdentifiantAdmin, u"Identifiant Orlance :");
RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_MotDePasseAdmin, u"Mot de passe Orlance :");

namespace {
template <class T>
T *EditEnHaut(TQvSkinPanel *APanel) {
  auto *e = new T(APanel->GetOwner());
  e->SetMaxLength(TFrameEtapeLanceur::LongueurMaxSaisie);
  e->SetParent(APanel);
  e->SetAlignWithMargins(true);
  e->SetTop(APanel->GetControlCount() * 30);
  e->SetAlign(alTop);
  return e;
}
}  // namespace

TFrameConfigurationConnexionQo::TFrameConfigurationConnexionQo(
    TComponent *AOwner, TSessionClientsHttp *ASession, const ComPtr<IAttente> &AAttente,
    const ComPtr<IInformationApplication> &AInformation)
    : TFrameEtapeLanceur(AOwner),
      FSession(ASession),
      FAttente(AAttente),
      FInformation(AInformation) {
  SetHeight(220);

  pnlHaut = new TQvSkinPanel(this);
  pnlHaut->SetParent(this);
  pnlHaut->SetHeight(67);
  pnlHaut->SetAlign(alTop);
  LabelJeSuis = new TQvLabel(this);
  LabelJeSuis->SetParent(pnlHaut);
  LabelJeSuis->SetAlignWithMargins(true);
  LabelJeSuis->SetAlign(alTop);
  auto bouton = [this](int AHaut) {
    auto *rb = new TQvRadioButton(this);
    rb->SetParent(pnlHaut);
    rb->SetAlignWithMargins(true);
    rb->GetMargins().SetLeft(20);
    rb->SetTop(AHaut);
    rb->SetAlign(alTop);
    rb->OnClick = [this](TComponent *ASender) { rbClick(ASender); };
    return rb;
  };
  rbResponsableHebergement = bouton(20);
  rbAdministrateur = bouton(40);

  pnlBas = new TQvSkinPanel(this);
  pnlBas->SetParent(this);
  pnlBas->SetAlign(alClient);
  LabelJeSaisis = new TQvLabel(this);
  LabelJeSaisis->SetParent(pnlBas);
  LabelJeSaisis->SetAlignWithMargins(true);
  LabelJeSaisis->SetAlign(alTop);
  pnlLabels = new TQvSkinPanel(this);
  pnlLabels->SetParent(pnlBas);
  pnlLabels->SetAlign(alLeft);
  pnlEdits = new TQvSkinPanel(this);
  pnlEdits->SetParent(pnlBas);
  pnlEdits->SetAlign(alClient);

  LabelNumeroHebergement = NouveauLibelleColonne(pnlLabels, QString());
  LabelMdpHebergement = NouveauLibelleColonne(pnlLabels, QString());
  LabelIdentifiantAdmin = NouveauLibelleColonne(pnlLabels, QString());
  LabelMdpAdmin = NouveauLibelleColonne(pnlLabels, QString());
  EditNumeroHebergement = EditEnHaut<TQvEdit>(pnlEdits);
  EditMdpHebergement = EditEnHaut<TQvEditPassword>(pnlEdits);
  EditIdentifiantAdmin = EditEnHaut<TQvEdit>(pnlEdits);
  EditMdpAdmin = EditEnHaut<TQvEditPassword>(pnlEdits);
}

TFrameConfigurationConnexionQo::~TFrameConfigurationConnexionQo() = default;

void TFrameConfigurationConnexionQo::ApresCreation() {
  LabelJeSuis->SetCaption(LoadResString(Frame_ConfigurationConnexion_Qo_RS_JeSuis));
  rbResponsableHebergement->SetCaption(
      LoadResString(Frame_ConfigurationConnexion_Qo_RS_ResponsableHebergement));
  rbAdministrateur->SetCaption(LoadResString(Frame_ConfigurationConnexion_Qo_RS_SprOuAdmin));
  LabelJeSaisis->SetCaption(LoadResString(Frame_ConfigurationConnexion_Qo_RS_JeSaisis));
  LabelNumeroHebergement->SetCaption(
      LoadResString(Frame_ConfigurationConnexion_Qo_RS_NumeroHebergement));
  LabelMdpHebergement->SetCaption(
      LoadResString(Frame_ConfigurationConnexion_Qo_RS_MotDePasseHebergement));
  LabelIdentifiantAdmin->SetCaption(
      LoadResString(Frame_ConfigurationConnexion_Qo_RS_IdentifiantAdmin));
  LabelMdpAdmin->SetCaption(LoadResString(Frame_ConfigurationConnexion_Qo_RS_MotDePasseAdmin));
  rbResponsableHebergement->SetChecked(true);
}

void TFrameConfigurationConnexionQo::rbClick(TComponent *ASender) {
  const bool admin = ASender == rbAdministrateur;
  LabelIdentifiantAdmin->SetVisible(admin);
  EditIdentifiantAdmin->SetVisible(admin);
  LabelMdpAdmin->SetVisible(admin);
  EditMdpAdmin->SetVisible(admin);
  LabelMdpHebergement->SetVisible(!admin);
  EditMdpHebergement->SetVisible(!admin);
  AlignerLignes();
}

void TFrameConfigurationConnexionQo::AlignerLignes() {
  // A row shown again comes back where it was when hidden, which the other kind's row may hold
  // by then: both columns are put back in the order of the labels, which is the tab order too.
  AlignerEnHaut(
      {LabelNumeroHebergement, LabelMdpHebergement, LabelIdentifiantAdmin, LabelMdpAdmin});
  AlignerEnHaut({EditNumeroHebergement, EditMdpHebergement, EditIdentifiantAdmin, EditMdpAdmin});
}

void TFrameConfigurationConnexionQo::DoShowingChanged() {
  TFrameEtapeLanceur::DoShowingChanged();
  if (GetShowing()) Disposer();
}

void TFrameConfigurationConnexionQo::Disposer() {
  MesurerLibelles();
  DonnerFocus(EditNumeroHebergement);
}

void TFrameConfigurationConnexionQo::MesurerLibelles() {
  const int largeur = LargeurLibelles({LabelNumeroHebergement, LabelMdpHebergement});
  pnlLabels->SetWidth(largeur);
  for (TQvLabel *l : {LabelIdentifiantAdmin, LabelMdpAdmin})
    l->SetWidth(std::max(l->GetWidth(), largeur));
  AlignerLignes();
}

void TFrameConfigurationConnexionQo::ChangeScale(int M, int D) {
  TFrameEtapeLanceur::ChangeScale(M, D);
  // A text does not grow in proportion with the DPI: scaled, the column would cut its widest
  // label by a few pixels.
  if (GetShowing()) MesurerLibelles();
}

bool TFrameConfigurationConnexionQo::PeutValider() {
  if (Trim(EditNumeroHebergement->GetText()).isEmpty()) return false;
  // The secrets count as typed: blanks alone still enable the button.
  if (rbAdministrateur->GetChecked())
    return !EditIdentifiantAdmin->GetText().isEmpty() && !EditMdpAdmin->GetText().isEmpty();
  return !EditMdpHebergement->GetText().isEmpty();
}

TEtatLanceur TFrameConfigurationConnexionQo::Valider() {
  const TResultatRechercheCertificat recherche =
      TGestionnaireCertificat::RechercherCertificat(Trim(EditNumeroHebergement->GetText()));
  ComPtr<IUtilisateurDozorevIzaergement> utilisateur;
  try {
    // A missing service address raises here: the box tells which, and the step stays.
    CreerUtilisateur(recherche.Valide ? recherche.Certificat : nullptr, utilisateur);
  } catch (const Exception &e) {
    AfficherErreurConnexion(e);
    return TEtatLanceur::Aucun;
  }
  FUtilisateur = utilisateur;
  if (recherche.Valide) {
    // The application ends once the console is open; its failures are shown by the user.
    utilisateur->OuvrirConsole();
    return TEtatLanceur::Aucun;
  }
  try {
    return utilisateur->DeterminerEtatSuivant(recherche.TickcountAbsFinValidite);
  } catch (const Exception &e) {
    AfficherErreurConnexion(e);
    return TEtatLanceur::Aucun;
  }
}

void TFrameConfigurationConnexionQo::CreerUtilisateur(
    const ComPtr<ICertificat> &ACertificat, ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur) {
  const QString numero = Trim(EditNumeroHebergement->GetText());
  // The hosting service's passwords never begin or end with a blank: the ones typed around them
  // are not sent (a stored proxy or mail password, by contrast, keeps them).
  if (rbAdministrateur->GetChecked()) {
    AUtilisateur = CreerInterface<IUtilisateurDozorevIzaergement, TAdministrateurQo>(
        numero, ACertificat, FAttente, TypeLoginChiffre(EditIdentifiantAdmin->GetText()),
        TypeMotDePasseChiffre(Trim(EditMdpAdmin->GetText())), FSession, FInformation);
    return;
  }
  // The frame asks for no address: the manager is known by the number and the password. The
  // empty address is ciphered like any text (a value never set has nothing to decipher).
  AUtilisateur = CreerInterface<IUtilisateurDozorevIzaergement, TResponsableHebergementQo>(
      numero, ACertificat, FAttente, TypeLoginChiffre(QString()),
      TypeMotDePasseChiffre(Trim(EditMdpHebergement->GetText())), FSession, FInformation);
}
