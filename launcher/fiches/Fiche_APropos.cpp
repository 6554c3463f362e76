#include "launcher/fiches/Fiche_APropos.h"

#include <algorithm>

#include "controls/boutons/QvLabel.h"
#include "controls/outils/ChainesStd.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/InfosVelmo.h"
#include "drawing/QvJeuxCouleurs.h"
#include "launcher/fiches/Fiche_MentionsLegales.h"
#include "platform/systeme/Processus.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/ImageControle.h"

RESOURCESTRING(Fiche_APropos_RS_Titre, u"A propos");
RESOURCESTRING(Fiche_APropos_RS_Copyright, u"© Velmo. Tous droits réservés.");
RESOURCESTRING(Fiche_APropos_RS_MentionsLegales, u"Mentions légales");
RESOURCESTRING(Fiche_APropos_RS_Contacter, u"Pour toute information, veuillez contacter :");
RESOURCESTRING(Fiche_APropos_RS_Telephone, u"Tél. :");
RESOURCESTRING(Fiche_APropos_RS_Fax, u"Fax :");
RESOURCESTRING(Fiche_APropos_RS_SiteWeb, u"Site web :");
RESOURCESTRING(Fiche_APropos_RS_EMail, u"E-mail :");

namespace {
ComPtr<IInformationApplication> InformationAPropos() {
  ComPtr<IInformationApplication> information;
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
  return information;
}

// The contact block: its left and right margins, the gap between the names and the values, the
// mail's own margins; the product line's margins and those of the main panel around it.
constexpr int MargeBloc = 10;
constexpr int EcartColonnes = 6;
constexpr int MargeAdresseEMail = 4;
constexpr int MargeNomProduit = 10;
constexpr int MargePanelPrincipal = 10;

int LargeurTexte(TQvLabel *ALabel, int APpi) {
  return static_cast<int>(MesurerTexte(ALabel->GetFont(), ALabel->GetCaption(), APpi).cx);
}

int Echelle(int AValeur, int APpi) {
  return MulDiv(AValeur, APpi, USER_DEFAULT_SCREEN_DPI);
}

// The names' column as wide as its widest name, the values' as its widest value (the mail with
// its margins), measured as they are drawn at the form's DPI; answers the block's width with its
// margins. Each line keeps its top and height.
int DisposerColonnes(TFicheAPropos &AFiche) {
  const int ppi = AFiche.GetCurrentPPI();
  TQvLabel *const noms[] = {AFiche.LabelTelephone, AFiche.LabelFax, AFiche.LabelSiteWeb,
                            AFiche.LabelEMail};
  TQvLabel *const valeurs[] = {AFiche.LabelNumeroTelephone, AFiche.LabelNumeroFax, AFiche.LabelWeb,
                               AFiche.LabelAdresseEMail};
  int largeurNoms = 0, largeurValeurs = 0;
  for (TQvLabel *n : noms) largeurNoms = std::max(largeurNoms, LargeurTexte(n, ppi));
  for (TQvLabel *v : valeurs) {
    int largeur = LargeurTexte(v, ppi);
    if (v == AFiche.LabelAdresseEMail)
      largeur += v->GetMargins().GetLeft() + v->GetMargins().GetRight();
    largeurValeurs = std::max(largeurValeurs, largeur);
  }
  const int marge = Echelle(MargeBloc, ppi);
  const int gauche = marge + largeurNoms + Echelle(EcartColonnes, ppi);
  for (int i = 0; i < 4; ++i) {
    noms[i]->SetBounds(marge, noms[i]->GetTop(), largeurNoms, noms[i]->GetHeight());
    valeurs[i]->SetBounds(gauche, valeurs[i]->GetTop(), largeurValeurs, valeurs[i]->GetHeight());
  }
  return gauche + largeurValeurs + marge;
}

TQvLabel *LigneAPropos(TComponent *AOwner, TWinControl *AParent, const QString &ATexte, int ATop) {
  auto *l = new TQvLabel(AOwner);
  l->SetParent(AParent);
  // Each line keeps the width it is given: the names are right-aligned in their column and the
  // product line centred in the form.
  l->SetAutoSize(false);
  l->SetCaption(ATexte);
  l->SetBounds(10, ATop, 400, 20);
  return l;
}

// A malformed contact file leaves the block empty rather than the box unopenable.
TypeInfosVelmo InfosContact(const ComPtr<IInformationApplication> &AInformation) {
  TypeInfosVelmo infos;
  try {
    ObtenirInfosVelmo(AInformation, infos);
  } catch (const Exception &) {
    infos = TypeInfosVelmo();
  }
  return infos;
}

// Only web and mail addresses go to the desktop: a contact value is never run as a file.
void OuvrirLienContact(const QString &ACible) {
  const QString c = ACible.trimmed();
  if (!(c.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
        c.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
        c.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)))
    return;
  TShellExecuteInfo info;
  info.lpVerb = QStringLiteral("open");
  info.lpFile = c;
  (void)ShellExecuteEx(info);
}
}  // namespace

