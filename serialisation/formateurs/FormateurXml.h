// TFormateurXml: one XML document written and read back. Elements are XML elements, tokens
// their text; the document has no layout (the header, then one line).
//
// What the plain form would lose, and how it is kept: two tokens written side by side would
// merge into one text node, so an empty comment separates a token from the one before it in the
// same element (an empty token is then only its separator); the loader drops text made only of
// blanks, so the first element declares xml:space="preserve"; the parser turns carriage returns
// into line feeds, so they are written as character references.
//
// The reader walks the document's nodes in order, and an element's end is no node of its own:
// an element read must be a child of the one being read, and a token is a text of that element,
// so an empty token at an element's end is read empty, not as the next text of the parent.
#pragma once
#include <vector>

#include "platform/xml/Dom.h"
#include "serialisation/formateurs/CustomFormateurTexte.h"

class TFormateurXml : public TCustomFormateurTexte {
 public:
  // UTF-8 with a byte-order mark and the XML declaration; AFlux nil: a buffer of its own.
  explicit TFormateurXml(QIODevice *AFlux = nullptr, bool ALibererFlux = false);

  void WriteString(const QString &AValeur) override;
  void BeginWriteElement(const QString &ANom) override;
  void BeginReadElement(const QString &ANom) override;
  void EndWriteElement() override;
  void EndReadElement() override;

 protected:
  void EcrireJeton(const QString &ATexte) override;
  void LireJeton(QString &ATexte) override;

 private:
  void Charger();
  bool SurCommentaire() const;
  bool DansElementLu(const TDomNode &ANoeud) const;

  QStringList FElementsOuverts;
  bool FPremierElementEcrit = false;
  // A token was the last thing written or read in the current element.
  bool FJetonPrecedent = false;
  TDomDocument FDocument;
  std::vector<TDomNode> FNoeuds;
  std::size_t FCurseur = 0;
  // The elements being read, the innermost last.
  std::vector<TDomNode> FElementsLus;
};

// Debugging aids: the text or XML form, for traces, of an interface or of an object; the
// message of the exception instead when writing fails.
QString TexteDeInterface(const ComPtr<IInterface> &AInterface);
QString TexteDeObjet(TObjetInterfacable *AObjet);
QString XmlDeInterface(const ComPtr<IInterface> &AInterface);
QString XmlDeObjet(TObjetInterfacable *AObjet);
