/*
 * Carries out the session's dialogue as a queue of tasks: the front one supplies the next command
 * and receives the reply lines, and it leaves the queue once it says it is finished.
 * Authentication and each mail nest lists of the same kind. GetTerminee does more than answer: it
 * may prepare the authentication, fetch the next mail or close TLS, so the moment at which the
 * list asks it matters. What EHLO learns is kept in the client, where later tasks read it to skip
 * themselves or choose their commands.
 */
#include "mail/smtp/TachesClientSmtp.h"

#include "mail/mime/EncodageEnteteMime.h"
#include "mail/smtp/TextesSmtp.h"
#include "platform/base/Format.h"

RESOURCESTRING(TachesClientSmtp_RS_MessageIgnore,
               u"[Info] Message ignoré car la tâche est annulée");
RESOURCESTRING(TachesClientSmtp_RS_NegociationTls, u"(Négociation TLS)");
RESOURCESTRING(TachesClientSmtp_RS_InfoTls, u"Info TLS : ");
RESOURCESTRING(TachesClientSmtp_RS_FinTls, u"(Fin TLS)");

namespace {

constexpr Cardinal DrapeauxContexteTls =
    ISC_REQ_REPLAY_DETECT | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_CONFIDENTIALITY | ISC_REQ_STREAM;

// A plain Exception, not a fatal one: outside a mail the client cancels the tasks but still lets
// QUIT go, and within a mail only that mail fails.
Exception EchecEchange(const QString &AReponse) {
  return Exception(LoadResString(ClientSmtp_RS_EchecEchange) + QStringLiteral("\r\n") + AReponse);
}

}  // namespace

// ---- List ----------------------------------------------------------------------------------

void TListeTachesClientSmtp::EnleverTerminees() {
  while (!FTaches.empty() && FTaches.front()->GetTerminee()) FTaches.pop_front();
}

bool TListeTachesClientSmtp::GetTerminee() {
  EnleverTerminees();
  return FTaches.empty();
}

QString TListeTachesClientSmtp::GetMessageAEnvoyer() {
  EnleverTerminees();
  if (FTaches.empty()) return {};
  QString texte = FTaches.front()->GetMessageAEnvoyer();
  // Tasks that have already given their command answer with an empty text, so asking all of them
  // again sends nothing twice. MAIL FROM and two RCPT TO leave as one text; their three replies
  // then come back in the same order, each going to the task at the front.
  if (FPipeLining && FClientSmtp->FSupportePipeLining)
    for (size_t i = 1; i < FTaches.size(); ++i) texte += FTaches[i]->GetMessageAEnvoyer();
  return texte;
}

QByteArray TListeTachesClientSmtp::GetOctetsAEnvoyer() {
  EnleverTerminees();
  // Only the front task is asked, pipelining or not: a message's bytes cannot leave while the task
  // before it still awaits its reply.
  return FTaches.empty() ? QByteArray() : FTaches.front()->GetOctetsAEnvoyer();
}

void TListeTachesClientSmtp::TraiterMessage(const QString &AMessage) {
  EnleverTerminees();
  if (!FTaches.empty()) FTaches.front()->TraiterMessage(AMessage);
}

// Cancelling removes nothing from the queue. A task stays until it says it is finished, so a reply
// still on its way finds the task that asked for it.
void TListeTachesClientSmtp::Annuler(bool ADeconnexion) {
  // A task may report a mail while it is cancelled: work on a copy of the pointers' order.
  for (size_t i = 0; i < FTaches.size(); ++i) FTaches[i]->Annuler(ADeconnexion);
}

// ---- Simple task ---------------------------------------------------------------------------

bool TTacheSimpleClientSmtp::GetTerminee() {
  // Cancelled before its command went, a task is finished at once. Cancelled after, it stays to
  // take its own reply, which would otherwise be read as the answer to the next command.
  return FTerminee || (FAnnulee && !FCommandeDonnee);
}

