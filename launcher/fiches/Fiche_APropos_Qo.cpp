/*
 * Puts the product picture on the box the base constructor has already laid out, then lays it out
 * again for the new width; a failed load leaves the common box usable.
 */
#include "launcher/fiches/Fiche_APropos_Qo.h"

#include <algorithm>
#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Picture.h"
#include "platform/vcl/standards/ImageControle.h"

TFicheAProposQo::TFicheAProposQo(TComponent *AOwner) : TFicheAPropos(AOwner) {
  try {
    auto image = std::make_unique<TJPEGImage>();
    image->LoadFromResourceName(QStringLiteral("Qo_AproposHebergement"));
    // Read before the move, which empties image.
    const int largeurImage = image->GetWidth();
    ImageProduit->GetPicture()->SetGraphic(std::move(image));
    // The picture is shown whole.
    FLargeur = std::max(FLargeur, largeurImage);
    AppliquerLargeur();
  } catch (const Exception &) {
    ImageProduit->SetVisible(false);
  }
}
