#include "launcher/fiches/Fiche_APropos_Qo.h"

#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/vcl/standards/ImageControle.h"
#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Picture.h"

TFicheAProposQo::TFicheAProposQo(TComponent *AOwner) : TFicheAPropos(AOwner) {
  try {
    auto image = std::make_unique<TJPEGImage>();
    image->LoadFromResourceName(QStringLiteral("Qo_AproposHebergement"));
    ImageProduit->GetPicture()->SetGraphic(std::move(image));
  } catch (const Exception &) {
    ImageProduit->SetVisible(false);
  }
}
