#include "launcher/fiches/Fiche_APropos.h"

#include <algorithm>

#include "controls/boutons/QvLabel.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "drawing/QvJeuxCouleurs.h"
#include "launcher/fiches/Fiche_MentionsLegales.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/standards/ImageControle.h"
#include "platform/vcl/controles/StdCtrls.h"

namespace {
ComPtr<IInformationApplication> InformationAPropos() {
  ComPtr<IInformationApplication> information;
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
  return information;
}

TQvLabel *LigneAPropos(TComponent *AOwner, TWinControl *AParent, const QString &ATexte, int ATop) {
  auto *l = new TQvLabel(AOwner);
  l->SetParent(AParent);
  l->SetCaption(ATexte);
  l->SetBounds(10, ATop, 400, 20);
  return l;
}
}  // namespace

TFicheAPropos::TFicheAPropos(TComponent *AOwner) : TQvSkinForm(AOwner) {
  SetCaption(QStringLiteral("A propos"));
  SetPosition(poScreenCenter);
  SetBorderIcons({biSystemMenu});
  SetClientWidth(420);
  ImageProduit = new TImage(this);
  ImageProduit->SetParent(this);
  ImageProduit->SetAlign(alTop);
  ImageProduit->SetHeight(120);
  ImageProduit->SetCenter(true);
  PanelBoutons = new TPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(41);
  btnFermer = new TButton(this);
  btnFermer->SetParent(PanelBoutons);
  btnFermer->SetCaption(QStringLiteral("Fermer"));
  btnFermer->SetModalResult(mrOk);
  btnFermer->SetCancel(true);
  btnFermer->SetBounds(420 - 85, 9, 75, 23);
  PanelPrincipal = new TPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);

  const ComPtr<IInformationApplication> information = InformationAPropos();
  LabelNomProduit = LigneAPropos(this, PanelPrincipal,
                                 information ? information->GetNomVersionne(4, 22) : QString(), 8);
  LabelNomProduit->GetFont()->SetStyle({fsBold});
  LabelNomProduit->SetAlignment(taCenter);
  LabelCopyright =
      LigneAPropos(this, PanelPrincipal, QString::fromUtf8("© Velmo. Tous droits réservés."), 33);
  LabelMentionsLegales =
      LigneAPropos(this, PanelPrincipal, QString::fromUtf8("Mentions légales"), 58);
  LabelMentionsLegales->GetFont()->SetColor(clBlue);
  LabelMentionsLegales->GetFont()->SetStyle({fsUnderline});
  LabelMentionsLegales->SetCursor(crHandPoint);
  LabelMentionsLegales->OnClick = [this](TComponent *) { LabelMentionsLegalesClick(); };
  // Wide enough for the product line.
  const TSize nom = MesurerTexte(LabelNomProduit->GetFont(), LabelNomProduit->GetCaption(), 96);
  SetClientWidth(std::max(420, static_cast<int>(nom.cx) + 40));
  SetClientHeight(120 + 90 + PanelBoutons->GetHeight());
}

void TFicheAPropos::LabelMentionsLegalesClick() {
  const ComPtr<IInformationApplication> information = InformationAPropos();
  AfficherMentionsLegales(0, information ? information->GetNomVersionne(1, 0) : QString());
}
