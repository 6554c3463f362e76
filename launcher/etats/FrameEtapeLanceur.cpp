#include "launcher/etats/FrameEtapeLanceur.h"

#include <algorithm>

#include "controls/boutons/QvLabel.h"
#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/outils/QvUtilitairesAffichage.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "core/application/I_MessageSimple.h"
#include "launcher/soap/GestionException.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"

HRESULT TFrameEtapeLanceur::QueryInterface(const TGUID &iid, void **obj) {
  if (QueryInterfaceTable<TFrameEtapeLanceur, IFormulaireARenseigner>(this, iid, obj) == S_OK)
    return S_OK;
  return TSkinnableDelegue::QueryInterface(iid, obj);
}

TQvLabel *TFrameEtapeLanceur::NouveauLibelleColonne(TQvSkinPanel *APanel, const QString &ACaption) {
  auto *l = new TQvLabel(APanel->GetOwner());
  l->SetParent(APanel);
  l->SetAlignment(taRightJustify);
  l->SetAlignWithMargins(true);
  l->GetMargins().SetTop(6);
  l->GetMargins().SetBottom(6);
  l->SetTop(APanel->GetControlCount() * 30);
  l->SetAlign(alTop);
  l->SetCaption(ACaption);
  return l;
}

int TFrameEtapeLanceur::LargeurLibelles(std::initializer_list<TQvLabel *> ALibelles) {
  int largeur = 0;
  for (TQvLabel *l : ALibelles)
    largeur = std::max(largeur,
                       TQvRetaillageObjet::LargeurTexteSelonPolice(*l->GetFont(), l->GetCaption()) +
                           l->GetMargins().GetLeft() + l->GetMargins().GetRight());
  return largeur;
}

namespace {
template <class T>
void AlignerDansLOrdre(std::initializer_list<T *> AControles) {
  // Each one put below the previous before the alignment, so that the order holds also for
  // controls hidden and shown again.
  int haut = 0;
  for (TControl *l : AControles) {
    l->SetAlign(alNone);
    l->SetTop(haut);
    l->SetAlign(alTop);
    haut = l->GetTop() + l->GetHeight() + l->GetMargins().GetBottom() + 1;
  }
}
}  // namespace

void TFrameEtapeLanceur::AlignerEnHaut(std::initializer_list<TControl *> AControles) {
  AlignerDansLOrdre(AControles);
}

void TFrameEtapeLanceur::AjusterColonneLibelles(TQvSkinPanel *APanel,
                                                std::initializer_list<TQvLabel *> ALibelles,
                                                std::initializer_list<TControl *> AChamps) {
  APanel->SetWidth(LargeurLibelles(ALibelles));
  // A label row as high as its field's row, the label centred on the field: fixed margins drift
  // the second label above its field by the difference of the heights.
  auto champ = AChamps.begin();
  for (TQvLabel *l : ALibelles) {
    if (champ == AChamps.end()) break;
    TControl *c = *champ++;
    int haut = 0, bas = 0;
    if (c->GetAlignWithMargins()) {
      haut = c->GetMargins().GetTop();
      bas = c->GetMargins().GetBottom();
    }
    const int ecart = c->GetHeight() - l->GetHeight();
    l->GetMargins().SetTop(std::max(0, haut + ecart / 2));
    l->GetMargins().SetBottom(std::max(0, bas + ecart - ecart / 2));
  }
  AlignerDansLOrdre(ALibelles);
}

void TFrameEtapeLanceur::DonnerFocus(TWinControl *AControle) {
  if (AControle && AControle->CanFocus()) AControle->SetFocus();
}

bool TFrameEtapeLanceur::ApplicationEnArret() {
  return Application && Application->GetTerminated();
}

void TFrameEtapeLanceur::AfficherErreurConnexion(const std::exception &AException) {
  if (dynamic_cast<const EAbort *>(&AException) || ApplicationEnArret()) return;
  // The text is an HTML fragment (bold title, indented block): the box renders it.
  MessageSimpleErreur(MessageErreurConnexion(AException), QString(), IndicateurMessageHtml);
}
