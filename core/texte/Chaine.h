// Small routines on texts shared by the whole framework. Texts are UTF-16 (QString), so lengths
// and positions count UTF-16 code units, and positions are 1-based where the routine says so.
// "Case-insensitive" means the user locale's comparison with case ignored (ComparaisonLocale.h).
// The system error-message routines live in platform/base/ErreursSysteme.h.
#pragma once
#include <initializer_list>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/base/Types.h"

class TEncoding;
struct TFormatSettings;

// The platform's upper and lower casing: character by character, the length never changes
// (so "ß" stays "ß"), whatever the locale.
QString AnsiUpperCase(const QString &AChaine);
QString AnsiLowerCase(const QString &AChaine);
// Leading and trailing blanks and control characters (everything up to U+0020) removed.
QString Trim(const QString &AChaine);

// Whether ASousChaine occurs in AChaine, both upper-cased first. An empty ASousChaine is never
// found.
bool ContientTexte(const QString &AChaine, const QString &ASousChaine);
// Case-insensitive prefix test (locale comparison of the first characters).
bool CommenceParTexte(const QString &APrefixe, const QString &AChaine);
// Case-sensitive prefix test; an empty prefix gives true.
bool CommencePar(const QString &APrefixe, const QString &AChaine);
// Case-sensitive suffix test: false for an empty suffix, one longer than the text, or one that
// would start on the second half of a surrogate pair.
bool FinitPar(const QString &ASuffixe, const QString &AChaine);
// Case-insensitive suffix test; an empty suffix gives true.
bool FinitParTexte(const QString &ASuffixe, const QString &AChaine);

inline QString ChaineSi(bool ACondition, const QString &ASiVrai,
                        const QString &ASiFaux = QString()) {
  return ACondition ? ASiVrai : ASiFaux;
}
// The first ANombre characters (all of them when ANombre is larger, none when it is negative).
QString Gauche(const QString &AChaine, int ANombre);
// ACompte characters from the 1-based position ADebut (a position below 1 counts as 1).
QString SousChaine(const QString &AChaine, int ADebut, int ACompte);
// 1-based position of ASousChaine in AChaine from ADepart, or 0 (also for an empty ASousChaine
// or a start outside the text).
int PositionDe(const QString &ASousChaine, const QString &AChaine, int ADepart = 1);
// The last 1-based position at or before ADepart where ASousChaine starts (from the end when
// ADepart is 0 or less, or beyond the text); 0 when absent.
int DernierePosition(const QString &ASousChaine, const QString &AChaine, int ADepart = 0);

bool CaractereDansChaine(QChar ACaractere, const QString &AChaine);
// Removes every occurrence of each character of ACaracteres.
void SupprimerCaracteres(QString &AChaine, const QString &ACaracteres);
// Appends ASeparateur first unless AChaine is empty.
void AjouterAvecSeparateur(QString &AChaine, const QString &AAjout, const QString &ASeparateur);
// The same with a carriage return and line feed.
void AjouterLigne(QString &AChaine, const QString &ALigne);
// AElement := the text before the first ASeparateur; AChaine keeps what follows it. Without
// separator the element is the whole text and AChaine becomes empty.
void ExtrairePremierElement(QString &AChaine, QChar ASeparateur, QString &AElement);
// Splits at each ASeparateur into at most AMaximum pieces (the last one holds the rest; negative:
// no limit; 0: no piece). An empty text gives one empty piece, a trailing separator an empty
// last piece. ASupprimerBlancs trims each piece.
QStringList Decouper(const QString &AChaine, const QString &ASeparateur, int AMaximum = -1,
                     bool ASupprimerBlancs = false);

// Each element followed by ASeparateur (the last one too), a separator or escape character inside
// an element preceded by AEchappement. ChaineEnTableauChaines is the reverse and raises Exception
// "Chaîne de caractères tronquée" for a text that ends inside an element.
QString TableauChainesEnChaine(const QStringList &ATableau, QChar ASeparateur, QChar AEchappement);
QStringList ChaineEnTableauChaines(const QString &AChaine, QChar ASeparateur, QChar AEchappement);

// Accents (combining marks U+0300 to U+036F after decomposition) removed, the rest recomposed.
QString SupprimerAccents(const QString &AChaine);
// Ligatures expanded ("œ" gives "oe", "ﬁ" gives "fi", "ß" gives "ss").
QString DevelopperLigatures(const QString &AChaine);
// The text converted to AEncodage's bytes and back: what it cannot carry is replaced as the
// encoding does.
QString RestreindreAEncodage(const QString &AChaine, const TEncoding *AEncodage);
// A file name from any text: ligatures expanded, accents removed, restricted to US-ASCII, blanks
// replaced by "_", then every character of ?*,"~/\<>:| and every control character removed.
QString NettoyerNomFichier(const QString &AChaine);

// Length of the byte-order mark at the start of ABuffer (UTF-8, UTF-16 LE or BE); AEncodage is the
// encoding it designates, else ADefaut. Free a non-standard result with LibererEncodage.
int DetecterEncodage(const QByteArray &ABuffer, TEncoding *&AEncodage, TEncoding *ADefaut);

QStringList CreerTableauChaines(std::initializer_list<QString> AElements);
std::vector<Cardinal> CreerTableauCardinaux(std::initializer_list<Cardinal> AElements);
// A copy whose strings share nothing with the source.
QStringList DupliquerTableauChaines(const QStringList &ATableau);

// Decimal text with the thousands separator of the settings (the process's by default) between
// groups of three digits counted from the right; "-" before the digits of a negative number.
QString FormaterEntierMilliers(Int64 AValeur);
QString FormaterEntierMilliers(Int64 AValeur, const TFormatSettings &AParametres);