QString TTacheSimpleClientSmtp::GetMessageAEnvoyer() {
  // A task that holds bytes gives no text, which leads Pomper on to GetOctetsAEnvoyer.
  // FCommandeDonnee lets the command or the bytes go only once.
  if (FCommandeDonnee || FAnnulee || !FOctets.isEmpty()) return {};
  FCommandeDonnee = true;
  return std::exchange(FCommande, QString());
}

QByteArray TTacheSimpleClientSmtp::GetOctetsAEnvoyer() {
  if (FCommandeDonnee || FAnnulee || FOctets.isEmpty()) return {};
  FCommandeDonnee = true;
  return std::exchange(FOctets, QByteArray());
}

void TTacheSimpleClientSmtp::TraiterMessage(const QString &AMessage) {
  if (FAnnulee) FClientSmtp->Tracer(LoadResString(TachesClientSmtp_RS_MessageIgnore));
  // The codes given in this code end with a blank, so only the last line of a reply matches: for
  // "250 ", a line "250-..." goes on to the continuation test below.
  if (AMessage.startsWith(FCodeAttendu)) {
    FTerminee = true;
    return;
  }
  if (smtp::EstLigneContinuation(AMessage)) {
    FDebutMessage += AMessage;
    return;
  }
  // Set before the throw, so the refused task leaves the queue whatever the caller does with the
  // exception. After a cancellation the refusal merely ends the task.
  FTerminee = true;
  if (!FAnnulee) throw EchecEchange(FDebutMessage + AMessage);
}

void TTacheSimpleClientSmtp::Annuler(bool ADeconnexion) {
  FAnnulee = true;
  // Without a connection no reply can come, so even a command already sent is no longer waited
  // for.
  if (ADeconnexion) FTerminee = true;
}

bool TTacheStartTls::GetTerminee() {
  // The flag comes from the reply to EHLO, so this task must stand after TTacheEhlo in the list.
  // Without the offer it counts as finished and the queue moves on.
  return !FClientSmtp->FSupporteStartTLS || TTacheSimpleClientSmtp::GetTerminee();
}

QString TTacheStartTls::GetMessageAEnvoyer() {
  return FClientSmtp->FSupporteStartTLS ? TTacheSimpleClientSmtp::GetMessageAEnvoyer() : QString();
}

QString TTacheQuit::GetMessageAEnvoyer() {
  const QString texte = TTacheSimpleClientSmtp::GetMessageAEnvoyer();
  // From the moment QUIT is handed over, the client traces errors instead of reporting them,
  // expects the channel to close and applies the short delay.
  if (!texte.isEmpty()) FClientSmtp->FApresQuit = true;
  return texte;
}

void TTacheQuit::Annuler(bool ADeconnexion) {
  // QUIT still goes out after an interruption or a failure.
  if (ADeconnexion) TTacheSimpleClientSmtp::Annuler(true);
}

// ---- Greeting ------------------------------------------------------------------------------

void TTacheAnnonceServeur::TraiterMessage(const QString &AMessage) {
  if (AMessage.startsWith(QStringLiteral("220 "))) {
    // A proxy greets first; the server's own greeting follows.
    if (AMessage.toLower().contains(QStringLiteral("proxy"))) return;
    // Decides whether the next task says EHLO or HELO; a greeting in several lines has the same
    // effect below.
    if (AMessage.contains(QStringLiteral("ESMTP"))) FClientSmtp->FESmtp = true;
    FTerminee = true;
    return;
  }
  if (smtp::EstLigneContinuation(AMessage)) {
    FClientSmtp->FESmtp = true;
    return;
  }
  FTerminee = true;
  throw EchecEchange(AMessage);
}

// ---- EHLO ----------------------------------------------------------------------------------

bool TTacheEhlo::GetTerminee() {
  // Without STARTTLS the session stays on the first EHLO, and this second one drops out with the
  // TLS start before it.
  return FTerminee || (FApresStartTls && !FClientSmtp->FSupporteStartTLS);
}

