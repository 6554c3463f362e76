// The named character references of HTML 4.01 (all 252 of them), over the SGML table, and the
// one table the whole process shares.
#pragma once
#include "core/donnees/EntitesSgml.h"
#include "core/objets/ClasseFinalisable.h"

class TEntitesHtml : public TEntitesSgml {
 public:
  TEntitesHtml();
  int NombreEntites() const { return static_cast<int>(FDictParNom.size()); }
};

// The shared table, created by the first call; freed by the early finalizers.
const TEntitesHtml &GetEntitesHtml();

class TEntitesHtmlParDefaut : public TClasseFinalisable {
 public:
  static void Finaliser();
};

// Decodes every character reference of the text that the table knows (named, or numeric as the
// SGML table reads it); a "&" that begins no such reference stays as written, so a text with
// "Tom & Jerry" or "&bogus;" keeps it. A decoded "&" never forms a new reference.
QString DecoderEntitesHtml(const QString &ATexte, const TEntitesSgml &AEntites);
