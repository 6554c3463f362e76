// A document's content as text, for comparing a document with the same document saved and read
// again: the layout is left out (whitespace-only text, blanks around text), and so is the XML
// declaration (a save writes its own); everything else (names, attributes in any order, text,
// comments, other instructions, CDATA) is kept exactly.
#pragma once
#include <algorithm>

#include <QString>
#include <QStringList>

#include "platform/xml/Dom.h"

namespace fuzz {

inline void AjouterFormeCanonique(const TDomNode &noeud, QString &sortie, int profondeur) {
  const TTypeNoeudDom type = noeud.NodeType();
  if (type == TTypeNoeudDom::InstructionTraitement && noeud.NodeName() == QStringLiteral("xml"))
    return;
  if (type == TTypeNoeudDom::Texte) {
    const QString t = noeud.NodeValue().trimmed();
    if (t.isEmpty()) return;
    sortie += QString(profondeur, u' ') + QStringLiteral("T:") + t + u'\n';
    return;
  }
  sortie +=
      QString(profondeur, u' ') + QString::number(static_cast<int>(type)) + u':' + noeud.NodeName();
  if (type == TTypeNoeudDom::Element) {
    QStringList attributs;
    for (const TDomNode &a : noeud.Attributes()) attributs << a.NodeName() + u'=' + a.NodeValue();
    std::sort(attributs.begin(), attributs.end());
    sortie += u'[' + attributs.join(u'|') + u']';
  } else if (type != TTypeNoeudDom::Document) {
    sortie += u'=' + noeud.NodeValue();
  }
  sortie += u'\n';
  for (TDomNode f = noeud.FirstChild(); f; f = f.NextSibling())
    AjouterFormeCanonique(f, sortie, profondeur + 1);
}

inline QString FormeCanonique(const TDomDocument &document) {
  QString sortie;
  AjouterFormeCanonique(document.AsNode(), sortie, 0);
  return sortie;
}

}  // namespace fuzz
