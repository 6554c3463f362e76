// The table view form: the record's fields read through the store's field descriptors, and the
// number typed handed back to the list.
#include "listgrid/fiches/FicheVisuTableAff.h"

#include <exception>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "listgrid/xi/champs/InfosChamps.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/Listes.h"

RESOURCESTRING(FicheVisuTableAff_RS_Titre, u"Vue de la table");
RESOURCESTRING(FicheVisuTableAff_RS_Article_D, u"Article %d");
RESOURCESTRING(FicheVisuTableAff_RS_Selectionner, u"Sélectionner");
RESOURCESTRING(FicheVisuTableAff_RS_NumeroInvalide, u"Taper un numéro d'article.");
RESOURCESTRING(FicheVisuTableAff_RS_ObjetAbsent, u"Cet article n'est pas affiché dans la liste.");
RESOURCESTRING(FicheVisuTableAff_RS_ArticleInexistant, u"Article inexistant");

TFicheVisuTableAff::TFicheVisuTableAff(TComponent *AOwner,
                                       const ComPtr<IHandlerEventFicheVisuTableAff> &AHandler,
                                       IInterfaceurListe *AInterfaceur)
    : TQvSkinForm(AOwner, 1, FicheVisuTableAff_RS_Titre),
      FHandler(AHandler),
      FInterfaceur(AInterfaceur) {
  SetClientWidth(320);
  SetClientHeight(300);
  SetResizeable(true);

  // The bottom strip is 52 high: 31 for the entry row, which leaves 21 for the message line under
  // it.
  TPanel *bas = PanneauSansBordure(this, alBottom);
  bas->SetHeight(52);
  TPanel *saisie = PanneauSansBordure(bas, alTop);
  saisie->SetHeight(31);
  BtnSelectionner = BoutonDialogue(saisie, FicheVisuTableAff_RS_Selectionner, mrNone);
  BtnSelectionner->SetWidth(100);
  BtnSelectionner->OnClick = [this](TComponent *) { ChoisirNumero(); };
  EditNumero = new TEdit(saisie);
  EditNumero->SetParent(saisie);
  // Takes the width that the button leaves in the row.
  EditNumero->SetAlign(alClient);
  EditNumero->SetAlignWithMargins(true);
  LabelMessage = new TLabel(bas);
  LabelMessage->SetParent(bas);
  LabelMessage->SetAlign(alClient);
  LabelMessage->SetAlignWithMargins(true);
  LabelMessage->SetCaption(QString());

  Champs = new TListBox(this);
  Champs->SetParent(this);
  Champs->SetAlign(alClient);

  // The close action is left as it comes; the form only passes the news on, and SurFermeture may
  // be empty.
  OnClose = [this](TComponent *, TCloseAction &) {
    if (SurFermeture) SurFermeture();
  };
}

// The number and the title are set before any check, so a missing article still shows which number
// was asked for. The old lines are cleared first, so no path leaves the previous record on
// display.
void TFicheVisuTableAff::AfficherObjet(uint32_t ANumero) {
  FObjetAffiche = ANumero;
  SetCaption(Format(FicheVisuTableAff_RS_Article_D, static_cast<int>(ANumero)));
  TStrings *lignes = Champs->GetItems();
  lignes->Clear();
  const ComPtr<IGetCustomXi> magasin =
      FInterfaceur ? Supports<IGetCustomXi>(FInterfaceur) : ComPtr<IGetCustomXi>();
  TCustomXi *xi = magasin ? magasin->GetCustomXi() : nullptr;
  // The store takes signed numbers. A value above 2147483647 turns negative here, for instance
  // 4294967295 becomes -1, and the test below rejects it along with 0 before the store is asked.
  const int32_t numero = static_cast<int32_t>(ANumero);
  if (!xi || numero <= 0 || !xi->NumeroValide(numero)) {
    lignes->Add(LoadResString(FicheVisuTableAff_RS_ArticleInexistant));
    return;
  }
  // Covers the reading of each field as well as the fetch of the descriptors: if one field throws,
  // the lines already added stay and the error text follows them.
  try {
    const TInfosChamps *champs = xi->GetInfosChamps();
    const void *contenu = xi->GetContenu(numero);
    if (!champs || !contenu) {
      lignes->Add(LoadResString(FicheVisuTableAff_RS_ArticleInexistant));
      return;
    }
    // Only the fields that pass the mfStd filter get a line, in the order the descriptors give
    // them.
    for (const auto &c : champs->Champs())
      if (TInfosChamps::Passe(*c, mfStd))
        lignes->Add(c->FNomChamp + QStringLiteral(" : ") + c->StrContenuChamp(contenu));
  } catch (const std::exception &e) {
    // A store whose article type has no field descriptors: said, not raised at each selection.
    lignes->Add(MessageOf(e));
  }
}

