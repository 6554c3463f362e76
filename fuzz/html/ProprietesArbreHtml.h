// What the HTML parser promises of any text, shared by the parser's own target (fast, so it
// reaches many inputs) and the one that also lays out, paints, hit-tests and searches.
#pragma once
#include <algorithm>
#include <vector>

#include <QGuiApplication>

#include "fuzz/EnvironnementFuzz.h"
#include "html/EntiteHtml.h"
#include "html/QvDrawHTML.h"

namespace fuzz {

// Measuring and painting, and the fonts styles inherit, need a GUI application.
inline void InitialiserHtml() {
  Initialiser();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nom[] = "fuzz_html";
  static char *argv[] = {nom, nullptr};
  static QGuiApplication application(argc, argv);
}

// The nodes reached from the document (itself left out), sorted; with AVerifier, each link of
// the walk is checked on the way.
inline std::vector<const THtmlContent *> NoeudsDeLArbre(const THtmlDocument &d, bool AVerifier) {
  std::vector<const THtmlContent *> arbre;
  std::vector<const THtmlContent *> pile{&d};
  while (!pile.empty()) {
    const THtmlContent *n = pile.back();
    pile.pop_back();
    if (n != &d) arbre.push_back(n);
    if (AVerifier) Verifier(n->Profondeur() <= ProfondeurMaxHtml, "la profondeur reste bornée");
    for (const auto &e : n->ChildNodes()) {
      if (AVerifier) {
        Verifier(e->GetParent() == n, "un enfant nomme son parent");
        const bool dansTable = THtmlDocument::TestBlockType(n, {hbTable}) &&
                               !THtmlDocument::TestBlockType(e.get(), {hbTr, hbCaption});
        const bool dansLigne = THtmlDocument::TestBlockType(n, {hbTr}) &&
                               !THtmlDocument::TestBlockType(e.get(), {hbTd, hbTh});
        Verifier(!dansTable && !dansLigne, "la réparation des tables est complète",
                 e->TypeToString() + QStringLiteral(" dans ") + n->TypeToString());
      }
      pile.push_back(e.get());
    }
  }
  std::sort(arbre.begin(), arbre.end());
  return arbre;
}

inline std::vector<const THtmlContent *> ListePlateTriee(const THtmlDocument &d) {
  std::vector<const THtmlContent *> plate(d.FlatChildNodes().begin(), d.FlatChildNodes().end());
  std::sort(plate.begin(), plate.end());
  return plate;
}

// The removal as its rule states it: the first section again and again (quadratic, so only on
// short inputs).
inline QString EnleverSectionsUneAUne(QString s) {
  for (qsizetype p = s.indexOf(u"<!"); p >= 0; p = s.indexOf(u"<!")) {
    const qsizetype fin = s.indexOf(u'>', p);
    if (fin < 0) break;
    s.remove(p, fin - p + 1);
  }
  return s;
}

// Parses ATexte into AD and checks the tree, the flat list, inheritance, the entity decoder,
// the removal of "<!" sections and the colour reader on it.
inline void VerifierAnalyseHtml(THtmlDocument &d, const QString &texte, size_t taille) {
  d.SetHTMLString(texte);
  d.SetCanvasRatio(taille % 2 ? 1.5 : 1.0);
  try {
    d.PrepareDocument();
  } catch (const std::exception &e) {
    Violation("le parseur ne lève rien", QString::fromUtf8(e.what()));
  }
  Verifier(NoeudsDeLArbre(d, true) == ListePlateTriee(d), "la liste plate est l'arbre");
  for (THtmlContent *n : d.FlatChildNodes()) n->InheritStyles();

  const QString decode = DecoderEntitesHtml(EncoderTexteHtml(texte), GetEntitesHtml());
  Verifier(decode == texte, "un texte échappé se décode en lui-même", texte);
  if (texte.size() <= 2048)
    Verifier(EnleverSectionsDeclaration(texte) == EnleverSectionsUneAUne(texte),
             "les sections \"<!\" partent comme par retraits répétés", texte);
  TColor c = clNone;
  LireCouleurHtml(texte.left(64), clNone, c);
}

}  // namespace fuzz
