/*
 * Builds, copies, compares and checks the records that describe a mail and the way it is sent.
 * Names are cleaned when a mailbox is created and quoted only when its wire text is made.
 * Questions about completeness and token refresh start at TypeParametresSmtp and go down through
 * the sender accounts, the SMTP configuration and its OAuth part, leaving out the SMTP part when
 * the accounts send through the server. Dupliquer goes down the same tree, ending in CopiePrivee
 * for texts and in the ciphered values' own Dupliquer.
 */
#include "mail/enregistrements/Type_EMail.h"

#include <algorithm>

#include "core/objets/QvTickCount.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Type_EMail_RS_SansDestinataire,
               u"Impossible d'envoyer un courrier électronique sans destinataire.");
RESOURCESTRING(Type_EMail_RS_ParametresIncomplets,
               u"Les paramètres d'envoi des e-mails sont incomplets.");

namespace {

// A value never given any ciphered bytes reads as empty; anything else is deciphered, and a
// deciphering error propagates.
QString EnClair(const TypeValeurChiffree &AValeur) {
  if (AValeur.GetValeurChiffree().isEmpty()) return QString();
  return AValeur.GetEnClair();
}

// Copying the list itself would share its elements' texts, so each mailbox is duplicated in turn.
TypeNomsEtAdressesEMail DupliquerListe(const TypeNomsEtAdressesEMail &AListe) {
  TypeNomsEtAdressesEMail copie;
  copie.reserve(AListe.size());
  for (const auto &n : AListe) copie.append(n.Dupliquer());
  return copie;
}

}  // namespace

// Whatever is not soaDeviceGrant is written as "CodeGrant": a new scenario needs its own text here
// and in the reading function, or it would come back as another one.
QString ScenarioOAuthEnTexte(TypeScenarioOAuth AScenario) {
  return AScenario == soaDeviceGrant ? QStringLiteral("DeviceGrant") : QStringLiteral("CodeGrant");
}

bool TexteEnScenarioOAuth(const QString &ATexte, TypeScenarioOAuth &AScenario) {
  if (ATexte == QStringLiteral("CodeGrant")) {
    AScenario = soaCodeGrant;
    return true;
  }
  if (ATexte == QStringLiteral("DeviceGrant")) {
    AScenario = soaDeviceGrant;
    return true;
  }
  return false;
}

QString GenreAuthentificationEnTexte(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == gasOAuth ? QStringLiteral("OAuth") : QStringLiteral("IdentifiantMotDePasse");
}

bool TexteEnGenreAuthentification(const QString &ATexte, TypeGenreAuthentificationSmtp &AGenre) {
  if (ATexte == QStringLiteral("IdentifiantMotDePasse")) {
    AGenre = gasIdentifiantMotDePasse;
    return true;
  }
  if (ATexte == QStringLiteral("OAuth")) {
    AGenre = gasOAuth;
    return true;
  }
  return false;
}

QString CopiePrivee(const QString &ATexte) {
  // Null stays null and empty stays empty. The constructor taking a pointer and a size allocates
  // its own characters, where a plain copy would only add a reference to the same ones.
  if (ATexte.isNull()) return QString();
  return QString(ATexte.constData(), ATexte.size());
}

QByteArray CopiePrivee(const QByteArray &AOctets) {
  if (AOctets.isNull()) return QByteArray();
  return QByteArray(AOctets.constData(), AOctets.size());
}

// ---- TypeNomEtAdresseEMail

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Create(const QString &ANom, const QString &AAdresse) {
  // Only the name is cleaned; the address is stored as given. A record built directly with braces
  // skips this cleaning.
  return {RemplacerCaracteresIndesirables(ANom), AAdresse};
}

