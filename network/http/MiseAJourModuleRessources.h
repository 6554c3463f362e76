// The update of a language resource module over HTTP: the module file and its ".md5" are
// fetched from a base address. The new module is written to a temporary file beside the old
// one, checked against the ".md5" when the server has one, and only then renamed over the old
// file, so a failed or damaged download always leaves the old module in place.
#pragma once
#include <QString>

class TCustomTraceur;

// Brings ANomFichier up to date from AAdresseBase (the module's file name, without folder, is
// appended to it); true when the file is up to date afterwards. HTTP failures raise.
bool MettreAJourModuleDeRessources(const QString &ANomFichier, const QString &AAdresseBase,
                                   TCustomTraceur *ATraceur);

// Makes this the update that language modules use (TModuleDeRessources::MettreAJour); called
// by the program entry at start-up.
void EnregistrerMiseAJourModuleDeRessources();