QString TTacheEhlo::GetMessageAEnvoyer() {
  if (FMessageEnvoye || FAnnulee || (FApresStartTls && !FClientSmtp->FSupporteStartTLS)) return {};
  FMessageEnvoye = true;
  return (FClientSmtp->FESmtp ? QStringLiteral("EHLO ") : QStringLiteral("HELO ")) + FNomMachine +
         QStringLiteral("\r\n");
}

void TTacheEhlo::TraiterMessage(const QString &AMessage) {
  if (FAnnulee) FClientSmtp->Tracer(LoadResString(TachesClientSmtp_RS_MessageIgnore));
  if (AMessage.startsWith(QStringLiteral("250 "))) {
    if (!FAnnulee) AnalyserCapacite(AMessage.mid(4));
    FTerminee = true;
    return;
  }
  if (smtp::EstLigneContinuation(AMessage)) {
    if (!FAnnulee) AnalyserCapacite(AMessage.mid(AMessage.indexOf(u'-') + 1));
    return;
  }
  FTerminee = true;
  if (!FAnnulee) throw EchecEchange(AMessage);
}

void TTacheEhlo::Annuler(bool ADeconnexion) {
  FAnnulee = true;
  // An EHLO already sent keeps its place until its reply has been read, unless the connection is
  // gone.
  if (ADeconnexion || !FMessageEnvoye) FTerminee = true;
}

// The text comes without its code but with its line end: "250-PIPELINING\r\n" arrives as
// "PIPELINING\r\n". The last line of the reply names a capability too and takes the same path.
void TTacheEhlo::AnalyserCapacite(const QString &ATexte) {
  TClientSmtp &c = *FClientSmtp;
  if (ATexte == QStringLiteral("PIPELINING\r\n")) {
    c.FSupportePipeLining = true;
  } else if (ATexte == QStringLiteral("STARTTLS\r\n")) {
    // Stays set through the second EHLO, whose reply under TLS normally lists STARTTLS no more:
    // Preparer reads it afterwards and would refuse to authenticate without it.
    c.FSupporteStartTLS = true;
  } else if (ATexte == QStringLiteral("8BITMIME\r\n")) {
    c.FSupporte8BitMime = true;
  } else if (ATexte == QStringLiteral("SMTPUTF8\r\n")) {
    c.FSupporteSmtpUtf8 = true;
    // Takes effect from the next line of this same reply, since the reader is given the encoding
    // line by line.
    c.FEncodage = smtp::TEncodage::Utf8;
  } else if (!c.FMethodesAuthAcceptees.EstVide() && ATexte.startsWith(QStringLiteral("AUTH"))) {
    // Blanks are put on both sides of each name so that whole names are compared: "AUTH PLAIN
    // LOGIN\r\n" becomes " PLAIN LOGIN ", and the form "AUTH=LOGIN\r\n" becomes " LOGIN ".
    QString methodes = ATexte.mid(4);
    methodes.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (methodes.startsWith(u'=')) methodes[0] = u' ';
    static const struct {
      const char16_t *nom;
      TypeMethodeAuthSmtp methode;
    } noms[] = {{u" PLAIN ", masPlain},
                {u" LOGIN ", masLogin},
                {u" OAUTHBEARER ", masOauthBearer},
                {u" XOAUTH2 ", masXOAuth2}};
    for (const auto &n : noms)
      if (methodes.contains(QString::fromUtf16(n.nom)))
        c.FMethodesAuthSupportees.Inclure(n.methode);
  }
}

// ---- TLS -----------------------------------------------------------------------------------

bool TTacheDebutTLS::Sautee() const {
  // The TLS start of an implicit TLS session is never skipped, whatever the server offers.
  return FApresStartTls && !FClientSmtp->FSupporteStartTLS;
}

