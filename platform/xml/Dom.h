// The small XML DOM of the framework, over libxml2. It offers what the system's code expects of
// the document object model it was written against: documents with their declaration, elements,
// attributes and child nodes, XPath selections whose namespace prefixes are bound once per
// document (the "SelectionNamespaces" property), and the loading rule that drops text nodes made
// only of white space (unless xml:space="preserve" is in force).
//
// TDomNode and TDomDocument are light handles: copying one shares the same document, which lives
// as long as any handle to it or to one of its nodes. A node taken out of the tree (removed, or
// created and never inserted) stays valid until its document goes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"

class QIODevice;
struct _xmlNode;
struct _xmlDoc;

// Errors of the DOM: invalid names, invalid XPath expressions, misuse of nodes.
DECLARE_EXCEPTION(EDOMError, Exception);

// A document that is not well-formed XML. Line and column are 1-based; 0 when the parser did
// not give them.
class EDOMParseError : public EDOMError {
 public:
  EDOMParseError(const QString &message, int ligne, int colonne, const QString &raison)
      : EDOMError(message), ligne_(ligne), colonne_(colonne), raison_(raison) {}
  const char *ClassName() const noexcept override { return "EDOMParseError"; }
  int Ligne() const { return ligne_; }
  int Colonne() const { return colonne_; }
  const QString &Raison() const { return raison_; }

 private:
  int ligne_;
  int colonne_;
  QString raison_;
};

// The DOM's node type numbers.
enum class TTypeNoeudDom : int {
  Aucun = 0,
  Element = 1,
  Attribut = 2,
  Texte = 3,
  CData = 4,
  ReferenceEntite = 5,
  Entite = 6,
  InstructionTraitement = 7,
  Commentaire = 8,
  Document = 9,
  TypeDocument = 10,
  Fragment = 11,
  Notation = 12,
};

class TDomDocument;
struct TDonneesDocumentDom;

class TDomNode {
 public:
  TDomNode() = default;

  explicit operator bool() const { return noeud_ != nullptr; }
  bool EstNul() const { return noeud_ == nullptr; }
  friend bool operator==(const TDomNode &a, const TDomNode &b) { return a.noeud_ == b.noeud_; }

  TTypeNoeudDom NodeType() const;
  // The qualified name of an element, attribute or processing instruction; "#text",
  // "#cdata-section", "#comment", "#document" for the others.
  QString NodeName() const;
  // Whether the node is an element of that qualified name (UTF-8), without making its name's
  // string: a reader looking for a child by name among many asks it of each one.
  bool EstElementNomme(std::string_view ANomQualifie) const;
  QString LocalName() const;
  QString Prefix() const;
  QString NamespaceURI() const;

  // The value of a text, CDATA, comment, processing instruction or attribute; empty for an
  // element or a document.
  QString NodeValue() const;
  void SetNodeValue(const QString &valeur);
  // Every descendant text concatenated.
  QString Text() const;
  // Replaces the children by one text node (none for an empty text).
  void SetText(const QString &texte);

  TDomNode ParentNode() const;
  TDomNode FirstChild() const;
  TDomNode LastChild() const;
  TDomNode NextSibling() const;
  TDomNode PreviousSibling() const;
  bool HasChildNodes() const;
  std::vector<TDomNode> ChildNodes() const;
  TDomDocument OwnerDocument() const;

  // Attributes of an element, by qualified name. "xmlns" and "xmlns:p" are the namespace
  // declarations of the element.
  bool HasAttribute(const QString &nom) const;
  QString GetAttribute(const QString &nom) const;  // empty when absent
  void SetAttribute(const QString &nom, const QString &valeur);
  void RemoveAttribute(const QString &nom);
  TDomNode GetAttributeNode(const QString &nom) const;
  std::vector<TDomNode> Attributes() const;  // namespace declarations are not listed
  QString GetAttributeNS(const QString &uri, const QString &nomLocal) const;
  void SetAttributeNS(const QString &uri, const QString &nomQualifie, const QString &valeur);

  // Tree changes. A node of another document is refused; the child is taken from where it was.
  TDomNode AppendChild(const TDomNode &fils);
  TDomNode InsertBefore(const TDomNode &fils, const TDomNode &reference);
  TDomNode RemoveChild(const TDomNode &fils);

