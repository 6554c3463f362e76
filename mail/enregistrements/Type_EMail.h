// The vocabulary of the mail subsystem: mailboxes, recipients by kind, a composed mail as the
// SMTP client sends it, the sender accounts, the SMTP and OAuth configurations, and the checks
// that tell whether parameters are complete or tokens must be refreshed. Plain records with value
// semantics; every record holding ciphered values has a Dupliquer that shares no data, for the
// records that cross threads.
#pragma once
#include <array>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/base/Types.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

enum TypeGenreDestinataireEMail : Byte { gdeDirect, gdeEnCopie, gdeEnCopieCachee };
enum TypeGenreAuthentificationSmtp : Byte { gasIdentifiantMotDePasse, gasOAuth };
enum TypeScenarioOAuth : Byte { soaCodeGrant, soaDeviceGrant };

// Text forms kept by the parameter storage: "CodeGrant", "DeviceGrant", "IdentifiantMotDePasse",
// "OAuth". Reading compares exactly and leaves the value untouched on any other text.
QString ScenarioOAuthEnTexte(TypeScenarioOAuth AScenario);
bool TexteEnScenarioOAuth(const QString &ATexte, TypeScenarioOAuth &AScenario);
QString GenreAuthentificationEnTexte(TypeGenreAuthentificationSmtp AGenre);
bool TexteEnGenreAuthentification(const QString &ATexte, TypeGenreAuthentificationSmtp &AGenre);

// A copy of the text with its own characters (QString shares them otherwise).
QString CopiePrivee(const QString &ATexte);
QByteArray CopiePrivee(const QByteArray &AOctets);

struct TypeNomEtAdresseEMail {
  QString Nom;
  QString Adresse;

  static TypeNomEtAdresseEMail Create(const QString &ANom, const QString &AAdresse);
  // CR, LF and the other control characters become `_`, so that a name can never start a header
  // line of its own. Quote marks and angle brackets are the name's own: they stay, and the
  // mailbox text quotes them.
  static QString RemplacerCaracteresIndesirables(const QString &ANom);
  // The name as an RFC 5322 quoted string: its quote marks and backslashes escaped.
  static QString NomEntreGuillemets(const QString &ANom);
  // The mailbox text: "Nom" <Adresse> (the name quoted as above), or the bare address without a
  // name.
  explicit operator QString() const;
  QString EnChaine() const { return QString(*this); }
  // The mailbox as the user wrote it and reads it: Nom <Adresse>, the name unquoted and
  // unescaped (only the mailbox text above is the wire form), or the bare address.
  QString EnTexteAffiche() const;
  TypeNomEtAdresseEMail Dupliquer() const;
  friend bool operator==(const TypeNomEtAdresseEMail &, const TypeNomEtAdresseEMail &) = default;
};

using TypeNomsEtAdressesEMail = QList<TypeNomEtAdresseEMail>;
// One array per kind, in the order of TypeGenreDestinataireEMail.
using TypeDestinatairesEMail = std::array<TypeNomsEtAdressesEMail, 3>;

// The mailbox texts of every recipient: direct ones, then copies, then blind copies.
QStringList ChainesDestinataires(const TypeDestinatairesEMail &ADestinataires);
// The same recipients as the user reads them (`EnTexteAffiche`), in the same order.
QStringList TextesAffichesDestinataires(const TypeDestinatairesEMail &ADestinataires);
TypeDestinatairesEMail DupliquerDestinataires(const TypeDestinatairesEMail &ADestinataires);

struct TypeCourrierSmtp {
  QString Identifiant;
  TypeNomEtAdresseEMail Expediteur;
  TypeDestinatairesEMail Destinataires;
  QString Objet;
  bool AvecAttachement = false;
  // The message as composed: 7-bit for a mail of this program, the UTF-8 of its text otherwise
  // (sent as it is to a server that takes SMTPUTF8, each character above 127 as "?" to others).
  QByteArray Donnees;
  QString ComplErreur;

