// The "<program>.lng" reader (INI text in UTF-8).
// Property: the sections listed exist, each once whatever its case; every value read is given
// trimmed, and a key is found whatever the case of the section and key names asked.
#include "core/traduction/FichierIni.h"
#include "fuzz/EnvironnementFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

namespace {
bool Blanc(QChar c) {
  return c.isSpace();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  const TFichierIni ini = TFichierIni::DepuisTexte(texte);
  const QStringList sections = ini.Sections();
  for (qsizetype i = 0; i < sections.size(); ++i) {
    fuzz::Verifier(ini.SectionExiste(sections[i]), "une section listée existe", sections[i]);
    for (qsizetype j = 0; j < i; ++j)
      fuzz::Verifier(sections[j].compare(sections[i], Qt::CaseInsensitive) != 0,
                     "une section n'est listée qu'une fois", sections[i]);
  }
  // Every "name=" of the text, asked in every section, in its own case and in upper case (ASCII
  // only: the reader folds case as the class library does).
  for (const QString &ligne : texte.split(u'\n')) {
    const qsizetype egal = ligne.indexOf(u'=');
    if (egal <= 0) continue;
    const QString cle = ligne.left(egal).trimmed();
    for (const QString &s : sections) {
      const QString v = ini.ReadString(s, cle, QStringLiteral("\x01"));
      if (v == QStringLiteral("\x01")) continue;
      fuzz::Verifier(v.isEmpty() || (!Blanc(v.front()) && !Blanc(v.back())),
                     "une valeur est donnée sans blancs autour", v);
      bool ascii = true;
      for (QChar c : s + cle) ascii = ascii && c.unicode() < 128;
      if (ascii)
        fuzz::Verifier(ini.ReadString(s.toUpper(), cle.toUpper(), QStringLiteral("\x01")) == v,
                       "section et clé se trouvent sans égard à la casse", s + u'/' + cle);
    }
  }
  return 0;
}
