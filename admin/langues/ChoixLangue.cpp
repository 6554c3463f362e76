/*
 * Builds a small modal form from a list of language definitions and writes the picked language's
 * identifier where the next start reads it. The constructor copies each definition into an object
 * the form owns and hangs a pointer to it on the matching list item, so the selection leads
 * straight back to its definition. List changes only switch the "Valider" button on or off; the
 * write happens on its click, followed by a message telling how it went. The bottom of the file
 * opens the form without an owner and frees it on return.
 */
#include "admin/langues/ChoixLangue.h"

#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/traduction/ModuleDeRessources.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/ListeDeroulante.h"

RESOURCESTRING(ChoixLangue_RS_Titre, u"Choix de la langue de l'application");
RESOURCESTRING(ChoixLangue_RS_Annuler, u"&Annuler");
RESOURCESTRING(ChoixLangue_RS_Valider, u"&Valider");
RESOURCESTRING(ChoixLangue_RS_Explication_S,
               u"Choisissez la langue dans laquelle vous souhaitez exécuter %s");
RESOURCESTRING(ChoixLangue_RS_PriseEnCompte_S,
               u"La langue \"%s\" sera prise en compte au prochain démarrage de l'application.");
RESOURCESTRING(ChoixLangue_RS_EnregistrementImpossible_SS,
               u"La langue \"%s\" n'a pas pu être enregistrée : %s");

namespace {
// Gives an empty string when the extension dictionary does not exist or yields no application
// information; the explanation then has nothing in place of its %s. The existence test comes
// first, so the dictionary is not fetched when there is none.
QString NomApplicationEnregistree() {
  ComPtr<IInformationApplication> information;
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
  return information ? information->GetNomApplication() : QString();
}

}  // namespace

TFicheChoixLangue::TFicheChoixLangue(TComponent *AOwner)
    : TFicheChoixLangue(AOwner, DefinitionsLangues()) {}

TFicheChoixLangue::TFicheChoixLangue(TComponent *AOwner, const TypeDefinitionsLangues &ALangues)
    : TQvSkinForm(AOwner, 1, LoadResString(ChoixLangue_RS_Titre)) {
  SetPosition(poMainFormCenter);
  GetConstraints().SetMinWidth(100);
  GetConstraints().SetMinHeight(97);
  // The width is fixed before the label gets its text, because the wrapped label's height, and
  // through it the form's height, depends on it.
  SetClientWidth(360);

  // Bottom panels first: the last one aligned at the bottom stands above the earlier ones.
  PanelBoutons = PanneauSansBordure(this, alBottom);
  PanelBoutons->SetHeight(33);
  BtnAnnuler = BoutonDialogue(PanelBoutons, LoadResString(ChoixLangue_RS_Annuler), mrCancel);
  BtnAnnuler->SetCancel(true);
  BtnValider = BoutonDialogue(PanelBoutons, LoadResString(ChoixLangue_RS_Valider), mrOk);
  BtnValider->SetDefault(true);
  BtnValider->OnClick = [this](TComponent *) { BtnValiderClick(); };
  PanelLangues = PanneauSansBordure(this, alBottom);
  PanelLangues->SetHeight(33);
  PanelLangues->SetBorderWidth(5);
  CBLangues = new TQvComboBox(PanelLangues);
  CBLangues->SetParent(PanelLangues);
  CBLangues->SetAlign(alClient);
  CBLangues->SetStyle(csDropDownList);
  CBLangues->OnChange = [this](TComponent *) { CBLanguesChange(); };

  FNomApplication = NomApplicationEnregistree();
  LabelExplication = new TQvLabel(this);
  LabelExplication->SetParent(this);
  LabelExplication->SetAlign(alTop);
  LabelExplication->SetAlignWithMargins(true);
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetAutoSize(true);
  LabelExplication->SetCaption(Format(ChoixLangue_RS_Explication_S, FNomApplication));
  // With the label now at its final height, the form is made just tall enough: the label's bottom
  // edge and margin, then the two bottom panels of 33 each.
  SetClientHeight(LabelExplication->GetTop() + LabelExplication->GetHeight() +
                  LabelExplication->GetMargins().GetBottom() + PanelLangues->GetHeight() +
                  PanelBoutons->GetHeight());

  QString active;
  for (const TypeDefinitionLangue &d : ALangues) {
    // The items hold bare pointers into FLangues. They stay valid while the vector grows, because
    // only the unique_ptrs move, not the objects they own.
    FLangues.push_back(std::make_unique<TDefinitionLangue>(d));
    CBLangues->GetItems()->AddObject(d.Description, FLangues.back().get());
    if (d.Actif) active = d.Description;
  }
  // The selection is found by description: were several entries marked Actif, the last one's text
  // would be looked up. Without one, -1 leaves the list unselected.
  CBLangues->SetItemIndex(active.isEmpty() ? -1 : CBLangues->GetItems()->IndexOf(active));
  BtnValider->SetEnabled(!active.isEmpty());
}

const TDefinitionLangue *TFicheChoixLangue::LangueChoisie() const {
  const int i = CBLangues->GetItemIndex();
  if (i < 0) return nullptr;
  // The cast holds because the constructor, the only place here that fills the list, attaches a
  // TDefinitionLangue to each item.
  return static_cast<const TDefinitionLangue *>(CBLangues->GetItems()->GetObject(i));
}

void TFicheChoixLangue::CBLanguesChange() {
  BtnValider->SetEnabled(CBLangues->GetItemIndex() >= 0);
}

void TFicheChoixLangue::BtnValiderClick() {
  const TDefinitionLangue *langue = LangueChoisie();
  // Without a selection the click does nothing and the form stays open, as the modal result is set
  // only below.
  if (!langue) return;
  SetModalResult(mrOk);
  const TypeDefinitionLangue &d = langue->GetDefinition();
  // Saying that the language applies at the next start when nothing was recorded would leave
  // the user waiting for a change that never comes.
  // The program's own boxes, as every other message: the toolkit's box would speak the
  // platform's language and look.
  try {
    EcrireLangueDansRegistre(false, NomFichierProgramme(), d.IdLangue);
  } catch (const Exception &e) {
    MessageSimpleErreur(
        Format(ChoixLangue_RS_EnregistrementImpossible_SS, d.Description, e.Message()), QString());
    return;
  }
  MessageSimpleInformation(Format(ChoixLangue_RS_PriseEnCompte_S, d.Description));
}

void AfficherChoixLangue() {
  const std::unique_ptr<TFicheChoixLangue> fiche = std::make_unique<TFicheChoixLangue>(nullptr);
  fiche->ShowModal();
}
