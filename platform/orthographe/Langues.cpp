/*
 * Pairs each readable .aff file of a folder with the .dic file of the same base name, giving one
 * language per pair.
 */
#include "platform/orthographe/Langues.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

QString DossierDictionnairesHunspell() {
  const QString env = qEnvironmentVariable("VELMO_DICTIONNAIRES_HUNSPELL");
  // A variable set to an empty string counts as unset.
  return env.isEmpty() ? QStringLiteral("/usr/share/hunspell") : env;
}

QString TagDepuisNomFichier(const QString &ANomBase) {
  QString tag = ANomBase;
  tag.replace(u'_', u'-');
  return tag;
}

std::vector<TLangueOrthographe> LanguesOrthographe(const QString &ADossier) {
  std::vector<TLangueOrthographe> langues;
  const QDir dossier(ADossier);
  const QFileInfoList affs =
      dossier.entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo &aff : affs) {
    const QFileInfo dic(dossier.filePath(aff.completeBaseName() + QStringLiteral(".dic")));
    // A pair only: an affix file alone checks nothing.
    if (!dic.isFile() || !dic.isReadable()) continue;
    langues.push_back({TagDepuisNomFichier(aff.completeBaseName()), aff.absoluteFilePath(),
                       dic.absoluteFilePath()});
  }
  // The folder's order is not the tags': "a1" comes before "a_B" as a file name, but "a-B" before
  // "a1" as a tag, because '-' sorts ahead of digits.
  std::sort(langues.begin(), langues.end(),
            [](const TLangueOrthographe &a, const TLangueOrthographe &b) { return a.Tag < b.Tag; });
  return langues;
}