  static TypeCourrierSmtp Create(const QString &AIdentifiant,
                                 const TypeNomEtAdresseEMail &AExpediteur,
                                 const TypeDestinatairesEMail &ADestinataires,
                                 const QString &AObjet, bool AAvecAttachement,
                                 const QByteArray &ADonnees, const QString &AComplErreur);
  TypeCourrierSmtp Dupliquer() const;
  // The distinct non-empty addresses of every kind, in ordinal order. Exception
  // "Impossible d'envoyer un courrier électronique sans destinataire." without any recipient.
  QStringList AdressesDestinataires() const;
};
using TypeCourriersSmtp = QList<TypeCourrierSmtp>;

struct TypeInfoExpediteurSmtp {
  TypeNomEtAdresseEMail NomEtAdresse;
  QString AdresseReponse;
  bool ConserverUneCopie = false;
  QString AdresseDesCopies;
  bool TousEnCopieCachee = false;
  bool EnvoyerSurLeServeur = false;
  bool UtiliserIdentiteConnecte = false;
  bool EstPartage = false;
  TypeMotDePasseChiffre CleRecuperation;
  bool Confirmes = false;

  bool ParametresIncomplets() const;
  TypeInfoExpediteurSmtp Dupliquer() const;
};

struct TypeComptesExpediteur {
  QList<TypeInfoExpediteurSmtp> InfoExpediteurs;
  QString CompteUtilise;
  bool EnvoyerSurLeServeur = false;

  TypeInfoExpediteurSmtp GetInfoExpediteur() const;
  bool ParametresIncomplets() const;
  TypeComptesExpediteur Dupliquer() const;
};

struct TypeConfigOAuthSmtp {
  TypeScenarioOAuth Scenario = soaCodeGrant;
  TypeLoginChiffre IdClient;
  TypeMotDePasseChiffre SecretClient;
  QString PointTermAutorisation;
  QString PointTermJeton;
  QString PointTermPeripherique;
  QString Etendue;
  bool Pkce = false;
  bool AvecJetons = false;
  TypeMotDePasseChiffre JetonAcces;
  TypeMotDePasseChiffre JetonActualisation;
  Int64 ExpirationJetonAcces = 0;  // on the tick-count time base

  void InitialiserValeursChiffrees();
  bool ParametresIncomplets(bool AJetonObligatoire) const;
  bool JetonsOAuthAMettreAJour() const;
  TypeConfigOAuthSmtp Dupliquer() const;
  bool MemeValeurQue(const TypeConfigOAuthSmtp &AConfig) const;
};

struct TypeConfigSmtp {
  QString NomServeur;
  Word PortTcpServeur = 0;
  bool AvecAuthentification = false;
  TypeLoginChiffre Identifiant;
  TypeGenreAuthentificationSmtp GenreAuthentification = gasIdentifiantMotDePasse;
  TypeMotDePasseChiffre MotDePasse;
  TypeConfigOAuthSmtp ConfigOAuth;
  bool TLSImplicite = false;
  bool SansChiffrement = false;
  bool AccepterAnciennesVersionsTLS = false;
  Int64 TimeOut = 0;
  bool Confirmes = false;

  void InitialiserValeursChiffrees();
  bool ParametresIncomplets() const;
  // Exception "Les paramètres d'envoi des e-mails sont incomplets." when incomplete.
  void Verifier() const;
  bool JetonsOAuthAMettreAJour() const;
  TypeConfigSmtp Dupliquer() const;
  // Every field but Confirmes.
  bool Equals(const TypeConfigSmtp &AConfig) const;
};

struct TypeParametresSmtp {
  TypeComptesExpediteur ComptesExpediteur;
  TypeConfigSmtp ConfigSmtp;

  bool ParametresIncomplets() const;
  bool JetonsOAuthAMettreAJour() const;
  TypeInfoExpediteurSmtp GetInfoExpediteur() const;
  TypeParametresSmtp Dupliquer() const;
};

// The defaults the storage also falls back to.
extern const TypeComptesExpediteur ComptesExpediteurParDefaut;
extern const TypeInfoExpediteurSmtp InfoExpediteurParDefaut;
extern const TypeConfigSmtp ConfigSmtpParDefaut;