TFicheAPropos::TFicheAPropos(TComponent *AOwner) : TQvSkinForm(AOwner) {
  SetCaption(Fiche_APropos_RS_Titre);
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
  btnFermer->SetCaption(ChainesStd_RS_Fermer);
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
  LabelCopyright = LigneAPropos(this, PanelPrincipal, Fiche_APropos_RS_Copyright, 33);
  LabelMentionsLegales = LigneAPropos(this, PanelPrincipal, Fiche_APropos_RS_MentionsLegales, 58);
  LabelMentionsLegales->GetFont()->SetColor(clBlue);
  LabelMentionsLegales->GetFont()->SetStyle({fsUnderline});
  LabelMentionsLegales->SetCursor(crHandPoint);
  LabelMentionsLegales->OnClick = [this](TComponent *) { LabelMentionsLegalesClick(); };

  const TypeInfosVelmo infos = InfosContact(information);
  PanelInformations = new TPanel(this);
  PanelInformations->SetParent(PanelPrincipal);
  PanelInformations->SetBounds(0, 84, 420, 150);
  LabelCommentaires = LigneAPropos(this, PanelInformations, Fiche_APropos_RS_Contacter, 0);
  LabelSociete = LigneAPropos(this, PanelInformations, infos.Nom, 20);
  LabelSociete->GetFont()->SetStyle({fsBold});
  LabelVille = LigneAPropos(this, PanelInformations, infos.Adresse2, 40);
  const QString noms[] = {Fiche_APropos_RS_Telephone, Fiche_APropos_RS_Fax,
                          Fiche_APropos_RS_SiteWeb, Fiche_APropos_RS_EMail};
  const TypeProduitVelmo produit = information ? information->GetTypeProduit() : PQV_NONASSIGNE;
  const QString valeurs[] = {
      infos.Telephone, infos.Fax, infos.SiteWEB,
      produit < NombreProduitsVelmo ? infos.AdresseMailSAV[produit] : QString()};
  TQvLabel **lignesNoms[] = {&LabelTelephone, &LabelFax, &LabelSiteWeb, &LabelEMail};
  TQvLabel **lignesValeurs[] = {&LabelNumeroTelephone, &LabelNumeroFax, &LabelWeb,
                                &LabelAdresseEMail};
  for (int i = 0; i < 4; ++i) {
    *lignesNoms[i] = LigneAPropos(this, PanelInformations, noms[i], 62 + 20 * i);
    (*lignesNoms[i])->SetAlignment(taRightJustify);
    *lignesValeurs[i] = LigneAPropos(this, PanelInformations, valeurs[i], 62 + 20 * i);
  }
  LabelNumeroTelephone->GetFont()->SetStyle({fsBold});
  LabelNumeroFax->GetFont()->SetStyle({fsBold});
  for (TQvLabel *lien : {LabelWeb, LabelAdresseEMail}) {
    lien->GetFont()->SetColor(clBlue);
    lien->GetFont()->SetStyle({fsUnderline});
    lien->SetCursor(crHandPoint);
  }
  LabelWeb->OnClick = [this](TComponent *) { LabelWebClick(); };
  LabelAdresseEMail->OnClick = [this](TComponent *) { LabelAdresseEMailClick(); };
  LabelAdresseEMail->GetMargins().SetBounds(MargeAdresseEMail, 0, MargeAdresseEMail, 0);

  FLargeur = std::max(DisposerColonnes(*this), LargeurTexte(LabelNomProduit, GetCurrentPPI()) +
                                                   2 * (MargeNomProduit + MargePanelPrincipal));
  AppliquerLargeur();
  SetClientHeight(120 + 84 + 150 + PanelBoutons->GetHeight());
}

void TFicheAPropos::AppliquerLargeur() {
  // The width was measured at 96 DPI; the form may be at its monitor's by now, where the texts
  // are measured again (a text does not grow exactly with the DPI).
  const int ppi = GetCurrentPPI();
  const int marges = Echelle(MargeNomProduit + MargePanelPrincipal, ppi);
  const int largeur = std::max({Echelle(FLargeur, ppi), DisposerColonnes(*this),
                                LargeurTexte(LabelNomProduit, ppi) + 2 * marges});
  SetClientWidth(largeur);
  PanelInformations->SetWidth(largeur);
  LabelNomProduit->SetBounds(marges, LabelNomProduit->GetTop(), largeur - 2 * marges,
                             LabelNomProduit->GetHeight());
  // The single lines span the block, inside the form whatever its width.
  const int marge = Echelle(MargeBloc, ppi);
  for (TQvLabel *ligne : {LabelCopyright, LabelCommentaires, LabelSociete, LabelVille})
    ligne->SetWidth(largeur - 2 * marge);
  // The link reacts on its text only.
  LabelMentionsLegales->SetWidth(LargeurTexte(LabelMentionsLegales, ppi));
  btnFermer->SetLeft(largeur - btnFermer->GetWidth() - Echelle(10, ppi));
}

void TFicheAPropos::DoShow() {
  AppliquerLargeur();
  TQvSkinForm::DoShow();
}

void TFicheAPropos::LabelWebClick() {
  OuvrirLienContact(LabelWeb->GetCaption());
}

void TFicheAPropos::LabelAdresseEMailClick() {
  if (!LabelAdresseEMail->GetCaption().isEmpty())
    OuvrirLienContact(QStringLiteral("mailto:") + LabelAdresseEMail->GetCaption());
}

void TFicheAPropos::LabelMentionsLegalesClick() {
  const ComPtr<IInformationApplication> information = InformationAPropos();
  // The product as the user knows it (the application's own name): neither its internal code
  // nor a version index, which reads as part of the name in the notices' sentence.
  AfficherMentionsLegales(0, information ? information->GetNomApplication() : QString());
}
