// The spell checker service of the program over the hunspell stand-in: the installed languages
// as dictionaries, each with its custom dictionary file in the user's data folder, one active
// language checked at a time. Registered at start-up by InscrireCorrecteurOrthographe. Main
// thread only.
#pragma once
#include <memory>
#include <vector>

#include <QHash>

#include "controls/orthographe/I_SpellVelmo.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/orthographe/Langues.h"

class TCorrecteurOrthographe;

class TVelmoSpellChecker : public TObjetInterfacable, public IVelmoSpellChecker {
  INTERFACES_OBJET(TVelmoSpellChecker, TObjetInterfacable, IVelmoSpellChecker);

 public:
  // The hunspell dictionaries of ADossierHunspell, the custom dictionaries in
  // ADossierPersonnel (by default the system's folder and the user's).
  TVelmoSpellChecker(const QString &ADossierHunspell, const QString &ADossierPersonnel);
  TVelmoSpellChecker();
  ~TVelmoSpellChecker() override;

  bool EstActif() override;
  void ChoisirDictionnaire(TFileDicObj *ADictionnaire) override;
  void LangueCourante(QString &ALangue) override;
  QList<TFileDicObj *> Dictionnaires() override;
  // Raises EDictionnairePersonnel when the language's file was refused at loading (it is never
  // overwritten), EFCreateError when it cannot be written (the word is then not added).
  void AjouterMot(const QString &AMot) override;
  bool Suggestions(const QString &AMot, QStringList &ASuggestions) override;
  bool VerifierTexte(const QString &ATexte, TSpellingErrors &AErreurs) override;
  void RecenserDictionnaires(bool ARecharger) override;

  // Why the custom dictionary file of ALangue was refused at its last reading; empty when it
  // was read.
  QString ErreurDictionnaire(const QString &ALangue) const { return FErreurs.value(ALangue); }

 private:
  TFileDicObj *DictionnaireDe(const QString &ALangue) const;
  TFileDicObj *DictionnaireParDefaut() const;
  std::unique_ptr<TFileDicObj> NouveauDictionnaire(const QString &ALangue) const;
  bool AssurerCorrecteur();
  // Brings the checker's added words in line with the active dictionary's words, when those
  // changed since they were handed to it (the dictionary form edits them in place).
  void Synchroniser();

  QString FDossierHunspell;
  QString FDossierPersonnel;
  bool FRecense = false;
  std::vector<std::unique_ptr<TFileDicObj>> FDictionnaires;
  QHash<QString, TLangueOrthographe> FLangues;
  QHash<QString, QString> FErreurs;
  std::unique_ptr<TCorrecteurOrthographe> FCorrecteur;
  // The words last handed to the checker: a copy sharing the dictionary's list, so that any
  // change of the list shows as a list no longer shared.
  QStringList FMotsDonnes;
};

// Registers a TVelmoSpellChecker on the system's folders through TSpellVelmo::Init.
void InscrireCorrecteurOrthographe();
