// The two files the browsers' certificate mirror reads besides the databases: Firefox's list of
// profiles (profiles.ini) and the mirror's own record of what it added to each database. Both
// come from outside the program and are read defensively: a hostile or damaged file gives
// nothing (or what could be read of it), never a crash or an unbounded allocation.
#pragma once
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace certstore {

// Files larger than this are not read at all.
constexpr qsizetype TailleMaxFichierMiroirNss = 1 << 20;

// The profile folders of a profiles.ini ([ProfileN] sections with Path=; relative to the
// file's folder when IsRelative=1 or when the path is not absolute), in the file's order,
// without repeats; at most 256. Nothing for a file larger than TailleMaxFichierMiroirNss.
QStringList LireProfilsFirefox(const QByteArray &ini, const QString &dossierIni);

// What the mirror added, per database folder (upper-case SHA-1 thumbprints), and the
// signature of the certificate set and database files it left behind.
struct TEtatMiroirNss {
  QString Signature;
  std::map<QString, QStringList> Ajouts;
  bool operator==(const TEtatMiroirNss &) const = default;
};
QByteArray EcrireEtatMiroirNss(const TEtatMiroirNss &etat);
// Nothing when the bytes are not a record of this format (the mirror then starts afresh and
// removes nothing, as it cannot know what it added).
std::optional<TEtatMiroirNss> LireEtatMiroirNss(const QByteArray &octets);

}  // namespace certstore