// Gives no command of its own. It installs the context, and Pomper, which looks for one after this
// call, collects the handshake's bytes from it in the same pass. Later calls find the context in
// place and do nothing.
QString TTacheDebutTLS::GetMessageAEnvoyer() {
  TClientSmtp &c = *FClientSmtp;
  if (Sautee() || FTerminee || c.FContexteSecurite) return {};
  c.Tracer(LoadResString(TachesClientSmtp_RS_NegociationTls));
  // Bytes a server sent in clear behind its STARTTLS answer are no part of the protected
  // dialogue: they would be read as replies of the TLS session.
  c.FDonneesRecues.Vider();
  ComPtr<IInfoIdentificationTLS> identification;
  CreerInfoIdentificationTLSClient(c.FConfigSmtp.NomServeur,
                                   c.FModeDecouverte || c.FConfigSmtp.AccepterAnciennesVersionsTLS,
                                   nullptr, identification, DrapeauxContexteTls);
  ComPtr<IContexteSecuriteTLS> contexte;
  CreerContexteSecuriteTLS(identification, contexte);
  c.FContexteSecurite = contexte;
  c.FDernierEchangeTLSComplet = false;
  contexte->Demarrer();
  return {};
}

// A handshake yields no reply line, so its end is noticed here, when the list asks, through the
// flag that TraiterDonneesRecues updates at each reception.
bool TTacheDebutTLS::GetTerminee() {
  if (FTerminee || Sautee()) return true;
  TClientSmtp &c = *FClientSmtp;
  if (!c.FContexteSecurite || !c.FDernierEchangeTLSComplet) return false;
  bool ancienne = false;
  QString texte;
  c.FContexteSecurite->InfosChiffrement(ancienne, texte);
  c.Tracer(LoadResString(TachesClientSmtp_RS_InfoTls) + texte);
  // Discovery allowed the old versions from the start; the configuration now keeps what this
  // connection actually negotiated.
  if (c.FModeDecouverte) c.FConfigSmtp.AccepterAnciennesVersionsTLS = ancienne;
  FTerminee = true;
  return true;
}

// The closing is done by the question itself, as soon as this task reaches the front. FTerminee is
// set first so that it happens once; Pomper then sends whatever the context has left to send.
bool TTacheFinTLS::GetTerminee() {
  if (FTerminee) return true;
  FTerminee = true;
  TClientSmtp &c = *FClientSmtp;
  if (!c.FContexteSecurite) return true;
  c.Tracer(LoadResString(TachesClientSmtp_RS_FinTls));
  c.FContexteSecurite->Fermer();
  return true;
}

// ---- Authentication ------------------------------------------------------------------------

void TTacheAuth::AjouterSecret(const QString &ATexte) {
  QString secret = ATexte;
  if (secret.endsWith(QStringLiteral("\r\n"))) secret.chop(2);
  // Keeps the last word only: "AUTH PLAIN abc=" gives "abc=", and a Base64 line without a blank is
  // kept whole. The verb thus remains readable in the trace.
  const qsizetype blanc = secret.lastIndexOf(u' ');
  if (blanc >= 0) secret = secret.mid(blanc + 1);
  // An empty text matches everywhere, and Visible would fill every trace with asterisks.
  if (!secret.isEmpty()) FClientSmtp->FSecrets.append(secret);
}

