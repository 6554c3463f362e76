// The HTML subset's parser, layout and painting: any text becomes a tree, never an exception
// nor a crash. Properties: those of the parser (fuzz/ProprietesArbreHtml.h); every document
// measures and paints without an exception, its measure a rectangle; hit tests and a search leave
// a tree that the flat list still holds.
#include "fuzz/html/ProprietesArbreHtml.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserHtml();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  THtmlDocument d;
  fuzz::VerifierAnalyseHtml(d, texte, taille);

  // Measured at a width the input chooses, then painted into a small image.
  static TBitmap image(48, 48);
  const int largeur = 20 + static_cast<int>(taille % 300);
  try {
    TypeDrawErrors erreurs;
    const TRect r = d.Draw(*image.GetCanvas(), Rect(0, 0, largeur, 65535), {doCalcSize}, erreurs);
    fuzz::Verifier(r.Bottom >= r.Top && r.Right >= r.Left, "la mesure est un rectangle", texte);
    d.Draw(*image.GetCanvas(), Rect(0, 0, 48, 48), {}, erreurs);
    // Hit tests anywhere on the page, then a search for a word of the input, which splits text
    // nodes: the flat list must stay the tree, and the result must still draw.
    for (int k = 0; k < 4; ++k) {
      const int x = taille > size_t(k) ? donnees[k] % 56 - 4 : k * 12;
      THtmlContent *n = nullptr;
      d.HitTest(x, (x * 7) % 56 - 4, n);
      if (n) THtmlDocument::GetAHrefParent(n);
    }
    const QString mot = texte.mid(qsizetype(taille % 7), 3).trimmed();
    const auto trouves = d.SearchWords(
        {mot}, taille % 3 ? TypeSearchSensitives{} : TypeSearchSensitives{ssCaseSensitive});
    fuzz::Verifier(d.WordsSelected() == !trouves.empty(), "la recherche dit ce qu'elle trouve");
    fuzz::Verifier(fuzz::NoeudsDeLArbre(d, false) == fuzz::ListePlateTriee(d),
                   "après la recherche, la liste plate est l'arbre");
    d.Draw(*image.GetCanvas(), Rect(0, 0, 48, 48), {}, erreurs);
  } catch (const std::exception &e) {
    fuzz::Violation("le dessin ne lève rien", QString::fromUtf8(e.what()));
  }
  return 0;
}
