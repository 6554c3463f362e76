// The named-image cache: its keys, one decoding per cache key, the first treatment registered
// under a key, the HTML tags exactly as the HTML subset reads them, the replacement texts, and the
// purge of the images that have a colour-blind variant.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/images/ImplGestionCacheImages.h"
#include "drawing/QvPNGImage.h"
#include "platform/vcl/graphique/Canvas.h"

using namespace Qt::StringLiterals;

namespace {

// Each call builds a new cache, so nothing loaded or registered in one test shows in another. A
// non-zero AModeLangue adds the language to the cache keys, and ADirectes puts the image data into
// the HTML tags.
ComPtr<TGestionCacheImages> CacheImagesTest(int AModeLangue = 0, bool ADirectes = false) {
  return ComPtr<TGestionCacheImages>(Creer<TGestionCacheImages>(AModeLangue, ADirectes));
}

// Counts how often the cache asks it for its source, and paints the picture blue.
class TTraitementCacheTest : public ITraitementImage {
 public:
  explicit TTraitementCacheTest(QString ASource) : source_(std::move(ASource)) {}
  // The whole rectangle is filled, so any pixel of the finished image tells whether the treatment
  // was applied.
  void Appliquer(const TRect &ARect, TCanvas &ACanvas) override {
    ++Applications;
    ACanvas.GetBrush()->SetColor(clBlue);
    ACanvas.FillRect(ARect);
  }
  // The name returned is the resource the cache loads as the base picture, which may differ from
  // the name the image was asked under.
  QString NomRessourceSource() override {
    ++Sources;
    return source_;
  }
  // Public so that the tests can tell a rebuilt image from one served by the cache: a second
  // request must leave both counts at 1.
  int Sources = 0, Applications = 0;

