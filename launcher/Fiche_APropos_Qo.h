// The launcher's about box: the product picture, the product and legal lines, and a link to the
// legal notices of what this build ships (each component with its licence).
#pragma once
#include <QString>
#include <vector>

#include "controls/QvSkinForm.h"

class TImage;
class TQvLabel;

struct TMentionLegale {
  QString Nom;
  QString Licence;
  QString Lien;
};
// The components this build ships, with their licences.
const std::vector<TMentionLegale> &MentionsLegales();

class TFicheAProposQo : public TQvSkinForm {
 public:
  explicit TFicheAProposQo(TComponent *AOwner);

  TImage *ImageProduit = nullptr;
  TQvLabel *LabelNomProduit = nullptr;
  TQvLabel *LabelCopyright = nullptr;
  TQvLabel *LabelMentionsLegales = nullptr;
  // The notices as shown by the link, one line per component.
  static QString TexteMentionsLegales();
};
