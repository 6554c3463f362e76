/*
 * Turns each message request into a TDemande, from which Afficher creates, fills, runs and
 * disposes of one dialog box. The public methods differ in the fields they set: check box, delay,
 * owner, width. Afficher hands the box over in stages: a unique_ptr holds it during the set-up, a
 * scope guard covers its execution, then it is deleted here or left to itself when it is stacked
 * and nobody waits for it. Because the box's owner may free it while it runs, a watcher component
 * tells whether it still exists before it is touched again.
 */
#include "controls/messages/ImplGestionMessageSimpleSkin.h"

#include <algorithm>
#include <memory>

#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvUtilitairesAffichage.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Polices.h"

RESOURCESTRING(ImplGestionMessageSimpleSkin_RS_NePlusAfficher, u"Ne plus afficher ce message");

namespace {
// The drag-and-copy cursor of the screen's table, a picture of this program. Decoded when first
// shown: reading it at start-up would load the icon decoder for a cursor no first frame shows.
constexpr int CurseurGlisserCopier = -23;

// Runs from the chained initialisation procedure and only registers a deferred load under the
// cursor's number.
void ChargerCurseurGlisserCopier() {
  Screen().SetCursors(CurseurGlisserCopier,
                      LoadCursorDiffere(nullptr, QStringLiteral("CAT_DRAG_COPY")));
}
// The comma expression lets a namespace-scope constant make the chaining call during static
// initialisation; its value is not used.
[[maybe_unused]] const bool GCurseurChaine = (ChainerInitProc(&ChargerCurseurGlisserCopier), true);

// Translates the request's bit mask into the dialog's button set; bits not tested here are
// ignored.
TQvBDBoutons ConvertirBoutons(Word ABoutons) {
  const auto bit = [ABoutons](Word AMasque) { return (ABoutons & AMasque) != 0; };
  TQvBDBoutons r;
  if (bit(BoutonMessageOui)) r.Include(QvBYes);
  if (bit(BoutonMessageNon)) r.Include(QvBNo);
  if (bit(BoutonMessageAnnuler)) r.Include(QvBCancel);
  // The whole mask is compared, not just two bits: Cancel and Close alone give Cancel and OK,
  // whereas Yes, Cancel and Close keep a Close button.
  if (bit(BoutonMessageFermer))
    r.Include(ABoutons == (BoutonMessageAnnuler | BoutonMessageFermer) ? QvBOK : QvBFermer);
  if (bit(BoutonMessageReessayer)) r.Include(QvBRetry);
  if (bit(BoutonMessageOuiPourTous)) r.Include(QvBYesToAll);
  if (bit(BoutonMessageNonPourTous)) r.Include(QvBNoToAll);
  return r;
}

// These are the kinds whose constructors in CreerBoite receive no title, so Afficher must set it
// inside the message. A kind added to one function has to be matched in the other.
bool TitreDansLeMessage(Byte AGenre) {
  return AGenre == GenreMessageErreur || AGenre == GenreMessageConfirmation ||
         AGenre == GenreMessageInformation;
}

// The check-box box of a kind, with or without its own delay.
TQvCustomBoiteDeDialogue *CreerBoite(TComponent *AOwner, Byte AGenre, TQvBDBoutons ABoutons,
                                     const QString &ATitre, bool AAvecDelai) {
  // Error and information boxes have a single Close button whatever ABoutons asks; confirmation
  // and the default kinds use the requested set.
  switch (AGenre) {
    case GenreMessageErreur:
    case GenreMessageInformation:
      if (AAvecDelai) return new TQvInformationNCheckBoxAvecDelai(AOwner, {QvBFermer});
      return new TQvInformationNCheckBox(AOwner, {QvBFermer});
    case GenreMessageConfirmation:
      if (AAvecDelai) return new TQvConfirmationNCheckBoxAvecDelai(AOwner, ABoutons);
      return new TQvConfirmationNCheckBox(AOwner, ABoutons);
    default:
      if (AAvecDelai) return new TQvSkinBoiteDeDialogueNCheckBoxAvecDelai(AOwner, ATitre, ABoutons);
      return new TQvSkinBoiteDeDialogueNCheckBox(AOwner, ATitre, ABoutons);
  }
}

// Learns that a box went with its owner while its caller waited for it.
class TSurveillantBoite final : public TComponent {
 public:
  // ABoite must not be null. The registration brings an opRemove when the box is destroyed, after
  // which GetBoite answers nullptr.
  explicit TSurveillantBoite(TComponent *ABoite) : TComponent(nullptr), FBoite(ABoite) {
    FBoite->FreeNotification(this);
  }
  ~TSurveillantBoite() override {
    if (FBoite) FBoite->RemoveFreeNotification(this);
  }
  TComponent *GetBoite() const { return FBoite; }

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FBoite) FBoite = nullptr;
  }

 private:
  TComponent *FBoite;
};

