// Version numbers: comparison number by number, the byte form that crosses the update-service
// pipe, the XML form, and the version a program file carries.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/systeme/VersionElf.h"

class TDomNode;

struct TypeVersion {
  // Most significant first; empty is the empty version.
  std::vector<uint32_t> Numeros;

  TypeVersion() = default;
  TypeVersion(std::initializer_list<uint32_t> numeros) : Numeros(numeros) {}
  explicit TypeVersion(std::vector<uint32_t> numeros) : Numeros(std::move(numeros)) {}
  // A copy cut or padded with zeros to that many numbers.
  TypeVersion(const TypeVersion &version, int nombreNumeros);

  // Byte form: one byte per number when the first is below 255 and every other at most 255;
  // otherwise 255 followed by every number as 4 bytes, most significant first.
  QByteArray EnOctets() const;
  // The reverse; raises Exception "Numéros de version invalides." for a malformed form.
  static TypeVersion DepuisOctets(const QByteArray &octets);

  // The numbers from index commencerA on, joined by the separator.
  QString EnChaine(const QString &separateur = QStringLiteral("."), int commencerA = 0) const;
  // Numbers separated by "."; false (and the version untouched) for anything else.
  static bool TryDepuisChaine(const QString &texte, TypeVersion &version);
  static TypeVersion DepuisChaine(const QString &texte);  // raises EConvertError

  static int Comparer(const TypeVersion &gauche, const TypeVersion &droite);
  static int ComparerNumeros(const std::vector<uint32_t> &gauche,
                             const std::vector<uint32_t> &droite);

  uint32_t VersionMajeure() const { return Numeros.empty() ? 0 : Numeros.front(); }
  // The version without its trailing zeros (1.2.0.0 gives 1.2).
  TypeVersion EnleverZerosALaFin() const;

  // Replaces the child element "TypeVersion" of the node by a new one holding one "Numero"
  // element per number; returns it.
  TDomNode SerialiserDansXml(const TDomNode &noeud) const;
  // Reads the child element "TypeVersion" of the node (the empty version when there is none).
  static TypeVersion DeserialiserDepuisXml(const TDomNode &noeud);

  friend bool operator==(const TypeVersion &a, const TypeVersion &b) { return Comparer(a, b) == 0; }
  friend bool operator!=(const TypeVersion &a, const TypeVersion &b) { return Comparer(a, b) != 0; }
  friend bool operator<(const TypeVersion &a, const TypeVersion &b) { return Comparer(a, b) < 0; }
  friend bool operator<=(const TypeVersion &a, const TypeVersion &b) { return Comparer(a, b) <= 0; }
  friend bool operator>(const TypeVersion &a, const TypeVersion &b) { return Comparer(a, b) > 0; }
  friend bool operator>=(const TypeVersion &a, const TypeVersion &b) { return Comparer(a, b) >= 0; }
};

// Exactly 4 numbers and the fourth at least 128.
bool EstVersionMarquee(const TypeVersion &version);

// Four numbers: the high and low halves of the file version's most significant part, then of
// its least significant part.
TypeVersion VersionFichier(const QString &fichier);
// The version of a loaded module (a handle from dlopen; nullptr for the program itself).
TypeVersion VersionModule(void *module);
// The version of the running program, read once.
TypeVersion VersionProgramme();
bool EstProgramme64Bits();
bool EstProcessusWow64();  // never on Linux
