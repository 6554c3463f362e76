// A one-pass reader of small XML documents that are only read (a server's answer): the DOM's
// parser and loading rules, white-space text kept, without a handle per node nor a text built for
// each name compared. An element is a plain pointer into its document, valid while the document
// lives; names are compared in place.
#pragma once
#include <memory>

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

struct _xmlNode;
struct _xmlDoc;
class TDomNode;

class TElementXmlLu {
 public:
  TElementXmlLu() = default;
  // The element of a DOM document (nil when the node is not an element); the DOM document must
  // outlive it.
  explicit TElementXmlLu(const TDomNode &ANoeud);

  explicit operator bool() const { return noeud_ != nullptr; }

  // The first child element, the next sibling element: nil when there is none (also for nil).
  TElementXmlLu PremierElement() const;
  TElementXmlLu ElementSuivant() const;
  // The first child element of that local name, whatever its namespace.
  TElementXmlLu Enfant(QAnyStringView ANomLocal) const;

  bool NomLocalEst(QAnyStringView ANom) const;
  // An element in no namespace is in the empty one.
  bool EspaceNomsEst(QAnyStringView AUri) const;
  QString NomLocal() const;
  QString EspaceNoms() const;
  // The name as written, with its prefix.
  QString NomQualifie() const;
  // Every descendant text concatenated, as TDomNode::Text.
  QString Texte() const;
  // The value of the attribute of that namespace and local name, as TDomNode::GetAttributeNS:
  // empty when absent.
  QString AttributNS(const char *AUriUtf8, const char *ANomLocalUtf8) const;

 private:
  friend class TDocumentXmlLu;
  explicit TElementXmlLu(const _xmlNode *ANoeud) : noeud_(ANoeud) {}
  const _xmlNode *noeud_ = nullptr;
};

class TDocumentXmlLu {
 public:
  // Loads bytes whose encoding is given by their mark or declaration, keeping the text nodes
  // made only of white space (their texts are values). A document that is not well formed, or
  // declares entities, raises EDOMParseError as TDomDocument::ChargerOctetsAvecBlancs does.
  // The parser's context is kept by the thread between documents.
  static TDocumentXmlLu ChargerOctetsAvecBlancs(const QByteArray &AOctets);

  TElementXmlLu Racine() const;

 private:
  struct TLiberateur {
    void operator()(_xmlDoc *ADocument) const noexcept;
  };
  std::unique_ptr<_xmlDoc, TLiberateur> document_;
};