QString TypeNomEtAdresseEMail::RemplacerCaracteresIndesirables(const QString &ANom) {
  QString r = ANom;
  // The replacement is one for one: "A", CR, LF, "B" gives "A__B". Iterating by reference detaches
  // r, so ANom keeps its characters.
  for (QChar &c : r)
    if (c.unicode() < 32 || c.unicode() == 127) c = u'_';
  return r;
}

QString TypeNomEtAdresseEMail::NomEntreGuillemets(const QString &ANom) {
  QString r;
  r.reserve(ANom.size() + 2);
  r += u'"';
  for (const QChar c : ANom) {
    // The escape goes in before the character it protects: the name a"b\c comes out as "a\"b\\c".
    // The two places reserved above are for the outer quotes; escapes make the text longer still.
    if (c == u'"' || c == u'\\') r += u'\\';
    r += c;
  }
  r += u'"';
  return r;
}

TypeNomEtAdresseEMail::operator QString() const {
  if (Nom.isEmpty()) return Adresse;
  return NomEntreGuillemets(Nom) + QStringLiteral(" <") + Adresse + u'>';
}

QString TypeNomEtAdresseEMail::EnTexteAffiche() const {
  if (Nom.isEmpty()) return Adresse;
  return Nom + QStringLiteral(" <") + Adresse + u'>';
}

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Dupliquer() const {
  return {CopiePrivee(Nom), CopiePrivee(Adresse)};
}

QStringList ChainesDestinataires(const TypeDestinatairesEMail &ADestinataires) {
  QStringList r;
  for (const auto &genre : ADestinataires)
    for (const auto &n : genre) r.append(QString(n));
  return r;
}

QStringList TextesAffichesDestinataires(const TypeDestinatairesEMail &ADestinataires) {
  QStringList r;
  for (const auto &genre : ADestinataires)
    for (const auto &n : genre) r.append(n.EnTexteAffiche());
  return r;
}

TypeDestinatairesEMail DupliquerDestinataires(const TypeDestinatairesEMail &ADestinataires) {
  TypeDestinatairesEMail r;
  // Lists are matched by index, which keeps every recipient in its own kind.
  for (size_t i = 0; i < r.size(); ++i) r[i] = DupliquerListe(ADestinataires[i]);
  return r;
}

// ---- TypeCourrierSmtp

TypeCourrierSmtp TypeCourrierSmtp::Create(const QString &AIdentifiant,
                                          const TypeNomEtAdresseEMail &AExpediteur,
                                          const TypeDestinatairesEMail &ADestinataires,
                                          const QString &AObjet, bool AAvecAttachement,
                                          const QByteArray &ADonnees, const QString &AComplErreur) {
  // The braces fill the fields in their declaration order, so a field inserted in the struct must
  // take the same place here and in Dupliquer.
  return {AIdentifiant,     AExpediteur, ADestinataires, AObjet,
          AAvecAttachement, ADonnees,    AComplErreur};
}

TypeCourrierSmtp TypeCourrierSmtp::Dupliquer() const {
  return {CopiePrivee(Identifiant), Expediteur.Dupliquer(), DupliquerDestinataires(Destinataires),
          CopiePrivee(Objet),       AvecAttachement,        CopiePrivee(Donnees),
          CopiePrivee(ComplErreur)};
}

