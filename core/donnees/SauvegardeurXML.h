// The XML form of a property tree: one element per entry, named by its type, with the entry's
// name in "nom" and its value in "val" or in the element's text.
#pragma once
#include <QString>

#include "core/donnees/SauvegardeurProprietes.h"
#include "platform/xml/Dom.h"

DECLARE_EXCEPTION(EExceptionSauvegardeurXML, Exception);

class TSauvegardeurXML {
 public:
  explicit TSauvegardeurXML(const TDomNode &noeud) : FNoeud(noeud) {}
  // Appends the entries of the tree under the node, in list order.
  void Ecrire(const TProprietes &props);
  // Empties the tree and reads the node's child elements into it; the number of elements
  // skipped (always 0: an unknown element raises "Tag de type inconnu : %s").
  int Lire(TProprietes &props);
  void Rewind() {}

  static void EcrireXML(const TProprietes &props, const TDomNode &noeud);
  static int LireXML(TProprietes &props, const TDomNode &noeud);

 private:
  TDomNode FNoeud;
};

// The shortest text that reads back as the same double, with "." and the class library's
// exponent form ("1E20", "1.5E-7"); "NAN", "INF" and "-INF" for the others.
QString TexteDoubleCourt(double valeur);
// Reads that form (and the usual "e+20" one); raises EConvertError.
double LireTexteDouble(const QString &texte);
// The class library's integer conversion of an attribute, bounded: decimal, no surrounding
// space; raises EConvertError "'%s' n'est pas une valeur entière correcte" outside [min, max].
int64_t LireEntier(const QString &texte, int64_t min, int64_t max);
// The class library's Boolean conversion: "True"/"False" ignoring case, or a number (zero is
// false); raises EConvertError "'%s' n'est pas une valeur booléenne".
bool LireBooleen(const QString &texte);
