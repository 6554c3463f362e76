// One MIME entity: its header lines, and either its content (already in its transfer encoding)
// or its sub-parts separated by a boundary. EnChaine writes the entity, and its parts, as the
// text that follows the SMTP DATA command; header lines are folded at "; " and encoded as
// RFC 2047 words where they need it.
#pragma once
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/texte/Generics_Liste.h"

class TObjetMime {
 public:
  // "Content-Type: " + ATypeMedia, then "Content-Transfer-Encoding: " + ACodage when given.
  TObjetMime(const QString &ATypeMedia, const QString &ACodage);
  virtual ~TObjetMime();
  TObjetMime(const TObjetMime &) = delete;
  TObjetMime &operator=(const TObjetMime &) = delete;

  void AjouterEntete(const QString &AEntete);
  // A new part, owned by this entity.
  TObjetMime *AjouterSection(const QString &ATypeMedia, const QString &ACodage);
  TObjetMime *GetSection(int AIndice) const { return FSections.at(AIndice).get(); }
  int GetNombreSections() const { return static_cast<int>(FSections.size()); }
  TypeListe<QString> GetEntetes() const { return FEntetes; }
  const QString &GetContenu() const { return FContenu; }
  void SetContenu(const QString &AContenu) { FContenu = AContenu; }
  const QString &GetSeparateur() const { return FSeparateur; }
  void SetSeparateur(const QString &ASeparateur) { FSeparateur = ASeparateur; }
  bool GetReduireSiUneSeuleSection() const { return FReduireSiUneSeuleSection; }
  void SetReduireSiUneSeuleSection(bool AValeur) { FReduireSiUneSeuleSection = AValeur; }
  // Frees every part; headers and content stay.
  void Vider();

  // Base64 with padding, in lines of 76 characters separated by CRLF.
  static QString EncoderEnBase64(const QByteArray &AContenu);

  // The entity as sent: with AConteneur, "MIME-Version: 1.0" first and the multipart preamble.
  virtual QString EnChaine(const QStringList &AEntetesSuplementaires, bool AConteneur) const;

 protected:
  // EnChaine, where ADejaEncodees[i] tells that extra line i is already written with encoded
  // words (a mailbox encoded with its quotes paired): it is folded but not encoded again, as
  // encoding again would write its words as text that merely looks like encoded words.
  QString EnChaineAvecEntetesEncodees(const QStringList &AEntetesSuplementaires,
                                      const std::vector<bool> &ADejaEncodees,
                                      bool AConteneur) const;
  // Appends the entity to ASortie (what EnChaine answers, without copying the parts' texts).
  void EcrireDans(QString &ASortie, const QStringList &AEntetesSuplementaires,
                  const std::vector<bool> &ADejaEncodees, bool AConteneur) const;

  TypeListe<QString> FEntetes;
  QString FContenu;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  QString FSeparateur;
  bool FReduireSiUneSeuleSection = false;
};

// A header line cut at every "; " not preceded by a blank: the first line up to its ";", each
// continuation line a tab and the text after the "; ".
QStringList PlierEntete(const QString &AEntete);
