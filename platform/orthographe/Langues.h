// The languages spell checking can work in: one per hunspell dictionary installed in the
// system's dictionary folder (an .aff file and a .dic file of one name), tagged after the file
// name as the platform tags languages ("fr_FR" gives "fr-FR").
#pragma once
#include <vector>

#include <QString>

struct TLangueOrthographe {
  QString Tag;        // "fr-FR"
  QString CheminAff;  // the affix file
  QString CheminDic;  // the word list
};

// $VELMO_DICTIONNAIRES_HUNSPELL when set (the tests point it at a folder of their choice), else
// the system's /usr/share/hunspell.
QString DossierDictionnairesHunspell();

// The languages of ADossier, sorted by tag; none when the folder is missing or unreadable.
std::vector<TLangueOrthographe> LanguesOrthographe(
    const QString &ADossier = DossierDictionnairesHunspell());

// "fr_FR" -> "fr-FR".
QString TagDepuisNomFichier(const QString &ANomBase);
