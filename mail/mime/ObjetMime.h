// One MIME entity: its header lines, and either its content (already in its transfer encoding,
// except a part declared 7bit or 8bit, written in the encoding its content calls for) or its
// sub-parts separated by a boundary. EnOctets writes the entity, and its parts, as the
// bytes that follow the SMTP DATA command (EnChaine: the same as text); header lines are folded
// at "; " and encoded as RFC 2047 words where they need it. The content is kept as bytes (the
// UTF-8 of a text given as one) and the entity is written into one buffer made to its size: a
// mail is mostly its Base64 and HTML, which are then copied once, never widened to UTF-16.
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
  // The content as text (its bytes read as UTF-8).
  QString GetContenu() const { return QString::fromUtf8(FContenu); }
  void SetContenu(const QString &AContenu) { FContenu = AContenu.toUtf8(); }
  const QByteArray &GetContenuOctets() const { return FContenu; }
  void SetContenuOctets(const QByteArray &AContenu) { FContenu = AContenu; }
  const QString &GetSeparateur() const { return FSeparateur; }
  void SetSeparateur(const QString &ASeparateur) { FSeparateur = ASeparateur; }
  bool GetReduireSiUneSeuleSection() const { return FReduireSiUneSeuleSection; }
  void SetReduireSiUneSeuleSection(bool AValeur) { FReduireSiUneSeuleSection = AValeur; }
  // Frees every part; headers and content stay.
  void Vider();

  // Base64 with padding, in lines of 76 characters separated by CRLF.
  static QString EncoderEnBase64(const QByteArray &AContenu);
  // The same as bytes, written in place into a buffer of the exact size.
  static QByteArray EncoderEnBase64Octets(const QByteArray &AContenu);

  // The entity as sent: with AConteneur, "MIME-Version: 1.0" first and the multipart preamble.
  QByteArray EnOctets(const QStringList &AEntetesSuplementaires, bool AConteneur) const;
  // EnOctets as text.
  QString EnChaine(const QStringList &AEntetesSuplementaires, bool AConteneur) const;

 protected:
  // EnOctets, where ADejaEncodees[i] tells that extra line i is already written with encoded
  // words (a mailbox encoded with its quotes paired): it is folded but not encoded again, as
  // encoding again would write its words as text that merely looks like encoded words.
  QByteArray OctetsAvecEntetesEncodees(const QStringList &AEntetesSuplementaires,
                                       const std::vector<bool> &ADejaEncodees,
                                       bool AConteneur) const;
  // Appends the entity to ASortie (what EnOctets answers, without copying the parts' contents
  // more than once).
  void EcrireDans(QByteArray &ASortie, const QStringList &AEntetesSuplementaires,
                  const std::vector<bool> &ADejaEncodees, bool AConteneur) const;
  // An upper bound of what EcrireDans appends for the contents and boundaries, and a margin for
  // the header lines: the buffer is reserved once.
  qsizetype TailleEstimee() const;

  TypeListe<QString> FEntetes;
  QByteArray FContenu;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  QString FSeparateur;
  bool FReduireSiUneSeuleSection = false;
};

// The transfer encoding a part's content calls for when it was declared 7bit or 8bit: base64
// for a NUL byte or for 8-bit bytes that make 17 % of it or more, quoted-printable for fewer
// 8-bit bytes or a line over 998 octets, else the content as it is (GMime's rule).
enum class TCodageTransfert { SeptBits, QuotedPrintable, Base64 };
TCodageTransfert CodageSelonContenu(const QByteArray &AContenu);
// RFC 2045 quoted-printable in lines of at most 76 characters; every line end of the content
// (CR LF, a lone CR or a lone LF) is a CR LF of the encoded text.
QByteArray EncoderQuotedPrintable(const QByteArray &AContenu);

// A header line folded where its grammar allows it: the parameters of Content-Type and
// Content-Disposition, cut at every "; " not preceded by a blank and outside a quoted string
// (the first line up to its ";", each continuation line a tab and the text after the "; ").
// Any other header is one line: a fold inside an unstructured text or a phrase would change
// what a reader gets back (the blank between two encoded words is dropped, a name is split).
QStringList PlierEntete(const QString &AEntete);
