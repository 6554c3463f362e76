// The custom dictionary files: one per language, named after its tag under the user's data
// folder ($XDG_DATA_HOME/velmo/orthographe/fr-FR.dic). A header line "#LID <tag>" names the
// language, then one word per line, in UTF-8 (UTF-16 with its byte-order mark is read too).
// The file is outside bytes: the reader refuses a damaged one as a whole with the reason, and
// keeps nothing of it.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class TResourceString;
// "Le dictionnaire personnel est endommagé : %s"
extern const TResourceString DictionnairePersonnel_RS_Endommage_S;

constexpr int LongueurMaxLigneDictionnaire = 256;
constexpr int NombreMaxMotsDictionnaire = 1000000;
// Far above what the longest words allowed make of ordinary word lists, and a bound on what a
// hostile file makes us read.
constexpr qsizetype TailleMaxFichierDictionnaire = 64 * 1024 * 1024;

struct TDictionnairePersonnel {
  // The header line ("#LID fr-FR"): the first line holding anything, when it starts so; empty
  // when the file has none.
  QString Entete;
  // The words, without blank lines and without the blanks (or stray byte-order marks) around
  // each.
  QStringList Mots;
};

// $XDG_DATA_HOME (else ~/.local/share) + "/velmo/orthographe".
QString DossierDictionnairesPersonnels();
// ADossier + "/" + ATag + ".dic".
QString CheminDictionnairePersonnel(const QString &ADossier, const QString &ATag);
// "#LID " + ATag.
QString EnteteDictionnairePersonnel(const QString &ATag);

// Raises EDictionnairePersonnel for invalid encoding, a NUL, a line over
// LongueurMaxLigneDictionnaire characters, more than NombreMaxMotsDictionnaire words or more than
// TailleMaxFichierDictionnaire bytes.
TDictionnairePersonnel LireDictionnairePersonnel(QByteArrayView AOctets);
// A missing file is an empty dictionary; an unreadable or damaged one raises
// (EDictionnairePersonnel).
TDictionnairePersonnel ChargerDictionnairePersonnel(const QString &AChemin);

// The file's bytes: AEntete (when not empty) as the first line, then one word per line.
QByteArray FormerDictionnairePersonnel(const QString &AEntete, const QStringList &AMots);
// Writes the file in one replacement (the old one stays whole on failure), creating its folder.
// Raises EFCreateError with the system's reason.
void EnregistrerDictionnairePersonnel(const QString &AChemin, const QString &AEntete,
                                      const QStringList &AMots);
