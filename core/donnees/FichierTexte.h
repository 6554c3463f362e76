// Whole-text reading and writing of files, memory and compiled-in resources. Reading detects a
// byte-order mark (UTF-8, UTF-16 little or big endian) and otherwise decodes with the encoding
// the caller gives.
#pragma once
#include <cstdint>
#include <initializer_list>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/Fichiers.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Ressources.h"

// The messages of a file that cannot be opened or written: "%s" the file, "%s" the system's text.
DECLARE_RESOURCESTRING(FichierTexte_RS_OuvertureImpossible_SS);
DECLARE_RESOURCESTRING(FichierTexte_RS_EcritureImpossible_SS);

class TEncoding;

// Decodes a whole buffer the way the three streams below do; returns the buffer's size.
int64_t DecoderContenu(const QByteArray &octets, QString &contenu, TEncoding *encodageParDefaut);

// A file opened for whole-text operations.
class TFichierTexte {
 public:
  enum class TMode { Lecture, Ecriture, Creation };  // Creation creates or truncates
  // Raises EFOpenError with the system's message when the file cannot be opened.
  TFichierTexte(const QString &fichier, TMode mode);
  ~TFichierTexte();
  TFichierTexte(const TFichierTexte &) = delete;
  TFichierTexte &operator=(const TFichierTexte &) = delete;

  int64_t LireContenu(QString &contenu, TEncoding *encodageParDefaut);
  // Truncates, then writes the encoding's preamble and the encoded text; an empty text leaves
  // the file empty. Returns the bytes written; a failed write raises EWriteError.
  int64_t EcrireContenu(const QString &contenu, TEncoding *encodage);
  // Truncates, then writes the pieces one after the other (a text already encoded).
  int64_t EcrireOctets(std::initializer_list<QByteArrayView> morceaux);
  // Writes after what is already written (a text produced in pieces).
  void EcrireSuite(QByteArrayView octets);
  // Forces the written bytes to the disk (before a rename, for instance).
  void Synchroniser();
  const QString &NomFichier() const { return fichier_; }

 private:
  QString fichier_;
  TFichierDescripteur fichierOuvert_;
};

// A memory stream with whole-text operations.
class TFluxMemoireTexte {
 public:
  TFluxMemoireTexte() = default;
  explicit TFluxMemoireTexte(QByteArray octets) : octets_(std::move(octets)) {}
  int64_t LireContenu(QString &contenu, TEncoding *encodageParDefaut) const;
  int64_t EcrireContenu(const QString &contenu, TEncoding *encodage);
  void Ecrire(const QByteArray &octets) { octets_.append(octets); }
  const QByteArray &Octets() const { return octets_; }

 private:
  QByteArray octets_;
};

// A compiled-in resource ("Nom" is looked up as ":/Nom"; a name starting with ":/" as is).
// Raises EResNotFound (platform/base/Ressources.h) when there is no such resource.
class TRessourceTexte {
 public:
  explicit TRessourceTexte(const QString &nom);
  int64_t LireContenu(QString &contenu, TEncoding *encodageParDefaut) const;
  const QByteArray &Octets() const { return octets_; }

 private:
  QByteArray octets_;
};
