// Opening a link or a file with the desktop's shell, and the description of icon-font
// characters (code and glyph name) for the debug views.
#pragma once
#include <QString>
#include <QStringList>

struct TypeInfoChar;

// Asks the shell to perform AOperation (empty: the default verb) on ATexte in a normal window;
// true when it could. A program name is run, a document or an address opened by the desktop.
bool ExecuterShell(const QString &ATexte, const QString &AOperation = QString());

// The kinds of link OuvrirLienShell tells apart.
enum class TGenreLien {
  Vide,        // blanks only: nothing is done
  Adresse,     // an http, https or mailto address (scheme without case): opened as given
  SansSchema,  // a host name with an optional path: opened as "http://" + the link
  Refuse       // another scheme, a path or what is no host name: never handed to the shell
};
TGenreLien GenreLien(const QString &ALien);

// Hands a link to the desktop: only http, https and mailto addresses, as given; a host name
// without scheme goes as "http://" + the link, never to the shell as a file or a program name.
// Anything else is refused silently with a trace line, as is a link the desktop could not open.
void OuvrirLienShell(const QString &ALien);

// For each character of ATexte: its code "#%.4x" in ACodes and " " followed by its glyph name
// in ANoms (empty when the icon font's list has none). Answers whether ATexte is not empty.
bool DecrireCaracteresGlyvon(const QString &ATexte, QStringList &ACodes, QStringList &ANoms);
// The code text, ":" and the name text of the character of AInfo; empty for no character.
QString DecrireCaractereGlyvon(const TypeInfoChar &AInfo);
