/*
 * Hands out images by resource name from a map that owns them, loading or building each one when
 * its key is first asked for. GetImage tries the cache, then a registered treatment, then the
 * plain resource. An image whose name has a replacement text also has its address noted in
 * FGraphiques, from which GetTexteRemplacement goes to the image key and on to the text. Callers
 * receive bare pointers, which are valid only while the entry stays in FImages.
 */
#include "controls/images/ImplGestionCacheImages.h"

#include "drawing/QvPNGImage.h"
#include "drawing/TracePngEcran.h"
#include "html/QvHTMLUtils.h"
#include "platform/base/Format.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(ImplGestionCacheImages_RS_IdLangue, u"1036");
RESOURCESTRING(ImplGestionCacheImages_RS_Couleur, u"Couleur");

namespace {
// The format of a PNG among the data-URI prefixes of the HTML subset.
constexpr int FormatPngHtml = 0;
}  // namespace

TGestionCacheImages::TGestionCacheImages(int AModeLangue, bool ABalisesDirectes)
    : TObjetInterfacable(true), FModeLangue(AModeLangue), FBalisesDirectes(ABalisesDirectes) {
  for (const auto &[nom, texte] : {std::pair{u"CocheVerte"_s, u"X"_s},
                                   {u"CocheGrise"_s, u"(X)"_s},
                                   {u"CocheCroixRouge"_s, u"X"_s},
                                   {u"CocheCroixGrise"_s, u"(X)"_s},
                                   {u"cocheskinee"_s, u"X"_s},
                                   {u"CocheAbsencePersonnalisee"_s, u"(X)"_s}})
    AjouterTexteRemplacement(texte, nom);
  AjouterTexteRemplacement(LoadResString(ImplGestionCacheImages_RS_Couleur),
                           u"PaletteDesCouleurs"_s);
}

TGestionCacheImages::~TGestionCacheImages() = default;

QString TGestionCacheImages::CleImage(const QString &AName) {
  return Format(u"%s-#%s"_s, u"TQvPngImage"_s, AName);
}

QString TGestionCacheImages::CleCache(const QString &AName) {
  const QString cle = CleImage(AName);
  // With language id 1036, the name "Logo" gives "TQvPngImage-#Logo-L1036" in mode 1 and
  // "TQvPngImage-#Logo" in the others.
  if (FModeLangue != 1) return cle;
  return Format(u"%s-L%s"_s, cle, LoadResString(ImplGestionCacheImages_RS_IdLangue));
}

bool TGestionCacheImages::EstEnCache(const QString &AName) {
  return FImages.count(CleCache(AName)) != 0;
}

TQvPngImage *TGestionCacheImages::GetImage(const QString &AName) {
  const QString cleImage = CleImage(AName);
  const QString cle = CleCache(AName);
  if (const auto it = FImages.find(cle); it != FImages.end()) {
    TDebuggerListeImage::TraceImgRessource(AName);
    return it->second.Image.get();
  }
  auto traitement = FTraitements.find(cleImage);
  // A treatment registered under the key without language wins; the key with language is only a
  // second try in mode 1, as in other modes both keys are equal.
  if (traitement == FTraitements.end() && FModeLangue == 1) traitement = FTraitements.find(cle);
  std::unique_ptr<TQvPngImage> image;
  if (traitement != FTraitements.end()) {
    // Loads the treatment's source resource, not AName; the treated result is what gets cached
    // under the name asked.
    image.reset(ChargerPngRessource(traitement->second->NomRessourceSource()));
    image->SetTraitement(traitement->second);
    image->SetNomRessource(AName);
    image->ExecuterTraitement();
  } else {
    image.reset(ChargerPngRessource(AName));
  }
  TQvPngImage *resultat = image.get();
  // The entry is created only once the image is ready, so an exception during loading leaves no
  // empty entry that a later call would take for a cached image.
  TEntree &entree = FImages[cle];
  // The replaced image leaves the reverse map with it: a later image at the same address must not
  // inherit its text.
  if (entree.Image) FGraphiques.erase(entree.Image.get());
  entree.Image = std::move(image);
  entree.Nom = AName;
  // The link is made only here, so a name's first text must be registered before its image is
  // loaded. Replacing that text later takes effect at once, since the link holds the key and not
  // the text.
  if (FTextesRemplacement.count(cleImage) != 0) FGraphiques[resultat] = cleImage;
  return resultat;
}

void TGestionCacheImages::BaliseImageHtml(const QString &AName, const TRect &AMarges,
                                          QString &AHtml, const QString &AId,
                                          const QString &ATitre) {
  if (FBalisesDirectes) {
    AHtml = PngVersBaliseImgHtml(GetImage(AName), FormatPngHtml, AMarges, AId, ATitre);
    return;
  }
  const QString id = AId.isEmpty() ? QString() : Format(u"id=\"%s\" "_s, AId);
  const QString titre = ATitre.isEmpty()
                            ? QString()
                            : Format(u"title=\"%s\" "_s, EncoderTexteHtmlSansCrochets(ATitre));
  // CSS wants top, right, bottom, left, which is not the order of TRect's fields; an all-zero
  // rectangle writes no style at all.
  const QString style = AMarges == TRect()
                            ? QString()
                            : Format(u"style=\"%s: %dpx %dpx %dpx %dpx;\" "_s, u"margin"_s,
                                     AMarges.Top, AMarges.Right, AMarges.Bottom, AMarges.Left);
  AHtml = Format(u"<img %s%s%s %s=\"%s\"/>"_s, id, titre, style, u"resourceid"_s, AName);
}

void TGestionCacheImages::AjouterTraitementImage(const QString &ACle,
                                                 std::shared_ptr<ITraitementImage> ATraitement) {
  if (!ATraitement) return;
  // emplace keeps the first treatment registered under a key; a later one for the same key is
  // ignored.
  FTraitements.emplace(ACle, std::move(ATraitement));
}

void TGestionCacheImages::Purger() {
  for (auto it = FImages.begin(); it != FImages.end();) {
    if (EstImageDaltonienne(it->second.Nom)) {
      // The address has to leave the reverse map before the next line destroys the image it
      // belongs to.
      FGraphiques.erase(it->second.Image.get());
      it = FImages.erase(it);
    } else {
      ++it;
    }
  }
}

QString TGestionCacheImages::GetTexteRemplacement(const TQvPngImage *AImage) {
  // The pointer serves only as a key and is never dereferenced, so an address the cache does not
  // know simply gives an empty text.
  const auto graphique = FGraphiques.find(AImage);
  if (graphique == FGraphiques.end()) return {};
  const auto texte = FTextesRemplacement.find(graphique->second);
  return texte == FTextesRemplacement.end() ? QString() : texte->second;
}

void TGestionCacheImages::AjouterTexteRemplacement(const QString &ATexte, const QString &AName) {
  FTextesRemplacement[CleImage(AName)] = ATexte;
}
