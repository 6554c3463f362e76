#include "launcher/fiches/Fiche_APropos_Qo.h"

#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/vcl/ImageControle.h"
#include "platform/vcl/Images.h"
#include "platform/vcl/Picture.h"

TFicheAProposQo::TFicheAProposQo(TComponent *AOwner) : TFicheAPropos(AOwner) {
  try {
    auto image = std::make_unique<TJPEGImage>();
    image->LoadFromResourceName(QStringLiteral("Qo_AproposHebergement"));
    ImageProduit->GetPicture()->SetGraphic(std::move(image));
  } catch (const Exception &) {
    ImageProduit->SetVisible(false);
  }
}
