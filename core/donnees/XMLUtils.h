// The XML operations every user of the framework's XML files needs: a document with the standard
// declaration, typed reads through XPath with defaults, attribute and text changes, child nodes,
// the indented text that always declares UTF-8, and saving.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/xml/Dom.h"

class TXMLUtils {
 public:
  TXMLUtils() = delete;

  static TDomDocument NouveauDocument();
  // The declaration (version="1.0" encoding="UTF-8") and the root element.
  static TDomDocument NouveauDocumentAvecRacine(const QString &racine);
  // The document's text, indented when asked, always declaring UTF-8.
  static QString DocumentEnChaine(const TDomDocument &document, bool formater);
  // Writes the indented text as UTF-8 (with its byte-order mark). The file is replaced at once:
  // the text goes to a new file beside it, which then takes the file's place, so a failure
  // leaves the previous file as it was.
  static void SauverDocument(const TDomDocument &document, const QString &fichier);
  // One tab per level, CR LF between lines; the text of a value is kept as it is. Raises
  // "Balise non fermée", "Commentaire non fermé" or "Trop de balises fermantes".
  static QString FormaterXML(const QString &contenu);

  static QString ValeurAttribut(const TDomNode &noeud, const QString &attribut);
  // The text of the node the XPath selects (the node itself for an empty XPath): an element's
  // first text child, the value of any other node; the default when there is none.
  static QString ValeurTexte(const TDomNode &noeud, const QString &xpath,
                             const QString &defaut = QString());
  static bool ValeurBool(const TDomNode &noeud, const QString &xpath, bool defaut);
  static int32_t ValeurInt(const TDomNode &noeud, const QString &xpath, int32_t defaut);
  static int64_t ValeurInt64(const TDomNode &noeud, const QString &xpath, int64_t defaut);

  // An empty value removes the attribute.
  static void AffecterAttribut(const TDomNode &noeud, const QString &attribut,
                               const QString &valeur);
  // Sets the first text child; an empty value removes it.
  static void AffecterTexte(const TDomNode &noeud, const QString &valeur);

  static TDomNode AjouterNoeudFils(const TDomNode &pere, const TDomNode &fils);
  static TDomNode AjouterNoeudFils(const TDomNode &pere, const QString &nomFils);
  static TDomNode AjouterNoeudTexte(const TDomNode &pere, const QString &nomFils,
                                    const QString &valeur);
  static TDomNode AjouterNoeudInt(const TDomNode &pere, const QString &nomFils, int32_t valeur);
  static TDomNode AjouterNoeudInt64(const TDomNode &pere, const QString &nomFils, int64_t valeur);
  static TDomNode AjouterNoeudBool(const TDomNode &pere, const QString &nomFils, bool valeur);
  static void SupprimerNoeud(const TDomNode &noeud);
};

bool NoeudXPathExiste(const TDomNode &noeud, const QString &xpath);
TDomNode SelectionnerNoeudXPath(const TDomNode &noeud, const QString &xpath);
// "true"/"1" and "false"/"0" exactly; anything else raises EConvertError.
bool XsdBooleanVersBooleen(const QString &texte);

class TExtensionsMsxml {
 public:
  TExtensionsMsxml() = delete;
  // The namespace prefixes of the document's XPath selections ("xmlns:a='uri' ...").
  static void SetSelectionNamespaces(const TDomDocument &document, const QString &valeur);
};
