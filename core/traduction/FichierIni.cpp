/*
 * Parses INI text into an ordered list of sections, each holding its key and value pairs in
 * reading order, and answers lookups by scanning that list. Construction from a file or from
 * memory strips a leading byte order mark, then runs the same parser once; afterwards the content
 * is only read.
 */
#include "core/traduction/FichierIni.h"

#include <QFile>

TFichierIni::TFichierIni(const QString &ANomFichier) : FNomFichier(ANomFichier) {
  QFile f(ANomFichier);
  if (!f.open(QIODevice::ReadOnly)) return;
  QByteArray octets = f.readAll();
  if (octets.startsWith("\xEF\xBB\xBF")) octets.remove(0, 3);
  Analyser(QString::fromUtf8(octets));
}

TFichierIni TFichierIni::DepuisTexte(const QString &ATexte) {
  TFichierIni ini;
  QString texte = ATexte;
  if (texte.startsWith(QChar(0xFEFF))) texte.remove(0, 1);
  ini.Analyser(texte);
  return ini;
}

void TFichierIni::Analyser(const QString &ATexte) {
  TSection *courante = nullptr;
  for (QString ligne : ATexte.split(u'\n')) {
    ligne = ligne.trimmed();
    if (ligne.isEmpty() || ligne.startsWith(u';')) continue;
    if (ligne.startsWith(u'[') && ligne.endsWith(u']')) {
      const QString nom = ligne.mid(1, ligne.size() - 2).trimmed();
      courante = const_cast<TSection *>(ChercherSection(nom));
      if (!courante) {
        FSections.push_back({nom, {}});
        // Adding a section may move the others in memory, so the pointer is taken afresh after
        // each addition.
        courante = &FSections.back();
      }
      continue;
    }
    // Lines before the first section, and lines without "=", carry nothing a reader can ask for.
    const qsizetype egal = ligne.indexOf(u'=');
    // At 0 the key would be empty, so "=x" is dropped; "a=b=c" splits at the first sign into "a"
    // and "b=c".
    if (!courante || egal <= 0) continue;
    courante->Entrees.push_back({ligne.left(egal).trimmed(), ligne.mid(egal + 1).trimmed()});
  }
}

const TFichierIni::TSection *TFichierIni::ChercherSection(const QString &ASection) const {
  for (const TSection &s : FSections)
    if (s.Nom.compare(ASection, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

QStringList TFichierIni::Sections() const {
  QStringList r;
  for (const TSection &s : FSections) r << s.Nom;
  return r;
}

bool TFichierIni::SectionExiste(const QString &ASection) const {
  return ChercherSection(ASection) != nullptr;
}

QString TFichierIni::ReadString(const QString &ASection, const QString &ACle,
                                const QString &ADefaut) const {
  // A key present with nothing after its sign gives the empty text, not ADefaut.
  if (const TSection *s = ChercherSection(ASection))
    for (const TEntree &e : s->Entrees)
      if (e.Cle.compare(ACle, Qt::CaseInsensitive) == 0) return e.Valeur;
  return ADefaut;
}
