#include "mail/smtp/ClientSmtp.h"

#include "core/communication/PointDAttacheClientSocket.h"
#include "mail/smtp/AbonneClientSmtp.h"
#include "mail/smtp/TachesClientSmtp.h"
#include "network/sessionshttp/UtilitairesIpHlpApi.h"
#include "network/winsock/UtilitairesWinsock.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"

RESOURCESTRING(ClientSmtp_RS_EchecEchange,
               u"Echec de l'échange avec le serveur de messagerie. Message du serveur :");
RESOURCESTRING(ClientSmtp_RS_MethodeAuthNonSupportee,
               u"Le serveur SMTP ne supporte pas la méthode d'authentification choisie.");
RESOURCESTRING(ClientSmtp_RS_DelaiDepasse,
               u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
RESOURCESTRING(ClientSmtp_RS_Interruption_S,
               u"L'envoi de courriers électroniques a été interrompu (%s)");
RESOURCESTRING(ClientSmtp_RS_StartTlsAbsent,
               u"Le serveur SMTP n'a pas proposé STARTTLS : l'authentification n'a pas été "
               u"envoyée sans chiffrement.");
RESOURCESTRING(ClientSmtp_RS_ConnexionFermee_S,
               u"Le serveur de messagerie a fermé la connexion (phase : %s).");
RESOURCESTRING(ClientSmtp_RS_TraceConnexionFermee, u"(Connexion fermée par le serveur)");
RESOURCESTRING(ClientSmtp_RS_PhaseAccueil, u"accueil");
RESOURCESTRING(ClientSmtp_RS_PhaseContenu, u"contenu du message, après DATA");
RESOURCESTRING(ClientSmtp_RS_ExceptionIgnoree, u"Exception ignorée : ");
RESOURCESTRING(ClientSmtp_RS_MessageTachesTerminees,
               u"[Info] Message reçu alors que les tâches sont terminées");
RESOURCESTRING(ClientSmtp_RS_OctetsRecus_D, u"<- %d octets reçus");
RESOURCESTRING(ClientSmtp_RS_OctetsEmis_D, u"-> %d octets émis");

namespace {
// The longest the loop waits without activity before the reply time-out is checked.
constexpr int64_t AttenteMaxBoucle = 1000;
// How long the server has to answer QUIT.
constexpr int64_t DelaiApresQuit = 1000;

// The verb of the last command of a text (commands may go pipelined); an AUTH exchange's own
// lines (secrets in Base64) are no verb and leave the phase as it was.
QString VerbeCommande(const QString &ATexte, const QString &APhase) {
  QStringView t(ATexte);
  if (t.endsWith(u"\r\n")) t.chop(2);
  t = t.sliced(t.lastIndexOf(u"\r\n") + 1);
  if (t.startsWith(u'\n')) t = t.sliced(1);
  static const char16_t *const verbes[] = {u"MAIL FROM", u"RCPT TO",  u"DATA", u"RSET", u"EHLO",
                                           u"HELO",      u"STARTTLS", u"AUTH", u"QUIT"};
  for (const char16_t *v : verbes)
    if (t.startsWith(QStringView(v))) return QString::fromUtf16(v);
  return APhase;
}
}  // namespace

TypeMethodesAuthSmtp MethodesDuGenre(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == gasOAuth ? TypeMethodesAuthSmtp{masOauthBearer, masXOAuth2}
                            : TypeMethodesAuthSmtp{masPlain, masLogin};
}

TClientSmtp::TClientSmtp(const TypeConfigSmtp &AConfigSmtp, ComPtr<ICallBackClientSmtp> ACallBack,
                         bool AModeDecouverte)
    : TClientSmtp(AConfigSmtp, std::move(ACallBack), AModeDecouverte, nullptr) {}

TClientSmtp::TClientSmtp(const TypeConfigSmtp &AConfigSmtp, ComPtr<ICallBackClientSmtp> ACallBack,
                         bool AModeDecouverte,
                         ComPtr<IPointDAttacheCanauxCommunication> APointDAttache)
    : FConfigSmtp(AConfigSmtp.Dupliquer()),
      FCallBack(std::move(ACallBack)),
      FModeDecouverte(AModeDecouverte) {
  FNomMachine = NomCompletPoste().toLower();
  if (FModeDecouverte) {
    if (FConfigSmtp.PortTcpServeur == 465) {
      FConfigSmtp.SansChiffrement = false;
      FConfigSmtp.TLSImplicite = true;
    } else if (FConfigSmtp.PortTcpServeur == 587) {
      FConfigSmtp.SansChiffrement = false;
      FConfigSmtp.TLSImplicite = false;
    }
    FMethodesAuthAcceptees = {masPlain, masLogin, masOauthBearer, masXOAuth2};
  } else {
    FConfigSmtp.Verifier();
    if (FConfigSmtp.AvecAuthentification)
      FMethodesAuthAcceptees = MethodesDuGenre(FConfigSmtp.GenreAuthentification);
  }

  auto liste = std::make_unique<TListeTachesClientSmtp>(this, false);
  const bool tls = !FConfigSmtp.SansChiffrement;
  if (tls && FConfigSmtp.TLSImplicite)
    liste->Ajouter(std::make_unique<TTacheDebutTLS>(this, false));
  liste->Ajouter(std::make_unique<TTacheAnnonceServeur>(this));
  liste->Ajouter(std::make_unique<TTacheEhlo>(this, FNomMachine, false));
  if (tls && !FConfigSmtp.TLSImplicite) {
    liste->Ajouter(std::make_unique<TTacheStartTls>(this));
    liste->Ajouter(std::make_unique<TTacheDebutTLS>(this, true));
    liste->Ajouter(std::make_unique<TTacheEhlo>(this, FNomMachine, true));
  }
  if (!FMethodesAuthAcceptees.EstVide()) {
    liste->Ajouter(std::make_unique<TTacheAuth>(this));
    FESmtp = true;
  }
  if (!FModeDecouverte) liste->Ajouter(std::make_unique<TTacheEnvoiCourriers>(this));
  liste->Ajouter(std::make_unique<TTacheQuit>(this));
  liste->Ajouter(std::make_unique<TTacheFinTLS>(this));

  if (!APointDAttache) {
    TypeTableauAdressesWinsock adresses;
    ResoudreNom(FConfigSmtp.NomServeur, QString::number(FConfigSmtp.PortTcpServeur), 0, adresses,
                IPPROTO_TCP, SOCK_STREAM, AF_UNSPEC);
    SOCKADDR_STORAGE adresse{};
    ChoisirAdresseIPv4(adresses, adresse);
    APointDAttache =
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientSocket>(adresse);
  }

  FListeTaches = liste.get();
  auto abonne =
      CreerInterface<IAbonneSequenceurCommunication, TAbonneSequenceurCommunicationClientSmtp>(
          this, std::move(liste));
  FSequenceur =
      std::make_unique<TSequenceurCommunication>(std::move(APointDAttache), abonne, false);
  FParamCommande = std::make_unique<TParamCommandeClientSmtp>(this);
  FSequenceur->SetParamCommandes(FParamCommande.get());
  FSequenceur->SetAttenteMax(AttenteMaxBoucle);
}

TClientSmtp::~TClientSmtp() {
  // The sequencer goes first: the subscriber and its tasks go with it, and nothing calls the
  // command record any more.
  FSequenceur.reset();
  FParamCommande.reset();
}

void TClientSmtp::EnvoyerTout() {
  FSequenceur->Initialiser();
  const auto finaliser = ALaSortie([this] { FSequenceur->Finaliser(); });
  FSequenceur->Boucler();
}

void TClientSmtp::DemanderInterruption(const QString &ARaison) {
  // The message is written before the flag that publishes it.
  if (FInterruptionDemandee.load()) return;
  FMessageInterruption = Format(ClientSmtp_RS_Interruption_S, ARaison);
  FInterruptionDemandee.store(true);
  // The loop may be waiting for a server that says nothing: the command record carries the
  // interruption out now rather than at the server's next bytes.
  if (FSequenceur) FSequenceur->SignalerCommandes();
}

void TClientSmtp::SetAvantAttente(std::function<void()> AAvantAttente, DWORD ADelaiMs) {
  FSequenceur->SetAvantAttente(std::move(AAvantAttente), ADelaiMs);
}

int64_t TClientSmtp::Maintenant() const {
  return static_cast<int64_t>(Horloge().TickCount());
}

void TClientSmtp::Tracer(QString ATrace) {
  if (!FCallBack->GetTracesVoulues()) return;
  if (!ATrace.isDetached()) ATrace = CopiePrivee(ATrace);
  FCallBack->TraiterTrace(ATrace);
}

QString TClientSmtp::Visible(const QString &ATexte) const {
  QString texte = ATexte;
  for (const QString &secret : FSecrets) texte.replace(secret, QStringLiteral("****"));
  return smtp::FormeVisible(texte);
}

void TClientSmtp::Arreter() {
  if (FFermetureCanalDemandee) return;
  FFermetureCanalDemandee = true;
  // Carried out by the command record, once the sequencer's report that led here is over: a
  // channel closed under the sequencer's feet would make it report that closed channel too.
  FParamCommande->FArretDemande = true;
  FSequenceur->SignalerCommandes();
}

void TClientSmtp::SignalerErreur(const QString &AErreur, bool AFatale) {
  if (FApresQuit)
    Tracer(LoadResString(ClientSmtp_RS_ExceptionIgnoree) + AErreur);
  else
    FCallBack->TraiterErreur(AErreur);
  if (AFatale) Arreter();
}

void TClientSmtp::PerdreConnexion(const QString &ADetail) {
  const QString trace = LoadResString(ClientSmtp_RS_TraceConnexionFermee);
  Tracer(ADetail.isEmpty() ? trace : trace + QStringLiteral(" ") + ADetail);
  FRaisonPerte = Format(ClientSmtp_RS_ConnexionFermee_S,
                        FPhase.isEmpty() ? LoadResString(ClientSmtp_RS_PhaseAccueil) : FPhase);
  FListeTaches->Annuler(true);
  // No mail took the reason: the session's own error says it.
  if (!FRaisonPerte.isEmpty()) FCallBack->TraiterErreur(std::exchange(FRaisonPerte, QString()));
}

void TClientSmtp::Pomper() {
  if (FFermetureCanalDemandee || FCanal == CanalAucun) return;
  try {
    if (FInterruptionDemandee.load() && !FInterruptionTraitee) {
      FInterruptionTraitee = true;
      SignalerErreur(FMessageInterruption, false);
      FListeTaches->Annuler(false);
    }
    const QString texte = FListeTaches->GetMessageAEnvoyer();
    QByteArray octets;
    const bool tracer = FCallBack->GetTracesVoulues();
    if (!texte.isEmpty()) {
      FPhase = VerbeCommande(texte, FPhase);
      if (tracer) Tracer(QStringLiteral(">> ") + Visible(texte));
      octets = smtp::Encoder(texte, FEncodage);
    } else {
      // A message's bytes go as they are: the envelope said how they are made.
      octets = FListeTaches->GetOctetsAEnvoyer();
      if (!octets.isEmpty()) FPhase = LoadResString(ClientSmtp_RS_PhaseContenu);
      if (!octets.isEmpty() && tracer)
        Tracer(QStringLiteral(">> ") + Visible(QString::fromUtf8(octets)));
    }
    if (!octets.isEmpty()) {
      if (FContexteSecurite)
        FContexteSecurite->Chiffrer(octets);
      else
        FDonneesAEnvoyer += octets;
    }
    TBytes aEnvoyer = std::exchange(FDonneesAEnvoyer, TBytes());
    if (FContexteSecurite) {
      TBytes chiffres;
      FContexteSecurite->LireDonneesAEnvoyer(chiffres);
      aEnvoyer += chiffres;
    }
    if (!aEnvoyer.isEmpty()) {
      if (tracer) Tracer(Format(ClientSmtp_RS_OctetsEmis_D, static_cast<int>(aEnvoyer.size())));
      FSequenceur->DemanderEnvoiDonnees(FCanal, aEnvoyer, 1);
    }
  } catch (const Exception &e) {
    SignalerErreur(e.Message(), true);
    FListeTaches->Annuler(true);
  }
}

void TClientSmtp::TraiterDonneesRecues(const TBytes &ADonnees) {
  if (FFermetureCanalDemandee) return;
  const bool tracer = FCallBack->GetTracesVoulues();
  if (tracer) Tracer(Format(ClientSmtp_RS_OctetsRecus_D, static_cast<int>(ADonnees.size())));
  try {
    if (FContexteSecurite) {
      FContexteSecurite->AjouterDonneesRecues(ADonnees);
      FDernierEchangeTLSComplet = FContexteSecurite->Etat() == ETAT_TLS_CONNECTE;
      TBytes clair;
      FContexteSecurite->LireDonneesDechiffrees(clair);
      FDonneesRecues.Ajouter(clair);
    } else {
      FDonneesRecues.Ajouter(ADonnees);
    }
  } catch (const Exception &e) {
    SignalerErreur(e.Message(), true);
    FListeTaches->Annuler(true);
    return;
  }
  for (;;) {
    QString ligne;
    try {
      if (!FDonneesRecues.LigneSuivante(FEncodage, ligne)) break;
    } catch (const Exception &e) {
      SignalerErreur(e.Message(), true);
      FListeTaches->Annuler(true);
      return;
    }
    if (tracer) Tracer(QStringLiteral("<< ") + Visible(ligne));
    try {
      if (FListeTaches->GetTerminee())
        Tracer(LoadResString(ClientSmtp_RS_MessageTachesTerminees));
      else
        FListeTaches->TraiterMessage(ligne);
    } catch (const EErreurFataleSmtp &e) {
      SignalerErreur(e.Message(), true);
      FListeTaches->Annuler(true);
      return;
    } catch (const Exception &e) {
      SignalerErreur(e.Message(), false);
      FListeTaches->Annuler(false);
    }
  }
  // While the tasks still wait for something, the server has the whole time-out again from its
  // last bytes: a reply cut in the middle, or one reply of several still due, is timed out too.
  if (!FApresQuit) FDebutAttenteReponse = FListeTaches->EstVide() ? 0 : Maintenant();
  Pomper();
}

void TClientSmtp::VerifierDelai() {
  if (FFermetureCanalDemandee || FDebutAttenteReponse == 0) return;
  // Once interrupted, a reply still awaited gets no more time than the one to QUIT: a stalled
  // server must not hold a stopping application for the whole reply time-out.
  const int64_t limite = FApresQuit || FInterruptionTraitee ? DelaiApresQuit : FConfigSmtp.TimeOut;
  if (Maintenant() <= FDebutAttenteReponse + limite) return;
  FFermetureCanalDemandee = true;
  const QString message = LoadResString(ClientSmtp_RS_DelaiDepasse);
  if (FApresQuit || FInterruptionTraitee)
    Tracer(message);
  else
    FCallBack->TraiterErreur(message);
  FSequenceur->DemanderArret(true);
}
