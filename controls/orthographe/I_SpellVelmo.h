// What the spell-checking edit asks of the spell checker service, and how it finds it: the
// custom dictionary object, the spelling error record, the service interface, its process-wide
// holder, and the message shown when a language cannot be loaded. Main thread only.
#pragma once
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Types.h"
#include "platform/orthographe/Correcteur.h"

// "Le chargement du correcteur pour la langue « %s » a échoué."
DECLARE_RESOURCESTRING(I_SpellVelmo_RS_SpellCheckerNotSupported_l1);
// "Soit la langue a été installée sans son module de correcteur orthographique soit des mises à
// jour sont en attente."
DECLARE_RESOURCESTRING(I_SpellVelmo_RS_SpellCheckerNotSupported_l2);
// "Rendez-vous dans les <a href="%s">Paramètres des langues</a> du système pour régler le
// problème."
DECLARE_RESOURCESTRING(I_SpellVelmo_RS_SpellCheckerNotSupported_l3);

// One custom dictionary of the system: a file of words for one language.
class TFileDicObj {
 public:
  // The header line naming the file's language ("#LID fr-FR"); empty when the file has none.
  QString DicFileHeaderLangID;
  // The language tag, compared with the service's current language.
  QString DictLangName;
  QString UIName;
  QString FilePath;
  // The words, without the header line.
  QStringList FileLines;
  bool Modified = false;
  bool Default = false;

  // Writes the header line (when there is one) and then the words, one per line, replacing the
  // file in one step; the words themselves are left as they are, so saving twice writes the same
  // file. Clears Modified. Raises EFCreateError when the file cannot be written.
  void SaveDic();
};

// The platform's corrective action (CORRECTIVE_ACTION_NONE, _GET_SUGGESTIONS, _REPLACE,
// _DELETE).
using CORRECTIVE_ACTION = int;

struct TSpellingErrorRec {
  Cardinal Start = 0;   // first character, from 0, in UTF-16 code units
  Cardinal Length = 0;  // in UTF-16 code units
  CORRECTIVE_ACTION CorrectiveAction = CORRECTIVE_ACTION_NONE;
  QString Word;
};

using TSpellingErrors = std::vector<TSpellingErrorRec>;

struct IVelmoSpellChecker : IInterface {
  DECLARE_IID(IInterface, "{5C0B7E2A-3D41-4F8B-9E61-7A2C4D9F0B13}");
  // Spell checking is available now (a dictionary is loaded or can be).
  virtual bool EstActif() = 0;
  // Makes ADictionnaire the active one; when its language cannot be loaded the active one stays
  // (the caller compares LangueCourante with the dictionary's language).
  virtual void ChoisirDictionnaire(TFileDicObj *ADictionnaire) = 0;
  // The language tag of the active dictionary; empty when none is.
  virtual void LangueCourante(QString &ALangue) = 0;
  // The installed dictionaries, owned by the service (valid until the next reload).
  virtual QList<TFileDicObj *> Dictionnaires() = 0;
  // Adds AMot to the custom dictionary of the active language (the file and the checking).
  virtual void AjouterMot(const QString &AMot) = 0;
  // The suggestions for AMot, in the order to show; false when there is no active dictionary.
  virtual bool Suggestions(const QString &AMot, QStringList &ASuggestions) = 0;
  // The errors of ATexte, in text order; false means no result.
  virtual bool VerifierTexte(const QString &ATexte, TSpellingErrors &AErreurs) = 0;
  // Refreshes the dictionary list; ARecharger reads the custom dictionary files again (the
  // objects of the list are then new ones).
  virtual void RecenserDictionnaires(bool ARecharger) = 0;
};

// The process-wide holder through which the service is found; released at the early
// finalisation of the program.
class TSpellVelmo {
 public:
  static bool TryGet(ComPtr<IVelmoSpellChecker> &AService);
  static void Init(const ComPtr<IVelmoSpellChecker> &AService);
  static void SetNil();
  static void Finaliser() { SetNil(); }
};

class TGenHTML {
 public:
  // The three lines of the message joined by "<br />": ALangue in the first, the settings link
  // AParametreWnd in the third.
  static QString SpellCheckerNotSupported(const QString &ALangue, const QString &AParametreWnd);
};
