// The named-image cache that the windowed applications register under IGestionCacheImages: the
// program's PNG resources loaded once per cache key and kept, or built by the image treatment
// registered under their key; the HTML tags by which the HTML subset names a cached image; and the
// replacement texts of the check marks (IFournisseurTexteRemplacementImage). Main thread only.
//
//   image key   "TQvPngImage-#<name>"
//   cache key   the image key, or in language mode 1 "<image key>-L<language id>"
#pragma once
#include <map>
#include <memory>
#include <unordered_map>

#include <QString>

#include "controls/images/I_FournisseurTexteRemplacementImage.h"
#include "core/objets/ObjetInterfacable.h"
#include "drawing/QvDrawControls.h"
#include "platform/base/ResourceString.h"

// The current language's identifier as the cache keys of language mode 1 hold it ("1036").
DECLARE_RESOURCESTRING(ImplGestionCacheImages_RS_IdLangue);
// The replacement text of the colour palette's image: "Couleur".
DECLARE_RESOURCESTRING(ImplGestionCacheImages_RS_Couleur);

class TGestionCacheImages : public TObjetInterfacable,
                            public IGestionCacheImages,
                            public IFournisseurTexteRemplacementImage {
  INTERFACES_OBJET(TGestionCacheImages, TObjetInterfacable, IGestionCacheImages,
                   IFournisseurTexteRemplacementImage);

 public:
  // AModeLangue 1 puts the language in the cache keys; ABalisesDirectes makes the HTML tags embed
  // the image data instead of naming the resource. The program passes 0 and false. Frees itself
  // on its last release.
  TGestionCacheImages(int AModeLangue, bool ABalisesDirectes);
  ~TGestionCacheImages() override;

  TQvPngImage *GetImage(const QString &AName) override;
  void BaliseImageHtml(const QString &AName, const TRect &AMarges, QString &AHtml,
                       const QString &AId, const QString &ATitre) override;
  void AjouterTraitementImage(const QString &ACle,
                              std::shared_ptr<ITraitementImage> ATraitement) override;
  QString CleImage(const QString &AName) override;
  // Asks by resource name, which is what the list of colour-blind variants holds.
  void Purger() override;

  QString GetTexteRemplacement(const TQvPngImage *AImage) override;
  void AjouterTexteRemplacement(const QString &ATexte, const QString &AName) override;

  // The cache key of a resource name.
  QString CleCache(const QString &AName);
  // Whether the cache holds that name's image now.
  bool EstEnCache(const QString &AName);

 private:
  struct TEntree {
    std::unique_ptr<TQvPngImage> Image;
    QString Nom;  // the resource name asked, which Purger checks
  };

  int FModeLangue;
  bool FBalisesDirectes;
  std::map<QString, TEntree> FImages;
  std::map<QString, std::shared_ptr<ITraitementImage>> FTraitements;
  std::map<QString, QString> FTextesRemplacement;
  std::unordered_map<const TQvPngImage *, QString> FGraphiques;
};
