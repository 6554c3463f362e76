// The HTML subset's parser: any text becomes a tree, never an exception nor a crash.
// Properties: the flat list holds exactly the nodes of the tree; each child names its parent;
// no node lies deeper than the nesting bound; after the table repair a table holds only rows
// and captions and a row only cells; inheritance runs on every node; the entity decoder gives
// an escaped text back whole; the one-pass removal of "<!" sections equals the repeated one; colour
// reading of any text ends in an answer; every document measures and paints without an exception,
// its measure a rectangle; hit tests and a search leave a tree that the flat list still holds.
#include <algorithm>

#include <QGuiApplication>

#include "fuzz/EnvironnementFuzz.h"
#include "html/EntiteHtml.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

namespace {
// The removal as its rule states it: the first section again and again (quadratic, so only on
// short inputs).
QString EnleverSectionsUneAUne(QString s) {
  for (qsizetype p = s.indexOf(u"<!"); p >= 0; p = s.indexOf(u"<!")) {
    const qsizetype fin = s.indexOf(u'>', p);
    if (fin < 0) break;
    s.remove(p, fin - p + 1);
  }
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  // Measuring and painting need the fonts of a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nom[] = "fuzz_html";
  static char *argv[] = {nom, nullptr};
  static QGuiApplication application(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  THtmlDocument d;
  d.SetHTMLString(texte);
  d.SetCanvasRatio(taille % 2 ? 1.5 : 1.0);
  try {
    d.PrepareDocument();
  } catch (const std::exception &e) {
    fuzz::Violation("le parseur ne lève rien", QString::fromUtf8(e.what()));
  }
  std::vector<const THtmlContent *> arbre;
  std::vector<const THtmlContent *> pile{&d};
  while (!pile.empty()) {
    const THtmlContent *n = pile.back();
    pile.pop_back();
    if (n != &d) arbre.push_back(n);
    fuzz::Verifier(n->Profondeur() <= ProfondeurMaxHtml, "la profondeur reste bornée");
    for (const auto &e : n->ChildNodes()) {
      fuzz::Verifier(e->GetParent() == n, "un enfant nomme son parent");
      const bool dansTable = THtmlDocument::TestBlockType(n, {hbTable}) &&
                             !THtmlDocument::TestBlockType(e.get(), {hbTr, hbCaption});
      const bool dansLigne = THtmlDocument::TestBlockType(n, {hbTr}) &&
                             !THtmlDocument::TestBlockType(e.get(), {hbTd, hbTh});
      fuzz::Verifier(!dansTable && !dansLigne, "la réparation des tables est complète",
                     e->TypeToString() + QStringLiteral(" dans ") + n->TypeToString());
      pile.push_back(e.get());
    }
  }
  std::vector<const THtmlContent *> plate(d.FlatChildNodes().begin(), d.FlatChildNodes().end());
  std::sort(arbre.begin(), arbre.end());
  std::sort(plate.begin(), plate.end());
  fuzz::Verifier(arbre == plate, "la liste plate est l'arbre");
  for (THtmlContent *n : d.FlatChildNodes()) n->InheritStyles();

  const QString decode = DecoderEntitesHtml(EncoderTexteHtml(texte), GetEntitesHtml());
  fuzz::Verifier(decode == texte, "un texte échappé se décode en lui-même", texte);
  if (texte.size() <= 2048)
    fuzz::Verifier(EnleverSectionsDeclaration(texte) == EnleverSectionsUneAUne(texte),
                   "les sections \"<!\" partent comme par retraits répétés", texte);
  TColor c = clNone;
  LireCouleurHtml(texte.left(64), clNone, c);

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
    std::vector<const THtmlContent *> apres;
    std::vector<const THtmlContent *> pileApres{&d};
    while (!pileApres.empty()) {
      const THtmlContent *n = pileApres.back();
      pileApres.pop_back();
      if (n != &d) apres.push_back(n);
      for (const auto &e : n->ChildNodes()) pileApres.push_back(e.get());
    }
    std::vector<const THtmlContent *> plateApres(d.FlatChildNodes().begin(),
                                                 d.FlatChildNodes().end());
    std::sort(apres.begin(), apres.end());
    std::sort(plateApres.begin(), plateApres.end());
    fuzz::Verifier(apres == plateApres, "après la recherche, la liste plate est l'arbre");
    d.Draw(*image.GetCanvas(), Rect(0, 0, 48, 48), {}, erreurs);
  } catch (const std::exception &e) {
    fuzz::Violation("le dessin ne lève rien", QString::fromUtf8(e.what()));
  }
  return 0;
}
