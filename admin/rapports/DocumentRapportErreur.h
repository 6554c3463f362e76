// The error report as the maker's endpoint receives it: the XML document "RapportErreur" built
// node by node through the DOM, and the texts that go into it (the comment with its repeat text,
// the machine's date with its offset from UTC). The document is outside text for its reader: a
// value that XML 1.0 cannot carry (control characters, lone surrogates) becomes a blank, and the
// two free texts (the comment, the technical cause) are bounded, so the document always parses.
#pragma once
#include <QByteArray>
#include <QString>

#include "core/donnees/Version.h"
#include "platform/base/DateTime.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Types.h"

// "Cette erreur est apparue %d fois depuis le %s"
DECLARE_RESOURCESTRING(DocumentRapportErreur_RS_RepetitionErreur_DS);

// The longest comment and technical cause a report carries, in UTF-16 units: what a user types
// or a message holds is far shorter, and the endpoint takes one request body.
constexpr qsizetype LongueurMaxTexteRapport = 64 * 1024;

struct TypeDonneesRapportErreur {
  QString NomProduit;
  QString NomComposant;
  QString PaysDistrib;
  TypeVersion Version;
  Byte Plateforme = 0;
  QString AdresseErreur;
  QString IdClient;
  QString IdMachine;
  QString Os;
  QString ClassName;
  QString CauseTechnique;
  QString Commentaire;
  QString FormatDecimal;
  TDateTime Date = 0;           // local time of the error
  int DecalageUtcSecondes = 0;  // local time minus UTC at that moment
  QString AffichageCourant;
  bool Debug = false;
  bool DisqueDistant = false;
  bool Admin = false;
};

// The UTF-8 bytes of the document, with its declaration. Empty attributes are left out, empty
// elements have no text; the comment's "<", ">" and "'" become blanks.
QByteArray ConstruireDocumentRapportErreur(const TypeDonneesRapportErreur &ADonnees);

// Every character XML 1.0 cannot carry (controls other than tab, line feed and carriage
// return, U+FFFE, U+FFFF, a surrogate without its pair) becomes a blank.
QString TexteXmlNettoye(const QString &ATexte);
// The first LongueurMaxTexteRapport units (a pair cut in two loses its first half too).
QString TexteRapportBorne(const QString &ATexte);

// The comment of a report: ACommentaire alone for one occurrence (ANombre 1 or less); else the
// repeat text with ANombre and the first date "dd/mm/yyyy à hh:nn:ss", after the comment in
// parentheses when there is one.
QString CommentaireRapportErreur(const QString &ACommentaire, int ANombre, TDateTime ADatePremiere);
// "yyyy-mm-ddThh:nn:ss.zzz" then "+hh:mm" or "-hh:mm", or "Z" for a zero offset.
QString TexteDateMachine(TDateTime ADate, int ADecalageUtcSecondes);
// The offset of the local time zone at that local time, in seconds.
int DecalageUtcLocal(TDateTime ADateLocale);
// "32bit" for 0, "64bit" for 1 and 2, empty otherwise.
QString TextePlateformeRapport(Byte APlateforme);