// Widens the content to the longest line of the text and of the bold title, 300 at least.
void AjusterLargeur(TQvCustomBoiteDeDialogue &ABoite, const QString &ATexte,
                    const QString &ATitre) {
  // The floor, in the same unit as the measured text plus its margin of 30: a line measuring 200
  // gives 230 and leaves 300, one measuring 410 widens the content to 440.
  int largeur = 300;
  TFont police;
  police.SetName(QStringLiteral("Arial"));
  police.SetSize(9);
  police.SetStyle(TFontStyles());
  QString texte = ATexte;
  // All three line endings become a single one, otherwise lines separated by a lone carriage
  // return would be measured as one long line.
  texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const QString &ligne : texte.split(u'\n'))
    largeur = std::max(largeur, TQvRetaillageObjet::LargeurTexteSelonPolice(police, ligne) + 30);
  // The same font object is switched to bold for the title, so the text lines have to be measured
  // before this.
  police.SetStyle(TFontStyles{fsBold});
  largeur = std::max(largeur, TQvRetaillageObjet::LargeurTexteSelonPolice(police, ATitre) + 30);
  ABoite.SetTailleContenu(largeur, ABoite.GetHeight());
}

// One request as Afficher reads it. A null proprietaire means the front-most form. caseCochee is
// borrowed from the caller: it gives the initial state and receives the final one, but only when
// the box is still there to be read after it has run.
struct TDemande {
  QString texte, titre;
  Byte genre = 0;
  Word boutons = 0;
  TForm *proprietaire = nullptr;
  bool ajusterLargeur = false, attendre = true;
  Byte empilement = EmpilementParDefaut;
  Byte indicateurs = 0;
  bool avecCase = false;
  bool *caseCochee = nullptr;
  bool avecDelai = false;
  uint32_t delaiMs = 0;
};

// Shows one box and answers its modal result, or mrNone when there is no result to read: the box
// now lives on its own, or its owner freed it.
int32_t Afficher(const TDemande &ADemande) {
  TComponent *proprietaire = ADemande.proprietaire;
  if (!proprietaire) proprietaire = ObtenirFichePremierPlan(nullptr);
  TQvCustomBoiteDeDialogue *boite =
      CreerBoite(proprietaire, ADemande.genre, ConvertirBoutons(ADemande.boutons), ADemande.titre,
                 ADemande.avecDelai);
  // Until Executer: a failure frees the box here.
  std::unique_ptr<TQvCustomBoiteDeDialogue> garde(boite);
  // Set before the box runs, because seLibere below reads the resulting state. EmpilementParDefaut
  // matches neither test and leaves the box's own rule.
  if (auto *empilable = dynamic_cast<IGestionEmpilable *>(boite)) {
    if (ADemande.empilement == EmpilementNon) empilable->SetEmpilable(false);
    if (ADemande.empilement == EmpilementOui) empilable->SetEmpilable(true);
  }
  if (ADemande.ajusterLargeur) AjusterLargeur(*boite, ADemande.texte, ADemande.titre);
  // A reference into the box itself, so it is valid no longer than the box.
  INCheckBoxable &acces = *NCheckBoxDe(boite);
  if (TitreDansLeMessage(ADemande.genre)) acces.SetTitreMessage(ADemande.titre);
  if (ADemande.indicateurs & IndicateurMessageHtml) acces.SetDisplayHTML(true);
  acces.SetTexteMessage(ADemande.texte);
  if (ADemande.avecCase) {
    acces.SetTexteCheckBoxBas(ImplGestionMessageSimpleSkin_RS_NePlusAfficher);
    acces.SetCheckBoxBasChecked(ADemande.caseCochee && *ADemande.caseCochee);
  }
  // A delay of 0 leaves the box's delay unset. SetDelai takes an int, so larger values are capped:
  // 3000000000 ms becomes 2147483647 instead of turning negative.
  if (ADemande.avecDelai && ADemande.delaiMs > 0)
    DelaiDe(boite)->SetDelai(static_cast<int>(std::min<uint32_t>(ADemande.delaiMs, INT32_MAX)));

  auto *message = dynamic_cast<TQvCustomMessage *>(boite);
  // Worked out before Executer, since afterwards a box that frees itself may no longer be there to
  // ask.
  const bool seLibere = message && message->GetEmpilable() && !ADemande.attendre;
  // Created while garde still owns the box, so a failure here frees it. From the release on,
  // ownership depends on seLibere and on what the watcher has seen.
  TSurveillantBoite surveillant(boite);
  garde.release();
  {
    // Acts when Executer throws: the box is deleted unless it frees itself or its owner already
    // did. On a normal return the guard is disarmed, because the result must be read before the
    // deletion.
    auto liberer = ALaSortie([&] {
      if (!seLibere && surveillant.GetBoite()) delete boite;
    });
    boite->Executer(ADemande.attendre);
    liberer.release();
  }
  // A stacked box nobody waits for belongs to itself from now on; any other box was shown and
  // is done with (its owner may have freed it meanwhile).
  if (seLibere || !surveillant.GetBoite()) return mrNone;
  const int32_t reponse = TQvCustomBoiteDeDialogue::ModalResultDeBouton(boite->GetResultat());
  // Read back before the deletion, since acces belongs to the box.
  if (ADemande.avecCase && ADemande.caseCochee)
    *ADemande.caseCochee = acces.GetCheckBoxBasChecked();
  // The watcher is still alive and hears this deletion, so its destructor does not go back to the
  // freed box.
  delete boite;
  return reponse;
}

