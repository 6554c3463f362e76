// The common about box: the picture band, the product line (name and version) in bold, the legal
// line, and a link that opens the legal notices of what this build ships and links
// (Fiche_MentionsLegales.h), and the maker's contact block for the application's distribution
// country (core/systeme/InfosVelmo.h) with its web and mail links opened by the desktop.
// Its width follows the contact block's columns. Centred on the screen, not maximisable. Main
// thread only.
#pragma once
#include "controls/fiches/QvSkinForm.h"

class TButton;
class TImage;
class TPanel;
class TQvLabel;

class TFicheAPropos : public TQvSkinForm {
 public:
  explicit TFicheAPropos(TComponent *AOwner);

  // Opens the legal notices, every row, under the product's name.
  void LabelMentionsLegalesClick();
  // Open the web site, and a mail to the support address, through the desktop's handler.
  void LabelWebClick();
  void LabelAdresseEMailClick();

  TImage *ImageProduit = nullptr;
  TPanel *PanelPrincipal = nullptr;
  TQvLabel *LabelNomProduit = nullptr;
  TQvLabel *LabelCopyright = nullptr;
  TQvLabel *LabelMentionsLegales = nullptr;
  TPanel *PanelInformations = nullptr;
  TQvLabel *LabelCommentaires = nullptr;
  TQvLabel *LabelSociete = nullptr;
  TQvLabel *LabelVille = nullptr;
  TQvLabel *LabelTelephone = nullptr;
  TQvLabel *LabelFax = nullptr;
  TQvLabel *LabelSiteWeb = nullptr;
  TQvLabel *LabelEMail = nullptr;
  TQvLabel *LabelNumeroTelephone = nullptr;
  TQvLabel *LabelNumeroFax = nullptr;
  TQvLabel *LabelWeb = nullptr;
  TQvLabel *LabelAdresseEMail = nullptr;
  TPanel *PanelBoutons = nullptr;
  TButton *btnFermer = nullptr;

  // The client width the form takes when it shows, at 96 DPI.
  int GetLargeur() const { return FLargeur; }

 protected:
  // The client width becomes FLargeur at the form's DPI.
  void DoShow() override;
  // Sizes the form and what spans it to FLargeur at the form's DPI.
  void AppliquerLargeur();

  // The contact block's two columns with their margins, at least the product line with its
  // margins and the main panel's, at 96 DPI.
  int FLargeur = 0;
};