// Runs when the task reaches the front rather than at its construction, because the choice depends
// on the methods the reply to EHLO listed.
void TTacheAuth::Preparer() {
  TClientSmtp &c = *FClientSmtp;
  TypeConfigSmtp &config = c.FConfigSmtp;
  if (c.FModeDecouverte) {
    config.AvecAuthentification = !c.FMethodesAuthSupportees.EstVide();
    // The configured kind is kept if the server has a method for it; otherwise the first kind that
    // fits replaces it. A password configuration facing a server with XOAUTH2 alone ends up as
    // gasOAuth.
    if ((c.FMethodesAuthSupportees * MethodesDuGenre(config.GenreAuthentification)).EstVide()) {
      for (TypeGenreAuthentificationSmtp g : {gasIdentifiantMotDePasse, gasOAuth}) {
        if (!(c.FMethodesAuthSupportees * MethodesDuGenre(g)).EstVide()) {
          config.GenreAuthentification = g;
          break;
        }
      }
    }
    FTerminee = true;
    return;
  }
  // STARTTLS was expected and the server did not offer it: the secret would go in clear.
  if (!config.SansChiffrement && !config.TLSImplicite && !c.FSupporteStartTLS)
    throw EErreurFataleSmtp(LoadResString(ClientSmtp_RS_StartTlsAbsent));
  const TypeMethodesAuthSmtp possibles = c.FMethodesAuthAcceptees * c.FMethodesAuthSupportees;
  TypeMethodeAuthSmtp methode = masPlain;
  bool trouvee = false;
  // The first common method wins: with PLAIN and LOGIN both possible, PLAIN is used.
  for (TypeMethodeAuthSmtp m : {masPlain, masLogin, masOauthBearer, masXOAuth2}) {
    if (possibles.Contient(m)) {
      methode = m;
      trouvee = true;
      break;
    }
  }
  if (!trouvee) {
    // A server that listed no known method is still tried with PLAIN when the configuration
    // accepts it. One that listed only methods of the other kind ends the session, as does an
    // OAuth configuration without any match.
    if (!c.FMethodesAuthSupportees.EstVide() || !c.FMethodesAuthAcceptees.Contient(masPlain))
      throw EErreurFataleSmtp(LoadResString(ClientSmtp_RS_MethodeAuthNonSupportee));
    methode = masPlain;
  }
  const QString utilisateur = config.Identifiant.GetEnClair();
  FSousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, true);
  auto ajouter = [&](const QString &texte, const char16_t *code, bool secret) {
    // Recorded before the task exists, hence before the command can appear in a trace.
    if (secret) AjouterSecret(texte);
    FSousTaches->Ajouter(
        std::make_unique<TTacheSimpleClientSmtp>(FClientSmtp, texte, QString::fromUtf16(code)));
  };
  switch (methode) {
    case masPlain:
      ajouter(smtp::TexteAuthPlain(utilisateur, config.MotDePasse.GetEnClair()), u"235 ", true);
      break;
    case masLogin:
      ajouter(QStringLiteral("AUTH LOGIN\r\n"), u"334 ", false);
      ajouter(smtp::TexteBase64Ligne(utilisateur), u"334 ", true);
      ajouter(smtp::TexteBase64Ligne(config.MotDePasse.GetEnClair()), u"235 ", true);
      break;
    case masOauthBearer:
      ajouter(smtp::TexteAuthOAuthBearer(utilisateur, config.NomServeur, config.PortTcpServeur,
                                         config.ConfigOAuth.JetonAcces.GetEnClair()),
              u"235 ", true);
      break;
    case masXOAuth2:
      ajouter(smtp::TexteAuthXOAuth2(utilisateur, config.ConfigOAuth.JetonAcces.GetEnClair()),
              u"235 ", true);
      break;
  }
}

bool TTacheAuth::GetTerminee() {
  if (FTerminee) return true;
  // The first question prepares the exchange; a task cancelled before that never builds its
  // commands.
  if (!FSousTaches) {
    if (FAnnulee) return true;
    Preparer();
    if (FTerminee) return true;
  }
  return FSousTaches->GetTerminee();
}

void TTacheAuth::TraiterMessage(const QString &AMessage) {
  // A refusal is not caught here: it reaches TraiterDonneesRecues, which reports it and cancels
  // the list, so the waiting mails are reported failed.
  if (FSousTaches) FSousTaches->TraiterMessage(AMessage);
}

QString TTacheAuth::GetMessageAEnvoyer() {
  return FSousTaches ? FSousTaches->GetMessageAEnvoyer() : QString();
}

void TTacheAuth::Annuler(bool ADeconnexion) {
  FAnnulee = true;
  if (FSousTaches)
    FSousTaches->Annuler(ADeconnexion);
  else
    FTerminee = true;
}

// ---- Mails ---------------------------------------------------------------------------------