// Gives callers the answer of a user who agreed, so a suppressed question proceeds as if Yes had
// been chosen; error messages get that value too.
int32_t ReponseNonAffichee(Byte AGenre) {
  return AGenre == GenreMessageInformation || AGenre == GenreMessageFiche ? 1 : ResultatMessageOui;
}
}  // namespace

TGestionMessageSimpleSkin::TGestionMessageSimpleSkin(bool ADrapeau,
                                                     bool ALibererAuDernierRelachement)
    : TObjetInterfacable(ALibererAuDernierRelachement), FDrapeau(ADrapeau) {}

namespace {
// What every show asks.
TDemande DemandeDe(const QString &ATexte, const QString &ATitre, Byte AGenre, Word ABoutons,
                   bool AAttendre, Byte AEmpilement, Byte AIndicateurs) {
  TDemande d;
  d.texte = ATexte;
  d.titre = ATitre;
  d.genre = AGenre;
  d.boutons = ABoutons;
  d.attendre = AAttendre;
  d.empilement = AEmpilement;
  d.indicateurs = AIndicateurs;
  return d;
}

// Maps the three options to fields: AOption1 widens, AOption2 waits, AOption3 stacks. A false
// AOption3 keeps the box's default rule; it does not forbid stacking.
TDemande DemandeSimple(const QString &ATexte, const QString &ATitre, Byte AGenre, Word ABoutons,
                       TForm *AProprietaire, bool AOption1, bool AOption2, bool AOption3,
                       Byte AIndicateurs) {
  TDemande d = DemandeDe(ATexte, ATitre, AGenre, ABoutons, AOption2,
                         AOption3 ? EmpilementOui : EmpilementParDefaut, AIndicateurs);
  d.proprietaire = AProprietaire;
  d.ajusterLargeur = AOption1;
  return d;
}
}  // namespace

int32_t TGestionMessageSimpleSkin::AfficherMessage(bool AAfficher, const QString &ATexte,
                                                   const QString &ATitre, Byte AGenre,
                                                   Word ABoutons, TForm *AProprietaire,
                                                   bool AOption1, bool AOption2, bool AOption3,
                                                   Byte AIndicateurs) {
  if (!AAfficher) return ReponseNonAffichee(AGenre);
  return Afficher(DemandeSimple(ATexte, ATitre, AGenre, ABoutons, AProprietaire, AOption1, AOption2,
                                AOption3, AIndicateurs));
}

int32_t TGestionMessageSimpleSkin::AfficherMessageAvecCase(bool AAfficher, const QString &ATexte,
                                                           const QString &ATitre, Byte AGenre,
                                                           Word ABoutons, TForm *AProprietaire,
                                                           bool AOption1, bool AOption2,
                                                           bool AOption3, Byte AIndicateurs,
                                                           bool &ACaseCochee) {
  // ACaseCochee keeps the caller's value when nothing is shown.
  if (!AAfficher) return ReponseNonAffichee(AGenre);
  TDemande d = DemandeSimple(ATexte, ATitre, AGenre, ABoutons, AProprietaire, AOption1, AOption2,
                             AOption3, AIndicateurs);
  d.avecCase = true;
  // The address of the caller's variable is used only inside Afficher, which has returned before
  // the reference can end.
  d.caseCochee = &ACaseCochee;
  return Afficher(d);
}

int32_t TGestionMessageSimpleSkin::AfficherMessageAvecDelai(const QString &ATexte,
                                                            const QString &ATitre,
                                                            uint32_t ADelaiMs, Byte AGenre,
                                                            Word ABoutons, bool AAttendre,
                                                            Byte AEmpilement, Byte AIndicateurs) {
  // No owner and no widening are requested here, so the box goes over the front-most form and
  // keeps its own width.
  TDemande d = DemandeDe(ATexte, ATitre, AGenre, ABoutons, AAttendre, AEmpilement, AIndicateurs);
  // Set even for a delay of 0: it selects the delay-capable box classes, while delaiMs decides
  // whether a delay is given to them.
  d.avecDelai = true;
  d.delaiMs = ADelaiMs;
  return Afficher(d);
}