  // XPath from this node, with the prefixes of the document's selection namespaces. The first
  // node selected (nil when none), or all of them in document order.
  TDomNode SelectNode(const QString &xpath) const;
  std::vector<TDomNode> SelectNodes(const QString &xpath) const;

  // The node's XML text, without formatting.
  QString Xml() const;

  // For code that must call libxml2 itself (benchmarks, the SOAP layer's canonical forms).
  _xmlNode *Handle() const { return noeud_; }

 private:
  friend class TDomDocument;
  friend struct TDonneesDocumentDom;
  TDomNode(std::shared_ptr<TDonneesDocumentDom> doc, _xmlNode *noeud)
      : doc_(std::move(doc)), noeud_(noeud) {}
  _xmlNode *Element(const char *operation) const;
  _xmlNode *Verifie(const char *operation) const;

  std::shared_ptr<TDonneesDocumentDom> doc_;
  _xmlNode *noeud_ = nullptr;
};

class TDomDocument {
 public:
  TDomDocument() = default;  // nil

  // A new empty document.
  static TDomDocument Creer();
  // Loading; a document that is not well formed raises EDOMParseError. Text nodes made only of
  // white space are dropped. The declaration, when the text has one, becomes the first child
  // (a processing instruction named "xml").
  static TDomDocument ChargerXml(const QString &texte);
  static TDomDocument ChargerOctets(const QByteArray &octets);  // encoding by mark or declaration
  // The same, keeping the text nodes made only of white space: for documents whose element texts
  // are values (a SOAP answer's "  " is two spaces, not layout).
  static TDomDocument ChargerOctetsAvecBlancs(const QByteArray &octets);
  static TDomDocument ChargerFichier(const QString &chemin);
  // Read from an open device in pieces, the encoding by mark or declaration. What the device's
  // reading raises ends the parse and is raised again here, nothing of the parse kept.
  static TDomDocument ChargerFlux(QIODevice &flux);

  explicit operator bool() const { return static_cast<bool>(doc_); }
  friend bool operator==(const TDomDocument &a, const TDomDocument &b) { return a.doc_ == b.doc_; }

  TDomNode AsNode() const;
  TDomNode DocumentElement() const;
  TDomNode AppendChild(const TDomNode &fils) { return AsNode().AppendChild(fils); }

  TDomNode CreateElement(const QString &nom);
  // An element in a namespace; it declares the namespace itself.
  TDomNode CreateElementNS(const QString &uri, const QString &nomQualifie);
  TDomNode CreateTextNode(const QString &texte);
  TDomNode CreateComment(const QString &texte);
  TDomNode CreateCDataSection(const QString &texte);
  TDomNode CreateProcessingInstruction(const QString &cible, const QString &donnees);
  TDomNode CreateAttribute(const QString &nom);

  // The document's XML text: every top-level node followed by CR LF, the declaration as held.
  QString Xml() const;
  QByteArray XmlUtf8() const;
  std::string XmlUtf8Std() const;  // the same, without a copy for large documents
  // The same bytes handed over in pieces as they are produced (saving without holding the
  // whole text). An exception of sortie stops the writing and passes to the caller.
  void EcrireXml(const std::function<void(const char *, size_t)> &sortie) const;

  // Prefixes for XPath selections, in the form "xmlns:a='uri1' xmlns:b="uri2"" (white space
  // between declarations). Replaces the previous bindings; a malformed text raises EDOMError.
  void SetSelectionNamespaces(const QString &valeur);
  QString SelectionNamespaces() const;

  TDomNode SelectNode(const QString &xpath) const { return AsNode().SelectNode(xpath); }
  std::vector<TDomNode> SelectNodes(const QString &xpath) const {
    return AsNode().SelectNodes(xpath);
  }

  _xmlDoc *Handle() const;

 private:
  friend class TDomNode;
  explicit TDomDocument(std::shared_ptr<TDonneesDocumentDom> doc) : doc_(std::move(doc)) {}
  TDomNode Nouveau(_xmlNode *noeud);

  std::shared_ptr<TDonneesDocumentDom> doc_;
};