TTacheMailFromRcptTo::TTacheMailFromRcptTo(TClientSmtp *AClientSmtp,
                                           const TypeCourrierSmtp &ACourrier)
    : TTacheClientSmtp(AClientSmtp),
      FSousTaches(std::make_unique<TListeTachesClientSmtp>(AClientSmtp, true)) {
  // Read at construction, so the task must be built after EHLO has been answered.
  const bool utf8 = AClientSmtp->FSupporteSmtpUtf8;
  // Every address is written (or refused) before any command of the mail goes.
  const QString expediteur = smtp::FormeEnveloppe(ACourrier.Expediteur.Adresse, utf8);
  QStringList destinataires;
  bool adresseEtendue = !EstSeptBits(ACourrier.Expediteur.Adresse);
  for (const QString &adresse : ACourrier.AdressesDestinataires()) {
    destinataires << smtp::FormeEnveloppe(adresse, utf8);
    if (!EstSeptBits(adresse)) adresseEtendue = true;
  }
  // 8-bit text goes as it is only to a server that said it takes it; it is never rewritten.
  const bool huitBits = smtp::MessageHuitBits(ACourrier.Donnees, false);
  const bool huitBitsMime = AClientSmtp->FSupporte8BitMime;
  // Eight-bit text has two ways through: BODY=8BITMIME if the server offers it, otherwise
  // SMTPUTF8. With neither, the mail is refused here.
  if (huitBits && !huitBitsMime && !utf8)
    throw ECourrierRefuseSmtp(LoadResString(TextesSmtp_RS_TexteHuitBits));
  QString parametres;
  if (huitBits && huitBitsMime) parametres += QStringLiteral(" BODY=8BITMIME");
  // SMTPUTF8 belongs to MAIL alone; once given there, the recipients may be UTF-8.
  if (utf8 && (adresseEtendue || (huitBits && !huitBitsMime) ||
               smtp::MessageHuitBits(ACourrier.Donnees, true)))
    parametres += QStringLiteral(" SMTPUTF8");
  // No blank after the colon: the commands' grammar has none, and a strict server refuses it.
  FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
      AClientSmtp, QStringLiteral("MAIL FROM:") + expediteur + parametres + QStringLiteral("\r\n"),
      QStringLiteral("250 ")));
  // Each recipient has its own reply to wait for, and a single refusal fails the whole mail, even
  // when the others were accepted.
  for (const QString &destinataire : destinataires)
    FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
        AClientSmtp, QStringLiteral("RCPT TO:") + destinataire + QStringLiteral("\r\n"),
        QStringLiteral("250 ")));
}

bool TTacheEnvoiCourriers::CourrierSuivant(TypeCourrierSmtp &ACourrier) {
  TClientSmtp &c = *FClientSmtp;
  if (c.FIndiceProchainCourrier >= c.FCourriers.size()) {
    c.FCourriers = c.FCallBack->DemanderApprovisionement();
    c.FIndiceProchainCourrier = 0;
    if (c.FCourriers.isEmpty()) return false;
  }
  // The index moves past the mail as it is taken, so Annuler does not report it a second time
  // among those still waiting.
  ACourrier = c.FCourriers[c.FIndiceProchainCourrier++];
  return true;
}