QStringList TypeCourrierSmtp::AdressesDestinataires() const {
  // What is counted here is entries, not addresses: a single recipient with an empty address
  // passes this test and then adds nothing to the list.
  if (std::all_of(Destinataires.begin(), Destinataires.end(),
                  [](const TypeNomsEtAdressesEMail &l) { return l.isEmpty(); }))
    throw Exception(LoadResString(Type_EMail_RS_SansDestinataire));
  QStringList adresses;
  for (const auto &genre : Destinataires)
    for (const auto &n : genre)
      if (!n.Adresse.isEmpty()) adresses.append(n.Adresse);
  // std::unique removes only neighbours that are equal, so the sort must come first: b, a, b
  // becomes a, b, b and then a, b. The comparison is case-sensitive, so two spellings that differ
  // in case both stay.
  std::sort(adresses.begin(), adresses.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
  adresses.erase(std::unique(adresses.begin(), adresses.end()), adresses.end());
  return adresses;
}

// ---- Sender accounts

bool TypeInfoExpediteurSmtp::ParametresIncomplets() const {
  // The account must be confirmed and have both a name and an address; the copies address is
  // required only when a copy is to be kept.
  return !(Confirmes && !NomEtAdresse.Nom.isEmpty() && !NomEtAdresse.Adresse.isEmpty() &&
           (!ConserverUneCopie || !AdresseDesCopies.isEmpty()));
}

TypeInfoExpediteurSmtp TypeInfoExpediteurSmtp::Dupliquer() const {
  // The plain copy brings the flags over, and the lines below then replace each text and ciphered
  // value by one of its own. A new text field left out of them would stay shared.
  TypeInfoExpediteurSmtp r = *this;
  r.NomEtAdresse = NomEtAdresse.Dupliquer();
  r.AdresseReponse = CopiePrivee(AdresseReponse);
  r.AdresseDesCopies = CopiePrivee(AdresseDesCopies);
  r.CleRecuperation = CleRecuperation.Dupliquer();
  return r;
}

TypeInfoExpediteurSmtp TypeComptesExpediteur::GetInfoExpediteur() const {
  // The first account whose address equals CompteUtilise exactly is used. When none does, the
  // caller still gets a usable record: the defaults, carrying that address but no name and not
  // confirmed.
  for (const auto &info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) return info;
  TypeInfoExpediteurSmtp r = InfoExpediteurParDefaut;
  r.NomEtAdresse.Adresse = CompteUtilise;
  return r;
}

bool TypeComptesExpediteur::ParametresIncomplets() const {
  for (const auto &info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) return info.ParametresIncomplets();
  // An account in use that is not in the list counts as incomplete, which agrees with the
  // unconfirmed defaults GetInfoExpediteur returns in that case.
  return true;
}

TypeComptesExpediteur TypeComptesExpediteur::Dupliquer() const {
  // This copy starts from a blank record, so a new field has to be added here by hand, flags
  // included.
  TypeComptesExpediteur r;
  r.InfoExpediteurs.reserve(InfoExpediteurs.size());
  for (const auto &info : InfoExpediteurs) r.InfoExpediteurs.append(info.Dupliquer());
  r.CompteUtilise = CopiePrivee(CompteUtilise);
  r.EnvoyerSurLeServeur = EnvoyerSurLeServeur;
  return r;
}

// ---- OAuth

void TypeConfigOAuthSmtp::InitialiserValeursChiffrees() {
  // Only a value without ciphered bytes is given an empty text; one already ciphered is left
  // alone, so a stored secret is not overwritten. The comparison mode of IdClient is set in both
  // cases.
  if (IdClient.GetValeurChiffree().isEmpty()) IdClient.SetEnClair(QString());
  IdClient.SetModeComparaison({});
  if (SecretClient.GetValeurChiffree().isEmpty()) SecretClient.SetEnClair(QString());
  if (JetonAcces.GetValeurChiffree().isEmpty()) JetonAcces.SetEnClair(QString());
  if (JetonActualisation.GetValeurChiffree().isEmpty()) JetonActualisation.SetEnClair(QString());
}

bool TypeConfigOAuthSmtp::ParametresIncomplets(bool AJetonObligatoire) const {
  // The plain fields are tested before IdClient, so nothing is deciphered when they already settle
  // the answer. SecretClient plays no part in it. AJetonObligatoire adds the demand that tokens
  // have been obtained; without it, a configuration still waiting for its tokens can be complete.
  if (PointTermJeton.isEmpty() || Etendue.isEmpty()) return true;
  if (AJetonObligatoire && !AvecJetons) return true;
  if (EnClair(IdClient).isEmpty()) return true;
  // Each scenario needs its own endpoint and ignores the other's; a value outside the enumeration
  // ends at the last line as incomplete.
  switch (Scenario) {
    case soaCodeGrant:
      return PointTermAutorisation.isEmpty();
    case soaDeviceGrant:
      return PointTermPeripherique.isEmpty();
  }
  return true;
}

bool TypeConfigOAuthSmtp::JetonsOAuthAMettreAJour() const {
  // The comparison is strict and has no margin: with an expiry of 5000, the answer is false at
  // tick 5000 and true at 5001. An expiry left at 0 asks for a refresh as soon as the counter has
  // passed 0.
  return ExpirationJetonAcces < static_cast<Int64>(TickCountActuel());
}

TypeConfigOAuthSmtp TypeConfigOAuthSmtp::Dupliquer() const {
  TypeConfigOAuthSmtp r = *this;
  r.IdClient = IdClient.Dupliquer();
  r.SecretClient = SecretClient.Dupliquer();
  r.PointTermAutorisation = CopiePrivee(PointTermAutorisation);
  r.PointTermJeton = CopiePrivee(PointTermJeton);
  r.PointTermPeripherique = CopiePrivee(PointTermPeripherique);
  r.Etendue = CopiePrivee(Etendue);
  r.JetonAcces = JetonAcces.Dupliquer();
  r.JetonActualisation = JetonActualisation.Dupliquer();
  return r;
}

bool TypeConfigOAuthSmtp::MemeValeurQue(const TypeConfigOAuthSmtp &AConfig) const {
  if (Scenario != AConfig.Scenario || PointTermAutorisation != AConfig.PointTermAutorisation ||
      PointTermJeton != AConfig.PointTermJeton ||
      PointTermPeripherique != AConfig.PointTermPeripherique || Etendue != AConfig.Etendue ||
      Pkce != AConfig.Pkce || AvecJetons != AConfig.AvecJetons ||
      ExpirationJetonAcces != AConfig.ExpirationJetonAcces)
    return false;
  if (!IdClient.MemeValeurQue(AConfig.IdClient) ||
      !SecretClient.MemeValeurQue(AConfig.SecretClient))
    return false;
  // AvecJetons is known to be equal on both sides by now, so testing one is enough. Without
  // tokens, leftover token values do not make two configurations differ.
  if (AvecJetons && (!JetonAcces.MemeValeurQue(AConfig.JetonAcces) ||
                     !JetonActualisation.MemeValeurQue(AConfig.JetonActualisation)))
    return false;
  return true;
}

// ---- SMTP

void TypeConfigSmtp::InitialiserValeursChiffrees() {
  if (Identifiant.GetValeurChiffree().isEmpty()) Identifiant.SetEnClair(QString());
  if (MotDePasse.GetValeurChiffree().isEmpty()) MotDePasse.SetEnClair(QString());
  ConfigOAuth.InitialiserValeursChiffrees();
}

bool TypeConfigSmtp::ParametresIncomplets() const {
  if (!Confirmes || NomServeur.isEmpty() || PortTcpServeur == 0) return true;
  // Without authentication the server's name and port are all that is needed, so neither the
  // identifier nor the password is deciphered.
  if (!AvecAuthentification) return false;
  if (EnClair(Identifiant).isEmpty()) return true;
  switch (GenreAuthentification) {
    case gasIdentifiantMotDePasse:
      return EnClair(MotDePasse).isEmpty();
    case gasOAuth:
      // Sending needs tokens already obtained, hence the mandatory form of the OAuth check.
      return ConfigOAuth.ParametresIncomplets(true);
  }
  return true;
}

void TypeConfigSmtp::Verifier() const {
  if (ParametresIncomplets()) throw Exception(LoadResString(Type_EMail_RS_ParametresIncomplets));
}

bool TypeConfigSmtp::JetonsOAuthAMettreAJour() const {
  // The expiry is looked at only when OAuth is really in use; otherwise its initial 0 would keep
  // asking for a refresh.
  return AvecAuthentification && GenreAuthentification == gasOAuth &&
         ConfigOAuth.JetonsOAuthAMettreAJour();
}

TypeConfigSmtp TypeConfigSmtp::Dupliquer() const {
  TypeConfigSmtp r = *this;
  r.NomServeur = CopiePrivee(NomServeur);
  r.Identifiant = Identifiant.Dupliquer();
  r.MotDePasse = MotDePasse.Dupliquer();
  r.ConfigOAuth = ConfigOAuth.Dupliquer();
  return r;
}

bool TypeConfigSmtp::Equals(const TypeConfigSmtp &AConfig) const {
  // Identifiers, passwords and the OAuth part are compared even when authentication is off. The
  // token expiry belongs to that part, so two configurations differ once one of them has had it
  // changed by a refresh.
  return AvecAuthentification == AConfig.AvecAuthentification &&
         GenreAuthentification == AConfig.GenreAuthentification &&
         TLSImplicite == AConfig.TLSImplicite && SansChiffrement == AConfig.SansChiffrement &&
         AccepterAnciennesVersionsTLS == AConfig.AccepterAnciennesVersionsTLS &&
         PortTcpServeur == AConfig.PortTcpServeur && TimeOut == AConfig.TimeOut &&
         NomServeur == AConfig.NomServeur && Identifiant.MemeValeurQue(AConfig.Identifiant) &&
         MotDePasse.MemeValeurQue(AConfig.MotDePasse) &&
         ConfigOAuth.MemeValeurQue(AConfig.ConfigOAuth);
}

// ---- Parameters

bool TypeParametresSmtp::ParametresIncomplets() const {
  // The accounts must be complete in both cases; the SMTP configuration counts only when mail does
  // not go through the server. The flag read is the one of the accounts as a whole, not the field
  // of the same name in each sender.
  return ComptesExpediteur.ParametresIncomplets() ||
         (!ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.ParametresIncomplets());
}

bool TypeParametresSmtp::JetonsOAuthAMettreAJour() const {
  return !ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.JetonsOAuthAMettreAJour();
}

TypeInfoExpediteurSmtp TypeParametresSmtp::GetInfoExpediteur() const {
  return ComptesExpediteur.GetInfoExpediteur();
}

TypeParametresSmtp TypeParametresSmtp::Dupliquer() const {
  return {ComptesExpediteur.Dupliquer(), ConfigSmtp.Dupliquer()};
}

namespace {

TypeComptesExpediteur FaireComptesParDefaut() {
  TypeComptesExpediteur r;
  r.EnvoyerSurLeServeur = true;
  return r;
}

TypeInfoExpediteurSmtp FaireInfoExpediteurParDefaut() {
  TypeInfoExpediteurSmtp r;
  r.TousEnCopieCachee = true;
  r.EnvoyerSurLeServeur = true;
  r.UtiliserIdentiteConnecte = true;
  return r;
}

TypeConfigSmtp FaireConfigSmtpParDefaut() {
  // 587 is the standard mail submission port. The server name stays empty and Confirmes false, so
  // the defaults are reported as incomplete until someone fills them in.
  TypeConfigSmtp r;
  r.PortTcpServeur = 587;
  r.TimeOut = 10000;
  return r;
}

}  // namespace

// These are built during static initialisation, and GetInfoExpediteur reads the second one: it
// must not be called from another file's static initialisers, whose order relative to these is not
// fixed.
const TypeComptesExpediteur ComptesExpediteurParDefaut = FaireComptesParDefaut();
const TypeInfoExpediteurSmtp InfoExpediteurParDefaut = FaireInfoExpediteurParDefaut();
const TypeConfigSmtp ConfigSmtpParDefaut = FaireConfigSmtpParDefaut();
