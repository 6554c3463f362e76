// The common about box: the picture band, the product line (name and version) in bold, the legal
// line, and a link that opens the legal notices of what this build ships and links
// (Fiche_MentionsLegales.h). The maker's contact block joins it with the support-contact data.
// Centred on the screen, not maximisable. Main thread only.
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

  TImage *ImageProduit = nullptr;
  TPanel *PanelPrincipal = nullptr;
  TQvLabel *LabelNomProduit = nullptr;
  TQvLabel *LabelCopyright = nullptr;
  TQvLabel *LabelMentionsLegales = nullptr;
  TPanel *PanelBoutons = nullptr;
  TButton *btnFermer = nullptr;
};