// Moves from one mail to the next: once the subtasks are finished it reports the mail's success,
// then takes mails until one can be sent or none is left. False means that there are commands to
// send or replies to await.
bool TTacheEnvoiCourriers::GetTerminee() {
  if (FTerminee) return true;
  if (FSousTaches && !FSousTaches->GetTerminee()) return false;
  if (FCourrierEnCours) {
    FCourrierEnCours = false;
    if (!FEchec && !FAnnulee) FClientSmtp->FCallBack->TraiterSuccesCourrierEnvoye(FCourrier);
  }
  for (;;) {
    // The cancellation is tested first, so that no further mail is taken from the owner.
    if (FAnnulee || !CourrierSuivant(FCourrier)) {
      FTerminee = true;
      return true;
    }
    FSousTaches.reset();
    // A mail whose commands cannot be written ends the session: its envelope is wrong, and so
    // may be the following ones. One the server cannot take fails alone, before anything of it
    // goes; the RSET a failure calls for then waits for the next mail that goes.
    auto sousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, false);
    try {
      if (FEchec)
        sousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
            FClientSmtp, QStringLiteral("RSET\r\n"), QStringLiteral("250 ")));
      sousTaches->Ajouter(std::make_unique<TTacheMailFromRcptTo>(FClientSmtp, FCourrier));
      sousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
          FClientSmtp, QStringLiteral("DATA\r\n"), QStringLiteral("354 ")));
      // This task gets its turn only after 354. If DATA is refused, it is cancelled unsent and
      // nothing of the message goes.
      sousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
          FClientSmtp, smtp::TexteDonnees(FCourrier.Donnees), QStringLiteral("250 ")));
    } catch (const ECourrierRefuseSmtp &e) {
      FClientSmtp->FCallBack->TraiterEchecCourrierEnvoye(e.Message(), FCourrier);
      continue;
    } catch (const EErreurFataleSmtp &) {
      throw;
    } catch (const Exception &e) {
      // The type decides what follows: TraiterDonneesRecues stops the session on this one, while a
      // plain Exception would only cancel the tasks.
      throw EErreurFataleSmtp(e.Message());
    }
    FEchec = false;
    FCourrierEnCours = true;
    FSousTaches = std::move(sousTaches);
    return false;
  }
}

void TTacheEnvoiCourriers::TraiterMessage(const QString &AMessage) {
  if (!FSousTaches) return;
  try {
    FSousTaches->TraiterMessage(AMessage);
  } catch (const Exception &e) {
    // Replies to commands already sent are still read, and refusals among them are ignored. If the
    // first of two pipelined RCPT TO is refused, the mail is reported failed, the second reply is
    // consumed, DATA never goes, and GetTerminee moves on to the next mail.
    FSousTaches->Annuler(false);
    if (FCourrierEnCours && !FEchec) {
      FEchec = true;
      FCourrierEnCours = false;
      FClientSmtp->FCallBack->TraiterEchecCourrierEnvoye(e.Message(), FCourrier);
    }
  }
}

QString TTacheEnvoiCourriers::GetMessageAEnvoyer() {
  return FSousTaches ? FSousTaches->GetMessageAEnvoyer() : QString();
}

QByteArray TTacheEnvoiCourriers::GetOctetsAEnvoyer() {
  return FSousTaches ? FSousTaches->GetOctetsAEnvoyer() : QByteArray();
}

void TTacheEnvoiCourriers::Annuler(bool ADeconnexion) {
  // Comes before the test on FAnnulee: an interruption may be followed by a lost connection, and
  // the second call must still release the subtasks that wait for replies. The mails themselves
  // are reported at the first call only.
  if (FSousTaches) FSousTaches->Annuler(ADeconnexion);
  if (FAnnulee) return;
  FAnnulee = true;
  ICallBackClientSmtp &rappel = *FClientSmtp->FCallBack;
  // Taking FRaisonPerte empties it, which tells PerdreConnexion that a mail carried the reason and
  // that no session error is due.
  if (FCourrierEnCours) {
    FCourrierEnCours = false;
    // A connection lost while the mail was under way is the reason it failed.
    rappel.TraiterEchecCourrierEnvoye(
        ADeconnexion ? std::exchange(FClientSmtp->FRaisonPerte, QString()) : QString(), FCourrier);
  }
  TClientSmtp &c = *FClientSmtp;
  // Each mail not yet taken is reported failed, then further batches are asked for and treated
  // alike. The owner must end by giving an empty batch, or this loop does not finish.
  for (;;) {
    while (c.FIndiceProchainCourrier < c.FCourriers.size())
      rappel.TraiterEchecCourrierEnvoye(QString(), c.FCourriers[c.FIndiceProchainCourrier++]);
    c.FCourriers = rappel.DemanderApprovisionement();
    c.FIndiceProchainCourrier = 0;
    if (c.FCourriers.isEmpty()) break;
  }
  // With subtasks present the end is left to GetTerminee, once the replies still due have been
  // read.
  if (!FSousTaches) FTerminee = true;
}