 private:
  QString source_;
};

TEST(GestionCacheImages, LesClesNommentLaClasseLeNomEtEnModeLangueLaLangue) {
  EXPECT_EQ(CacheImagesTest()->CleImage(u"CocheVerte"_s), u"TQvPngImage-#CocheVerte"_s);
  EXPECT_EQ(CacheImagesTest()->CleCache(u"CocheVerte"_s), u"TQvPngImage-#CocheVerte"_s);
  // In language mode the cache key is the image key plus a language suffix; without it, the two
  // keys are the same.
  EXPECT_EQ(CacheImagesTest(1)->CleCache(u"CocheVerte"_s), u"TQvPngImage-#CocheVerte-L1036"_s);
}

TEST(GestionCacheImages, UneImageEstDecodeeUneFoisParCleEtLesCochesSontDessinees) {
  const auto cache = CacheImagesTest();
  TQvPngImage *verte = cache->GetImage(u"CocheVerte"_s);
  ASSERT_NE(verte, nullptr);
  // Comparing pointers, not pixels, is what proves the reuse: a second decoding would give an
  // equal picture in another object.
  EXPECT_EQ(cache->GetImage(u"CocheVerte"_s), verte) << "a second decoding of the same key";
  EXPECT_EQ(verte->GetWidth(), 16);
  // The tick's middle is green, the cross's middle red, and both corners transparent.
  const QImage v = verte->ImageQt().convertToFormat(QImage::Format_ARGB32);
  const QImage r =
      cache->GetImage(u"CocheCroixRouge"_s)->ImageQt().convertToFormat(QImage::Format_ARGB32);
  const QColor pointVert = v.pixelColor(7, 11), pointRouge = r.pixelColor(8, 8);
  // The test asks for a dominant channel, more than twice the other, so the exact shade of the
  // drawing may change.
  EXPECT_GT(pointVert.green(), 2 * pointVert.red());
  EXPECT_EQ(pointVert.alpha(), 255);
  EXPECT_GT(pointRouge.red(), 2 * pointRouge.green());
  EXPECT_EQ(v.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(r.pixelColor(0, 15).alpha(), 0);

  // A missing resource is the loader's red square, cached like any other image.
  TQvPngImage *absente = cache->GetImage(u"ImageAbsenteDuProgramme"_s);
  // The width tells the replacement square, 20 pixels, from the real ticks, which are 16.
  EXPECT_EQ(absente->GetWidth(), 20);
  EXPECT_EQ(absente->GetPixel(5, 5), clRed);
  EXPECT_EQ(cache->GetImage(u"ImageAbsenteDuProgramme"_s), absente);
}

TEST(GestionCacheImages, LePremierTraitementInscritConstruitLImage) {
  const auto cache = CacheImagesTest();
  auto premier = std::make_shared<TTraitementCacheTest>(u"CocheVerte"_s);
  auto second = std::make_shared<TTraitementCacheTest>(u"CocheCroixRouge"_s);
  // Treatments are registered under the full image key from CleImage, not under the bare name
  // later given to GetImage.
  cache->AjouterTraitementImage(cache->CleImage(u"CocheBleue"_s), premier);
  cache->AjouterTraitementImage(cache->CleImage(u"CocheBleue"_s), second);
  // One owner left means the test's own pointer: the cache kept no reference to the refused
  // treatment.
  EXPECT_EQ(second.use_count(), 1) << "the second treatment is released";

  TQvPngImage *image = cache->GetImage(u"CocheBleue"_s);
  // GetImage finds the first treatment under the key of "CocheBleue", asks it once for its source,
  // "CocheVerte", loads that picture and has it painted over once.
  EXPECT_EQ(premier->Sources, 1);
  EXPECT_EQ(premier->Applications, 1);
  EXPECT_EQ(second->Sources, 0);
  EXPECT_EQ(image->Traitement(), premier);
  // The image keeps the name it was asked under, not that of its source.
  EXPECT_EQ(image->NomRessource(), u"CocheBleue"_s);
  EXPECT_EQ(image->GetWidth(), 16) << "built from the treatment's source";
  EXPECT_EQ(image->GetPixel(8, 8), clBlue);
  cache->GetImage(u"CocheBleue"_s);
  EXPECT_EQ(premier->Sources, 1);
}

TEST(GestionCacheImages, LaBaliseNommeLaRessourceSansLaCharger) {
  const auto cache = CacheImagesTest();
  // The second case shows the change of order: TRect gives left, top, right, bottom as 1, 2, 3, 4,
  // while a CSS margin reads top, right, bottom, left, hence "2px 3px 4px 1px".
  struct TCas {
    const char *Nom;
    TRect Marges;
    QString Id, Titre, Attendu;
  } cas[] = {
      {"rien", TRect(0, 0, 0, 0), {}, {}, uR"(<img  resourceid="CocheVerte"/>)"_s},
      {"id, marges et titre", TRect(1, 2, 3, 4), u"a1"_s, u"T"_s,
       uR"(<img id="a1" title="T" style="margin: 2px 3px 4px 1px;"  resourceid="CocheVerte"/>)"_s},
      {"titre échappé",
       TRect(0, 0, 0, 0),
       {},
       u"<a & \"b\">"_s,
       uR"(<img title="&lt;a &amp; &quot;b&quot;&gt;"  resourceid="CocheVerte"/>)"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    QString html;
    // The comparison is exact, down to the two spaces before resourceid. Zero margins and an empty
    // id or title leave their attributes out.
    cache->BaliseImageHtml(u"CocheVerte"_s, c.Marges, html, c.Id, c.Titre);
    EXPECT_EQ(html, c.Attendu);
  }
  // Writing the tag must not load the picture; the name alone is enough.
  EXPECT_FALSE(cache->EstEnCache(u"CocheVerte"_s));

  // With direct tags the image data travels in the tag.
  QString direct;
  // Only the start of the tag is compared, as the rest is the encoded picture. The temporary cache
  // lives until the end of this statement, and the text stays in direct.
  CacheImagesTest(0, true)->BaliseImageHtml(u"CocheVerte"_s, TRect(), direct, u"a1"_s, {});
  EXPECT_TRUE(direct.startsWith(uR"(<img id="a1"  src="data:image/png;base64,)"_s))
      << direct.toStdString();
}

TEST(GestionCacheImages, LesTextesDeRemplacementSuiventLImageEnCache) {
  const auto cache = CacheImagesTest();
  struct TCas {
    QString Nom, Texte;
  } cas[] = {{u"CocheGrise"_s, u"(X)"_s},
             {u"CocheVerte"_s, u"X"_s},
             {u"PaletteDesCouleurs"_s, u"Couleur"_s},
             {u"ImageSansTexte"_s, {}}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom.toStdString());
    // The text is looked up from the image object, not from a name, so the image has to be
    // obtained from this same cache first. An image without a registered text gives an empty
    // string.
    EXPECT_EQ(cache->GetTexteRemplacement(cache->GetImage(c.Nom)), c.Texte);
  }
  // A text registered while the image is already cached replaces the former one: "X" becomes "V"
  // without a reload.
  cache->AjouterTexteRemplacement(u"V"_s, u"CocheVerte"_s);
  EXPECT_EQ(cache->GetTexteRemplacement(cache->GetImage(u"CocheVerte"_s)), u"V"_s);
  TQvPngImage autre;
  EXPECT_EQ(cache->GetTexteRemplacement(&autre), QString()) << "an image the cache does not hold";
}

TEST(GestionCacheImages, PurgerRetireSeulementLesImagesAVarianteDaltonienne) {
  const auto cache = CacheImagesTest();
  cache->GetImage(u"CocheVerte"_s);
  cache->GetImage(u"CocheCroixRouge"_s);
  // This set is shared by the whole program. It is cleared right after the purge, before the
  // checks, so that the later tests do not see the entry.
  ImagesDaltoniennes().insert(u"CocheVerte"_s);
  cache->Purger();
  ImagesDaltoniennes().clear();
  EXPECT_FALSE(cache->EstEnCache(u"CocheVerte"_s));
  EXPECT_TRUE(cache->EstEnCache(u"CocheCroixRouge"_s));
  // The purge drops the image, not the right to it: the next request loads it again, and its
  // replacement text must be found for the new object too.
  TQvPngImage *rechargee = cache->GetImage(u"CocheVerte"_s);
  EXPECT_TRUE(cache->EstEnCache(u"CocheVerte"_s));
  EXPECT_EQ(cache->GetTexteRemplacement(rechargee), u"X"_s);
}

}  // namespace
