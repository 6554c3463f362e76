// One HTML mail under composition: a MIME entity whose tree is fixed at creation (multipart/mixed
// holding a multipart/related body that holds the text/html part), with its recipients, subject,
// identifier, date and extra headers. EntetesEtContenuOctets gives the complete message. Also the
// routines callers use around a mail: typed address lists, the RFC 822 date, the HTML prologue
// and epilogue, and the content type of a file extension.
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "mail/enregistrements/Type_EMail.h"
#include "mail/mime/ObjetMime.h"

class TCourrierHtml;

// The class reference of a mail class, so that a batch creates mails of a subclass it is given
// (the virtual constructor of the mail).
struct TDescripteurClasseCourrierHtml {
  QString Nom;
  const TDescripteurClasseCourrierHtml *Parent;
  std::unique_ptr<TCourrierHtml> (*Creer)(const QString &ASeparateur);
};
using TClasseCourrierHtml = const TDescripteurClasseCourrierHtml *;

class TCourrierHtml : public TObjetMime {
 public:
  explicit TCourrierHtml(const QString &ASeparateur);

  static TClasseCourrierHtml Classe();
  virtual TClasseCourrierHtml ClassType() const { return Classe(); }
  // A new mail of the class AClasse (TCourrierHtml or a subclass).
  static std::unique_ptr<TCourrierHtml> Create(TClasseCourrierHtml AClasse,
                                               const QString &ASeparateur);

  void AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail &ANomsEtAdresses,
                                   TypeGenreDestinataireEMail AGenre);
  // A complete header line (name, colon, blank, value), written after the mail's own.
  void AjouterEntetePersonnalise(const QString &AEntete);

  TObjetMime *GetCorps() const { return GetSection(0); }
  TObjetMime *GetSectionHtml() const { return GetCorps()->GetSection(0); }
  // The HTML text with the entities of characters from 128 up decoded.
  QString GetContenuHtml() const;
  // Stores the text with every character US-ASCII cannot carry written as an HTML entity.
  void SetContenuHtml(const QString &AValeur);
  // An attachment part (base64), its content type from the extension after the first dot.
  TObjetMime *AjouterPieceJointe(const QByteArray &APieceJointe, const QString &ANomPieceJointe);
  virtual void Finaliser(const QString &ADateRfc822);
  // The complete message: the mail's header lines, then the MIME entity, as the bytes sent.
  QByteArray EntetesEtContenuOctets(const TypeInfoExpediteurSmtp &AInfoExpediteur) const;
  // The same as text.
  QString EntetesEtContenu(const TypeInfoExpediteurSmtp &AInfoExpediteur) const;

  const TypeDestinatairesEMail &GetDestinataires() const { return FDestinataires; }
  const QString &GetObjet() const { return FObjet; }
  void SetObjet(const QString &AObjet) { FObjet = AObjet; }
  const QString &GetNomMailer() const { return FNomMailer; }
  void SetNomMailer(const QString &ANom) { FNomMailer = ANom; }
  const QString &GetIdentifiant() const { return FIdentifiant; }
  void SetIdentifiant(const QString &AIdentifiant) { FIdentifiant = AIdentifiant; }
  const QString &GetDateRfc822Courrier() const { return FDateRfc822; }
  const QString &GetDeLaPartDe() const { return FDeLaPartDe; }
  void SetDeLaPartDe(const QString &AValeur) { FDeLaPartDe = AValeur; }
  const QStringList &GetEntetesSup() const { return FEntetesSup; }
  bool GetAvecAttachement() const { return FAvecAttachement; }

  // A list of addresses as a user types it, each with the display name made of APrenom and ANom.
  static bool TryConstruireNomsEtAdressesEMail(const QString &APrenom, const QString &ANom,
                                               const QString &AEmail,
                                               TypeNomsEtAdressesEMail &ANomsEtAdresses);
  // Exception "L'adresse e-mail "%s" est mal formée." when the list does not parse.
  static TypeNomsEtAdressesEMail ConstruireNomsEtAdressesEMail(const QString &APrenom,
                                                               const QString &ANom,
                                                               const QString &AEmail);
  // The local time of the clock service as an RFC 822 date with the zone's offset.
  static QString GetDateRfc822();
  static QString DebutHTML(const QString &AObjet);
  static QString FinHTML();
  // The text after the first "." of the name; empty without one.
  static QString ExtraireExtension(const QString &ANomCompletFichier);
  // The content type of a lower-case extension; "application/octet-stream" otherwise.
  static QString TypeContenuExtension(const QString &AExtension);

 protected:
  TypeDestinatairesEMail FDestinataires;
  QString FObjet;
  QString FNomMailer;
  QString FIdentifiant;
  QString FDateRfc822;
  QString FDeLaPartDe;
  QStringList FEntetesSup;
  bool FAvecAttachement = false;
};

// The class reference of a subclass T of TCourrierHtml, created on first use.
template <class T>
TClasseCourrierHtml DeclarerClasseCourrierHtml(const char *ANom, TClasseCourrierHtml AParent) {
  static const TDescripteurClasseCourrierHtml descripteur{
      QString::fromUtf8(ANom), AParent,
      [](const QString &ASeparateur) -> std::unique_ptr<TCourrierHtml> {
        return std::make_unique<T>(ASeparateur);
      }};
  return &descripteur;
}
