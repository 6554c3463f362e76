/*
 * Reads the SMTP configuration and the sender from the current user's registry, and writes them
 * back. A read tries four sources in turn: the program's own key, Internet Account Manager, the
 * messaging profiles, then the account file of Windows Mail. The first that answers wins, and the
 * defaults serve when none does. Each source fills a local value and hands it over only at its
 * end, and Essayer turns its exceptions into "not found", so a half-read source never reaches the
 * caller. Writing touches the program's own key alone, which then takes precedence over the
 * imports.
 */
#include "mail/parametres/StrategiesParametresSMTPRegistre.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include "core/objets/QvTickCount.h"
#include "mail/parametres/CompteWindowsMail.h"
#include "platform/base/Exceptions.h"
#include "platform/registry/Registry.h"
#include "security/chiffrement/ChiffrementVelmo.h"

// Both strategies keep their values side by side in this key, so a value name added to one must
// not exist in the other.
const QString CleRegistreParametresSmtp = QStringLiteral("\\Software\\Velmo\\Parametres SMTP");

namespace {

const QString CleIam = QStringLiteral("\\Software\\Microsoft\\Internet Account Manager");
const QString CleProfilsNt = QStringLiteral(
    "\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles");
const QString CleProfils =
    QStringLiteral("\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles");
const QString CleWindowsMail = QStringLiteral("\\Software\\Microsoft\\Windows Mail");

// A profile tree deeper than this is not a mail profile but a damaged or hostile hive.
constexpr int ProfondeurMaxProfils = 64;

// A source that lacks a required value, or holds one of another type, is not found.
struct ESourceAbsente {};

// The type is checked before reading, so a port stored as text, for example, makes the whole
// source count as absent and the search goes on with the next one.
int EntierRequis(TRegistry &ARegistre, const QString &ANom) {
  if (ARegistre.GetDataType(ANom) != TRegDataType::rdInteger) throw ESourceAbsente();
  return ARegistre.ReadInteger(ANom);
}

QByteArray BinaireRequis(TRegistry &ARegistre, const QString &ANom) {
  if (ARegistre.GetDataType(ANom) != TRegDataType::rdBinary) throw ESourceAbsente();
  return ARegistre.ReadBinaryData(ANom);
}

template <class T>
T ChiffreDepuisOctets(const QByteArray &AOctets, const char *AChiffresMode) {
  // The registry holds the bytes without the mode digits, which are added back here: the bytes 0A
  // FF of a login become the text "0AFF01000000", and those of a password "0AFF00000000". The two
  // suffixes are not interchangeable.
  T valeur;
  valeur.SetValeurHexa(QString::fromLatin1(AOctets.toHex().toUpper()) +
                       QString::fromLatin1(AChiffresMode));
  return valeur;
}
TypeLoginChiffre LoginDepuisOctets(const QByteArray &AOctets) {
  return ChiffreDepuisOctets<TypeLoginChiffre>(AOctets, "01000000");
}
TypeMotDePasseChiffre MotDePasseDepuisOctets(const QByteArray &AOctets) {
  return ChiffreDepuisOctets<TypeMotDePasseChiffre>(AOctets, "00000000");
}

// Imported logins are compared exactly, as the mail program that stored them did.
TypeLoginChiffre LoginImporte(const QString &AClair) {
  TypeLoginChiffre login(AClair);
  login.SetModeComparaison({});
  return login;
}

// A binary text of the messaging profiles: UTF-16LE with its terminating null.
std::optional<QString> TexteBinaire(TRegistry &ARegistre, const QString &ANom) {
  if (ARegistre.GetDataType(ANom) != TRegDataType::rdBinary) return std::nullopt;
  const QByteArray octets = ARegistre.ReadBinaryData(ANom);
  // The last two bytes are dropped as the terminator without being looked at. Six bytes, 41 00 42
  // 00 00 00, give (6 - 2) / 2 = 2 characters, "AB"; fewer than two bytes give an empty text
  // instead of a negative length, and an odd last byte is lost in the division.
  const qsizetype caracteres = octets.size() >= 2 ? (octets.size() - 2) / 2 : 0;
  QString texte(caracteres, Qt::Uninitialized);
  for (qsizetype i = 0; i < caracteres; ++i)
    texte[i] = QChar(static_cast<char16_t>(static_cast<uint8_t>(octets[2 * i]) |
                                           static_cast<uint8_t>(octets[2 * i + 1]) << 8));
  return texte;
}

// The paths given here start with a backslash and so count from the root key, not from the key
// already open. Callers rely on it when they open a second key with the same object.
bool OuvrirLecture(TRegistry &ARegistre, const QString &ACle) {
  ARegistre.SetRootKey(HKEY_CURRENT_USER);
  return ARegistre.OpenKeyReadOnly(ACle);
}

// Depth first, sub-keys in the order the registry lists them: the first key that satisfies
// ATrouve, left open in ARegistre.
template <class F>
bool ChercherProfil(TRegistry &ARegistre, const QString &ACle, F &&ATrouve, int AProfondeur = 0) {
  // The root has depth 0, so keys down to depth 64 are examined and those at 65 are not. A key
  // that cannot be opened is passed over with all its sub-keys, and the search goes on with its
  // neighbours.
  if (AProfondeur > ProfondeurMaxProfils || !OuvrirLecture(ARegistre, ACle)) return false;
  if (ATrouve(ARegistre)) return true;
  // The names are taken before going down, because the recursion opens other keys on this same
  // ARegistre.
  const QStringList sousCles = ARegistre.GetKeyNames();
  for (const QString &sousCle : sousCles)
    if (ChercherProfil(ARegistre, ACle + u'\\' + sousCle, ATrouve, AProfondeur + 1)) return true;
  return false;
}

bool OuvrirProfils(TRegistry &ARegistre, const auto &ATrouve) {
  // A separate object only tests whether the Windows NT root exists; ChercherProfil opens the
  // chosen root itself. The presence of that root decides, not its content: when it opens but
  // holds no matching profile, the older root is not searched.
  TRegistry essai(KEY_READ);
  const QString racine = OuvrirLecture(essai, CleProfilsNt) ? CleProfilsNt : CleProfils;
  return ChercherProfil(ARegistre, racine, ATrouve);
}

// "%NAME%" replaced by the variable's value, as the registry's expandable strings are.
QString DevelopperVariables(const QString &ATexte) {
  // Goes from one pair of percent signs to the next. In "%SystemDrive%\Mail" the signs are at 0
  // and 12: the variable's value is added, i becomes 13, and the next round finds no sign and
  // copies "\Mail".
  QString r;
  qsizetype i = 0;
  while (i < ATexte.size()) {
    const qsizetype debut = ATexte.indexOf(u'%', i);
    const qsizetype fin = debut < 0 ? -1 : ATexte.indexOf(u'%', debut + 1);
    // No complete pair is left, so the rest is copied as it stands, a lone percent sign included.
    if (fin < 0) {
      r += ATexte.mid(i);
      break;
    }
    r += ATexte.mid(i, debut - i);
    const QString nom = ATexte.mid(debut + 1, fin - debut - 1);
    // An empty name ("%%") or an unknown variable is copied with its percent signs, so the text
    // stays recognisable instead of losing a piece.
    if (!nom.isEmpty() && qEnvironmentVariableIsSet(nom.toLocal8Bit().constData()))
      r += qEnvironmentVariable(nom.toLocal8Bit().constData());
    else
      r += ATexte.mid(debut, fin - debut + 1);
    // Resumes after the closing sign in the source text, so percent signs inside a substituted
    // value are not expanded again, and the loop always advances.
    i = fin + 1;
  }
  return r;
}

// The first account file of Windows Mail's store, read; nullopt when none loads.
std::optional<TypeCompteWindowsMail> CompteWindowsMail() {
  TRegistry registre(KEY_READ);
  if (!OuvrirLecture(registre, CleWindowsMail)) return std::nullopt;
  QString dossier = DevelopperVariables(registre.ReadString(QStringLiteral("Store Root")));
  // Brought to Qt's separator before the folder is added: "C:\Mail" and "C:\Mail\" both end as
  // "C:/Mail/Local Folders/".
  dossier.replace(u'\\', u'/');
  if (!dossier.isEmpty() && !dossier.endsWith(u'/')) dossier += u'/';
  dossier += QStringLiteral("Local Folders/");
  // Sorted by name so that the choice is stable: the configuration and the sender are read by
  // separate calls, and both must land on the same account file.
  const QStringList fichiers =
      QDir(dossier).entryList({QStringLiteral("*.oeaccount")}, QDir::Files, QDir::Name);
  if (fichiers.isEmpty()) return std::nullopt;
  QFile fichier(dossier + fichiers.first());
  if (!fichier.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte more than the limit is asked for, which lets the parser tell a file that is too large
  // from one of exactly the permitted size, without loading all of it.
  const QByteArray octets = fichier.read(TailleMaxCompteWindowsMail + 1);
  return LireCompteWindowsMail(octets);
}

// ---- configuration ----------------------------------------------------------------------------

bool LireConfigPropre(TypeConfigSmtp &AConfig) {
  TRegistry r(KEY_READ);
  if (!OuvrirLecture(r, CleRegistreParametresSmtp)) return false;
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  // Starts as confirmed because the key is the program's own. It falls back to false in three
  // cases below: a login without its encrypted form, an authentication kind that is not
  // recognised, and a password without its current encrypted form.
  c.Confirmes = true;
  c.NomServeur = r.ReadString(QStringLiteral("NomServeur"));
  c.PortTcpServeur = static_cast<Word>(EntierRequis(r, QStringLiteral("PortIpServeur")));
  c.AvecAuthentification = EntierRequis(r, QStringLiteral("AvecAuthentification")) != 0;
  // The presence of the encrypted value decides: if it exists with the wrong type, the whole
  // source is given up rather than replaced by the plain login.
  if (r.ValueExists(QStringLiteral("IdentifiantChiffre"))) {
    c.Identifiant = LoginDepuisOctets(BinaireRequis(r, QStringLiteral("IdentifiantChiffre")));
  } else {
    c.Identifiant = LoginImporte(r.ReadString(QStringLiteral("Identifiant")));
    c.Confirmes = false;
  }
  if (r.ValueExists(QStringLiteral("GenreAuthentification"))) {
    // With an unrecognised kind the OAuth values are not read at all and keep their defaults.
    if (TexteEnGenreAuthentification(r.ReadString(QStringLiteral("GenreAuthentification")),
                                     c.GenreAuthentification)) {
      TypeConfigOAuthSmtp &o = c.ConfigOAuth;
      TexteEnScenarioOAuth(r.ReadString(QStringLiteral("Scenario")), o.Scenario);
      // Required whatever the authentication kind, since Ecrire writes the client values for each
      // configuration, OAuth or not. A new required value added here would make keys written
      // before it unreadable, and the read would move on to the imports.
      o.IdClient = LoginDepuisOctets(BinaireRequis(r, QStringLiteral("IdClient")));
      o.SecretClient = MotDePasseDepuisOctets(BinaireRequis(r, QStringLiteral("SecretClient")));
      o.PointTermAutorisation = r.ReadString(QStringLiteral("PointTermAutorisation"));
      o.PointTermJeton = r.ReadString(QStringLiteral("PointTermJeton"));
      o.PointTermPeripherique = r.ReadString(QStringLiteral("PointTermPeripherique"));
      o.Etendue = r.ReadString(QStringLiteral("Etendue"));
      o.Pkce = EntierRequis(r, QStringLiteral("Pkce")) != 0;
      // The expiry stands for the three token values: when it exists, both tokens must be there
      // too, or the source is given up. Ecrire keeps to this by writing the three together or
      // deleting the three together.
      if (r.ValueExists(QStringLiteral("ExpirationJetonAcces"))) {
        o.AvecJetons = true;
        o.ExpirationJetonAcces = static_cast<Int64>(
            TexteUtcVersTickCount(r.ReadString(QStringLiteral("ExpirationJetonAcces"))));
        o.JetonAcces = MotDePasseDepuisOctets(BinaireRequis(r, QStringLiteral("JetonAcces")));
        o.JetonActualisation =
            MotDePasseDepuisOctets(BinaireRequis(r, QStringLiteral("JetonActualisation")));
      }
    } else {
      c.Confirmes = false;
    }
  }
  if (r.ValueExists(QStringLiteral("MotDePasseChiffre"))) {
    c.MotDePasse = MotDePasseDepuisOctets(BinaireRequis(r, QStringLiteral("MotDePasseChiffre")));
  } else {
    QString ancien;
    // An older form of the password is deciphered and put into the current type; with neither form
    // present the password is empty. Both cases leave the configuration unconfirmed.
    if (r.ValueExists(QStringLiteral("MotDePasseCrypte"))) {
      const QByteArray octets = BinaireRequis(r, QStringLiteral("MotDePasseCrypte"));
      ancien = DechiffrerEnChaine(octets.constData(), octets.size());
    }
    c.MotDePasse = TypeMotDePasseChiffre(ancien);
    c.Confirmes = false;
  }
  // From here on the values are optional: a missing one keeps what the defaults gave, so a key
  // that lacks them can still be read.
  if (r.ValueExists(QStringLiteral("TLSImplicite")))
    c.TLSImplicite = r.ReadBool(QStringLiteral("TLSImplicite"));
  if (r.ValueExists(QStringLiteral("IgnorerStartTls")))
    c.SansChiffrement = r.ReadBool(QStringLiteral("IgnorerStartTls"));
  if (r.ValueExists(QStringLiteral("AccepterAnciennesVersionsTLS")))
    c.AccepterAnciennesVersionsTLS = r.ReadBool(QStringLiteral("AccepterAnciennesVersionsTLS"));
  if (r.ValueExists(QStringLiteral("TimeOut")))
    c.TimeOut = static_cast<Int64>(r.ReadInteger(QStringLiteral("TimeOut")));
  // Comes once the encrypted fields are set. Each configuration source ends with this call, as
  // does the fallback to the defaults in Lire, and a new source must do the same.
  c.InitialiserValeursChiffrees();
  AConfig = std::move(c);
  return true;
}

// Only the login is imported. No import source reads a password, so an imported configuration with
// authentication still needs one from the user.
void AuthentificationImportee(TypeConfigSmtp &AConfig, const QString &ALogin) {
  AConfig.AvecAuthentification = true;
  AConfig.GenreAuthentification = gasIdentifiantMotDePasse;
  AConfig.Identifiant = LoginImporte(ALogin);
}

bool LireConfigIam(TypeConfigSmtp &AConfig) {
  TRegistry r(KEY_READ);
  if (!OuvrirLecture(r, CleIam)) return false;
  // The value is the name of a sub-key of Accounts, which is then opened with the same object;
  // from there on the values come from that account.
  const QString compte = r.ReadString(QStringLiteral("Default Mail Account"));
  if (!OuvrirLecture(r, CleIam + QStringLiteral("\\Accounts\\") + compte)) return false;
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = r.ReadString(QStringLiteral("SMTP Server"));
  if (r.ValueExists(QStringLiteral("SMTP Port")))
    c.PortTcpServeur = static_cast<Word>(r.ReadInteger(QStringLiteral("SMTP Port")));
  const int sicily = r.ValueExists(QStringLiteral("SMTP Use Sicily"))
                         ? r.ReadInteger(QStringLiteral("SMTP Use Sicily"))
                         : 0;
  // With 2 the outgoing server takes the login of the incoming mail, with 3 it has a login of its
  // own. Any other value, a missing one read as 0 included, keeps the default authentication
  // setting with an empty login.
  if (sicily == 2)
    AuthentificationImportee(c, r.ReadString(QStringLiteral("POP3 User Name")));
  else if (sicily == 3)
    AuthentificationImportee(c, r.ReadString(QStringLiteral("SMTP User Name")));
  else
    c.Identifiant = LoginImporte(QString());
  c.MotDePasse = TypeMotDePasseChiffre(QString());
  c.InitialiserValeursChiffrees();
  AConfig = std::move(c);
  return true;
}

bool LireConfigProfils(TypeConfigSmtp &AConfig) {
  TRegistry r(KEY_READ);
  // The first key with a binary "SMTP Server" is taken as the account and stays open in r, so the
  // reads that follow come from it.
  if (!OuvrirProfils(r, [](TRegistry &ACle) {
        return ACle.GetDataType(QStringLiteral("SMTP Server")) == TRegDataType::rdBinary;
      }))
    return false;
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = TexteBinaire(r, QStringLiteral("SMTP Server")).value_or(QString());
  if (r.ValueExists(QStringLiteral("SMTP Port")))
    c.PortTcpServeur = static_cast<Word>(r.ReadInteger(QStringLiteral("SMTP Port")));
  QString login;
  if (r.ValueExists(QStringLiteral("SMTP Use Auth")) &&
      r.ReadBool(QStringLiteral("SMTP Use Auth"))) {
    // A missing method means the login of the incoming mail, and 1 a separate one. Any other
    // method still turns authentication on, but with an empty login.
    if (!r.ValueExists(QStringLiteral("SMTP Auth Method")))
      login = TexteBinaire(r, QStringLiteral("POP3 User")).value_or(QString());
    else if (r.ReadInteger(QStringLiteral("SMTP Auth Method")) == 1)
      login = TexteBinaire(r, QStringLiteral("SMTP User")).value_or(QString());
    AuthentificationImportee(c, login);
  } else {
    c.Identifiant = LoginImporte(login);
  }
  c.InitialiserValeursChiffrees();
  AConfig = std::move(c);
  return true;
}

bool LireConfigWindowsMail(TypeConfigSmtp &AConfig) {
  const std::optional<TypeCompteWindowsMail> compte = CompteWindowsMail();
  if (!compte) return false;
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  c.NomServeur = compte->ServeurSmtp;
  // The port is optional in the account file; without it the default port stays.
  if (compte->PortSmtp) c.PortTcpServeur = *compte->PortSmtp;
  // The field is optional, and an empty optional equals neither 2 nor 3, so an account without it
  // takes the last branch, as one with 0 does.
  if (compte->UtiliserSicily == 2u)
    AuthentificationImportee(c, compte->UtilisateurPop3);
  else if (compte->UtiliserSicily == 3u)
    AuthentificationImportee(c, compte->UtilisateurSmtp);
  else
    c.Identifiant = LoginImporte(QString());
  c.InitialiserValeursChiffrees();
  AConfig = std::move(c);
  return true;
}

template <class T>
bool Essayer(bool (*ASource)(T &), T &AValeur) {
  // Two handlers are needed because ESourceAbsente does not derive from std::exception: without
  // the first, a missing value would end the whole read instead of leading to the next source.
  // AValeur keeps its former content on failure, since the sources assign it last.
  try {
    return ASource(AValeur);
  } catch (const ESourceAbsente &) {
  } catch (const std::exception &) {
  }
  return false;
}

// ---- sender -----------------------------------------------------------------------------------

bool LireExpediteurPropre(TypeInfoExpediteurSmtp &AInfo) {
  // Unlike the configuration, nothing here goes through EntierRequis or BinaireRequis. The four
  // settings tested with ValueExists keep their defaults when absent.
  TRegistry r(KEY_READ);
  if (!OuvrirLecture(r, CleRegistreParametresSmtp)) return false;
  TypeInfoExpediteurSmtp e = InfoExpediteurParDefaut.Dupliquer();
  e.Confirmes = true;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create(r.ReadString(QStringLiteral("NomExpediteur")),
                                                 r.ReadString(QStringLiteral("AdresseExpediteur")));
  e.AdresseReponse = r.ReadString(QStringLiteral("AdresseReponse"));
  if (r.ValueExists(QStringLiteral("ConserverUneCopie")))
    e.ConserverUneCopie = r.ReadBool(QStringLiteral("ConserverUneCopie"));
  if (r.ValueExists(QStringLiteral("AdresseDesCopies")))
    e.AdresseDesCopies = r.ReadString(QStringLiteral("AdresseDesCopies"));
  if (r.ValueExists(QStringLiteral("TousEnCopieCachee")))
    e.TousEnCopieCachee = r.ReadBool(QStringLiteral("TousEnCopieCachee"));
  if (r.ValueExists(QStringLiteral("UtiliserIdentiteConnectee")))
    e.UtiliserIdentiteConnecte = r.ReadBool(QStringLiteral("UtiliserIdentiteConnectee"));
  AInfo = std::move(e);
  return true;
}

bool LireExpediteurIam(TypeInfoExpediteurSmtp &AInfo) {
  TRegistry r(KEY_READ);
  if (!OuvrirLecture(r, CleIam)) return false;
  const QString compte = r.ReadString(QStringLiteral("Default Mail Account"));
  if (!OuvrirLecture(r, CleIam + QStringLiteral("\\Accounts\\") + compte)) return false;
  TypeInfoExpediteurSmtp e = InfoExpediteurParDefaut.Dupliquer();
  e.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(r.ReadString(QStringLiteral("SMTP Display Name")),
                                    r.ReadString(QStringLiteral("SMTP Email Address")));
  e.AdresseReponse = r.ReadString(QStringLiteral("AdresseReponse"));
  AInfo = std::move(e);
  return true;
}

bool LireExpediteurProfils(TypeInfoExpediteurSmtp &AInfo) {
  TRegistry r(KEY_READ);
  // Name and address must both be binary in the same key, so they are never put together from two
  // accounts. The search is separate from that of the SMTP server and may stop at another key.
  if (!OuvrirProfils(r, [](TRegistry &ACle) {
        return ACle.GetDataType(QStringLiteral("Display Name")) == TRegDataType::rdBinary &&
               ACle.GetDataType(QStringLiteral("Email")) == TRegDataType::rdBinary;
      }))
    return false;
  TypeInfoExpediteurSmtp e = InfoExpediteurParDefaut.Dupliquer();
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create(
      TexteBinaire(r, QStringLiteral("Display Name")).value_or(QString()),
      TexteBinaire(r, QStringLiteral("Email")).value_or(QString()));
  AInfo = std::move(e);
  return true;
}

bool LireExpediteurWindowsMail(TypeInfoExpediteurSmtp &AInfo) {
  const std::optional<TypeCompteWindowsMail> compte = CompteWindowsMail();
  if (!compte) return false;
  TypeInfoExpediteurSmtp e = InfoExpediteurParDefaut.Dupliquer();
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create(compte->NomAffiche, compte->AdresseEMail);
  // Replaced only when the file gives a reply address; otherwise the default one remains.
  if (compte->AdresseReponse) e.AdresseReponse = *compte->AdresseReponse;
  AInfo = std::move(e);
  return true;
}

void OuvrirEcriture(TRegistry &ARegistre) {
  ARegistre.SetRootKey(HKEY_CURRENT_USER);
  // The key is created when missing. Here a failure is thrown to the caller with the system's
  // message: unlike a failed read, a failed save has no other source to fall back on and must be
  // known.
  if (!ARegistre.OpenKey(CleRegistreParametresSmtp, true))
    throw ERegistryException(QStringLiteral("Impossible d'ouvrir la clé %1 : %2")
                                 .arg(CleRegistreParametresSmtp, ARegistre.GetLastErrorMsg()));
}

}  // namespace

// Reduces the set of accounts to the one sender this storage keeps: from a list A, B only A is
// stored, and from an empty list the default sender. The server flag belongs to the set, so it is
// copied onto the sender to travel with it.
TypeInfoExpediteurSmtp ExpediteurAStocker(const TypeComptesExpediteur &AComptes) {
  TypeInfoExpediteurSmtp e = AComptes.InfoExpediteurs.isEmpty()
                                 ? InfoExpediteurParDefaut.Dupliquer()
                                 : AComptes.InfoExpediteurs.first().Dupliquer();
  e.EnvoyerSurLeServeur = AComptes.EnvoyerSurLeServeur;
  return e;
}

// The reverse of ExpediteurAStocker: a set with this single sender, whose address is also made the
// account in use so that the set designates an account it contains.
TypeComptesExpediteur ComptesAutourDe(const TypeInfoExpediteurSmtp &AInfo) {
  TypeComptesExpediteur comptes = ComptesExpediteurParDefaut.Dupliquer();
  comptes.InfoExpediteurs = {AInfo};
  comptes.CompteUtilise = AInfo.NomEtAdresse.Adresse;
  comptes.EnvoyerSurLeServeur = AInfo.EnvoyerSurLeServeur;
  return comptes;
}

void TStrategieConfigSmtpRegistre::Lire(TypeConfigSmtp &AConfig) {
  // The order is the rule of precedence: the program's own settings must stay before the imports,
  // or a saved configuration would be hidden by another mail program's account.
  for (auto source : {LireConfigPropre, LireConfigIam, LireConfigProfils, LireConfigWindowsMail})
    if (Essayer(source, AConfig)) return;
  AConfig = ConfigSmtpParDefaut.Dupliquer();
  AConfig.InitialiserValeursChiffrees();
}

void TStrategieConfigSmtpRegistre::Ecrire(const TypeConfigSmtp &AConfig) {
  TRegistry r(KEY_WRITE);
  OuvrirEcriture(r);
  const TypeConfigOAuthSmtp &o = AConfig.ConfigOAuth;
  // The names must match those LireConfigPropre asks for, and some differ from their field:
  // PortIpServeur holds PortTcpServeur, and IgnorerStartTls holds SansChiffrement. Renaming one on
  // a single side loses the setting or the whole source.
  r.WriteString(QStringLiteral("NomServeur"), AConfig.NomServeur);
  r.WriteInteger(QStringLiteral("PortIpServeur"), AConfig.PortTcpServeur);
  r.WriteBool(QStringLiteral("AvecAuthentification"), AConfig.AvecAuthentification);
  // Confirmes is not stored. It is the presence of this value, of the encrypted password and of a
  // known authentication kind that makes the next read confirmed.
  r.WriteBinaryData(QStringLiteral("IdentifiantChiffre"), AConfig.Identifiant.GetValeurChiffree());
  r.WriteString(QStringLiteral("GenreAuthentification"),
                GenreAuthentificationEnTexte(AConfig.GenreAuthentification));
  r.WriteBinaryData(QStringLiteral("MotDePasseChiffre"), AConfig.MotDePasse.GetValeurChiffree());
  r.WriteString(QStringLiteral("Scenario"), ScenarioOAuthEnTexte(o.Scenario));
  r.WriteBinaryData(QStringLiteral("IdClient"), o.IdClient.GetValeurChiffree());
  r.WriteBinaryData(QStringLiteral("SecretClient"), o.SecretClient.GetValeurChiffree());
  r.WriteString(QStringLiteral("PointTermAutorisation"), o.PointTermAutorisation);
  r.WriteString(QStringLiteral("PointTermJeton"), o.PointTermJeton);
  r.WriteString(QStringLiteral("PointTermPeripherique"), o.PointTermPeripherique);
  r.WriteString(QStringLiteral("Etendue"), o.Etendue);
  r.WriteBool(QStringLiteral("Pkce"), o.Pkce);
  if (o.AvecJetons) {
    // A negative expiry is brought to 0 before the unsigned conversion; -1 would otherwise become
    // 18446744073709551615, an expiry in the remotest future.
    r.WriteString(
        QStringLiteral("ExpirationJetonAcces"),
        TickCountVersTexteUtc(static_cast<UInt64>(std::max<Int64>(0, o.ExpirationJetonAcces))));
    r.WriteBinaryData(QStringLiteral("JetonAcces"), o.JetonAcces.GetValeurChiffree());
    r.WriteBinaryData(QStringLiteral("JetonActualisation"),
                      o.JetonActualisation.GetValeurChiffree());
  } else {
    // Deleted blindly: a key opened for writing only cannot be asked whether a value exists,
    // and deleting a missing value is harmless.
    for (const QString &nom : {QStringLiteral("ExpirationJetonAcces"), QStringLiteral("JetonAcces"),
                               QStringLiteral("JetonActualisation")})
      r.DeleteValue(nom);
  }
  // A configuration without encryption must never come back as one with implicit TLS.
  r.WriteBool(QStringLiteral("TLSImplicite"), AConfig.TLSImplicite && !AConfig.SansChiffrement);
  r.WriteBool(QStringLiteral("IgnorerStartTls"), AConfig.SansChiffrement);
  r.WriteBool(QStringLiteral("AccepterAnciennesVersionsTLS"), AConfig.AccepterAnciennesVersionsTLS);
  r.WriteInteger(QStringLiteral("TimeOut"),
                 static_cast<int>(static_cast<uint32_t>(AConfig.TimeOut)));
}

void TStrategieComptesExpediteurRegistre::Lire(TypeComptesExpediteur &AComptes) {
  TypeInfoExpediteurSmtp e;
  bool trouve = false;
  for (auto source :
       {LireExpediteurPropre, LireExpediteurIam, LireExpediteurProfils, LireExpediteurWindowsMail})
    if ((trouve = Essayer(source, e))) break;
  // The default is duplicated like the values of the sources, and ComptesAutourDe then wraps it in
  // the same way, so callers get a set with one sender in either case.
  if (!trouve) e = InfoExpediteurParDefaut.Dupliquer();
  AComptes = ComptesAutourDe(e);
}

void TStrategieComptesExpediteurRegistre::Ecrire(const TypeComptesExpediteur &AComptes) {
  // Chosen before the key is opened, so the registry is touched only once the sender to write is
  // known.
  const TypeInfoExpediteurSmtp e = ExpediteurAStocker(AComptes);
  TRegistry r(KEY_WRITE);
  OuvrirEcriture(r);
  // These names are the ones LireExpediteurPropre reads; a setting added here must be read there
  // too, behind a ValueExists test so that keys without it keep the default.
  r.WriteString(QStringLiteral("NomExpediteur"), e.NomEtAdresse.Nom);
  r.WriteString(QStringLiteral("AdresseExpediteur"), e.NomEtAdresse.Adresse);
  r.WriteString(QStringLiteral("AdresseReponse"), e.AdresseReponse);
  r.WriteBool(QStringLiteral("ConserverUneCopie"), e.ConserverUneCopie);
  r.WriteString(QStringLiteral("AdresseDesCopies"), e.AdresseDesCopies);
  r.WriteBool(QStringLiteral("TousEnCopieCachee"), e.TousEnCopieCachee);
  r.WriteBool(QStringLiteral("UtiliserIdentiteConnectee"), e.UtiliserIdentiteConnecte);
}