// Selects nothing itself: the number goes to the handler, whose answer decides the message. The
// form does not load the record here either; that takes a call to AfficherObjet.
void TFicheVisuTableAff::ChoisirNumero() {
  bool ok = false;
  // Surrounding blanks are accepted, so " 12 " gives 12, while an empty text, "-3" or "12a" fails
  // the conversion. Zero converts but is refused below, as AfficherObjet does not accept it as an
  // article number.
  const uint32_t numero = EditNumero->GetText().trimmed().toUInt(&ok);
  if (!ok || numero == 0) {
    LabelMessage->SetCaption(FicheVisuTableAff_RS_NumeroInvalide);
    return;
  }
  // A missing handler counts as a refusal and gives the same message.
  if (!FHandler || !FHandler->ObjetChoisi(numero)) {
    LabelMessage->SetCaption(FicheVisuTableAff_RS_ObjetAbsent);
    return;
  }
  // Wipes the message of an earlier failed attempt.
  LabelMessage->SetCaption(QString());
}

// Liberer sets FFiche to null, so a form that was already released is not released again.
TGestionFicheVisuTableAff::~TGestionFicheVisuTableAff() {
  if (FFiche) Liberer();
}

void TGestionFicheVisuTableAff::AfficherObjet(uint32_t ANumero) {
  if (FFiche) FFiche->AfficherObjet(ANumero);
}

// Show comes first so that a form hidden meanwhile reappears before it is raised.
void TGestionFicheVisuTableAff::AmenerDevant() {
  if (!FFiche) return;
  FFiche->Show();
  FFiche->BringToFront();
}

// After Liberer there is no form left and the callback is simply dropped.
void TGestionFicheVisuTableAff::SetSurFermeture(std::function<void()> A) {
  if (FFiche) FFiche->SurFermeture = std::move(A);
}

void TGestionFicheVisuTableAff::Liberer() {
  if (!FFiche) return;
  TFicheVisuTableAff *fiche = FFiche;
  // Cleared before the form is touched, so a call that comes back in during Hide finds no form and
  // returns at the guard. GetFiche gives null from here on.
  FFiche = nullptr;
  // The form outlives this call until its queued release is handled; without this it could still
  // call an owner that has let go of it.
  fiche->SurFermeture = nullptr;
  fiche->Hide();
  fiche->Release();
}

// The list and the table-view flag are not used. Application owns the form, and the returned
// handler is what releases it.
ComPtr<IGestionFicheVisuTableAff> TFabriqueFicheVisuTableAff::CreerFiche(
    TQvSkinListe *, TPoint APosition, bool, const ComPtr<IHandlerEventFicheVisuTableAff> &AHandler,
    IInterfaceurListe *AInterfaceur) {
  auto *fiche = new TFicheVisuTableAff(Application, AHandler, AInterfaceur);
  // Only the position comes from the caller; the form keeps the size its constructor gave it.
  fiche->SetBounds(APosition.X, APosition.Y, fiche->GetWidth(), fiche->GetHeight());
  fiche->Show();
  return CreerInterface<IGestionFicheVisuTableAff, TGestionFicheVisuTableAff>(fiche);
}

void EnregistrerFabriqueFicheVisuTableAff() {
  ComPtr<IFabriqueFicheVisuTableAff> &fabrique = FabriqueFicheVisuTableAff();
  // The first factory registered stays; later calls change nothing.
  if (fabrique) return;
  fabrique = CreerInterface<IFabriqueFicheVisuTableAff, TFabriqueFicheVisuTableAff>();
}
