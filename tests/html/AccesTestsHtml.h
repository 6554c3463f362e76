// The tests' way to what the nodes of an HTML document keep to themselves: where a pass left a
// node for its repaint, and a write behind the document's back (what a change the document does
// not hear of would do).
#pragma once
#include "html/QvDrawHTML.h"

struct TAccesTestsHtml {
  struct TEtatDessin {
    bool Valide;
    int X, Y;
  };
  static TEtatDessin EtatDessin(const THtmlContent &ANoeud) {
    const auto &e = ANoeud.FEtatDessin;
    return {e.Valide, e.X, e.Y};
  }
  static void EcrireTexteSansAvis(THtmlInLine &ANoeud, const QString &ATexte) {
    ANoeud.FClearText = ATexte;
  }
};
