// One complete SMTP session with the server of a configuration: connection, implicit TLS or
// STARTTLS, EHLO, authentication, MAIL FROM / RCPT TO / DATA for every mail the owner supplies,
// QUIT and the end of TLS. It runs inside the loop of a communication sequencer over a TCP
// socket end point, driven by an ordered list of protocol tasks (TachesClientSmtp.h), and
// reports everything through ICallBackClientSmtp. A discovery mode runs the same dialogue without
// authenticating or sending mails, to learn what the server supports.
#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "core/communication/SequenceurCommunication.h"
#include "core/objets/ObjetInterfacable.h"
#include "mail/enregistrements/Type_EMail.h"
#include "mail/smtp/LecteurReponsesSmtp.h"
#include "mail/smtp/TextesSmtp.h"
#include "platform/base/ResourceString.h"
#include "security/certificats/ContexteSecuriteTLS.h"

DECLARE_RESOURCESTRING(ClientSmtp_RS_EchecEchange);
DECLARE_RESOURCESTRING(ClientSmtp_RS_MethodeAuthNonSupportee);
DECLARE_RESOURCESTRING(ClientSmtp_RS_DelaiDepasse);
DECLARE_RESOURCESTRING(ClientSmtp_RS_Interruption_S);
DECLARE_RESOURCESTRING(ClientSmtp_RS_StartTlsAbsent);
DECLARE_RESOURCESTRING(ClientSmtp_RS_ConnexionFermee_S);

// In this order, which is also the order of preference.
enum TypeMethodeAuthSmtp : Byte { masPlain, masLogin, masOauthBearer, masXOAuth2 };

// A set of methods, one bit per value.
class TypeMethodesAuthSmtp {
 public:
  TypeMethodesAuthSmtp() = default;
  TypeMethodesAuthSmtp(std::initializer_list<TypeMethodeAuthSmtp> AMethodes) {
    for (TypeMethodeAuthSmtp m : AMethodes) Inclure(m);
  }
  void Inclure(TypeMethodeAuthSmtp AMethode) { FBits |= static_cast<Byte>(1u << AMethode); }
  bool Contient(TypeMethodeAuthSmtp AMethode) const { return (FBits >> AMethode) & 1u; }
  bool EstVide() const { return FBits == 0; }
  TypeMethodesAuthSmtp operator*(TypeMethodesAuthSmtp AAutre) const {
    TypeMethodesAuthSmtp r;
    r.FBits = FBits & AAutre.FBits;
    return r;
  }
  friend bool operator==(TypeMethodesAuthSmtp, TypeMethodesAuthSmtp) = default;

  Byte FBits = 0;
};

// The methods a kind of authentication allows.
TypeMethodesAuthSmtp MethodesDuGenre(TypeGenreAuthentificationSmtp AGenre);

// Called on the loop thread, in the order of a session.
struct ICallBackClientSmtp : IInterface {
  DECLARE_IID(IInterface, "{3F0C5B7E-2A61-4D8B-9E4F-7C1D2B6A9E05}");
  // The next batch of mails; an empty batch: there are no more.
  virtual TypeCourriersSmtp DemanderApprovisionement() = 0;
  virtual void TraiterTrace(const QString &ATrace) = 0;
  virtual void TraiterErreur(const QString &AErreur) = 0;
  // This mail was not sent; AErreur may be empty.
  virtual void TraiterEchecCourrierEnvoye(const QString &AErreur,
                                          const TypeCourrierSmtp &ACourrier) = 0;
  virtual void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier) = 0;
  // Whether the callback does anything with the traces. A session whose callback drops them
  // makes none: the trace of DATA alone is the whole message turned into visible text.
  virtual bool GetTracesVoulues() { return true; }
};

class TListeTachesClientSmtp;
class TParamCommandeClientSmtp;

class TClientSmtp {
 public:
  // Outside discovery mode raises "Les paramètres d'envoi des e-mails sont incomplets." for an
  // incomplete configuration; raises the resolver's message when the server's name does not
  // resolve.
  TClientSmtp(const TypeConfigSmtp &AConfigSmtp, ComPtr<ICallBackClientSmtp> ACallBack,
              bool AModeDecouverte);
  // The same over a channel end point of the caller's (a channel in memory, for the fuzzing of
  // the replies): the server's name is then not resolved.
  TClientSmtp(const TypeConfigSmtp &AConfigSmtp, ComPtr<ICallBackClientSmtp> ACallBack,
              bool AModeDecouverte, ComPtr<IPointDAttacheCanauxCommunication> APointDAttache);
  ~TClientSmtp();
  TClientSmtp(const TClientSmtp &) = delete;
  TClientSmtp &operator=(const TClientSmtp &) = delete;

  // Runs the whole session in the calling thread (turns the sequencer's loop until its channel
  // is closed). Session errors go to the callback; the sequencer's own set-up errors raise.
  void EnvoyerTout();
  // Any thread: the session stops at its next event, with "L'envoi de courriers électroniques a
  // été interrompu (<raison>)" as error; mails not yet sent are reported failed, QUIT still goes.
  void DemanderInterruption(const QString &ARaison);
  // Before EnvoyerTout: AAvantAttente is called on the session's thread each time the session is
  // about to sleep, waiting for the server or for a command (with ADelaiMs: once it has slept
  // that long without an answer); it must not raise. A caller that holds back what the callback
  // reports, rather than handing each report on at once, hands it on there, so nothing stays
  // held while the session waits.
  void SetAvantAttente(std::function<void()> AAvantAttente, DWORD ADelaiMs = 0);

  // The configuration as the session ends (discovery mode updates some of its fields).
  const TypeConfigSmtp &ConfigSmtp() const { return FConfigSmtp; }

  // ---- The state its tasks, its subscriber and its command record share (loop thread) ----
  TypeConfigSmtp FConfigSmtp;
  ComPtr<ICallBackClientSmtp> FCallBack;
  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  ComPtr<IContexteSecuriteTLS> FContexteSecurite;
  TypeCourriersSmtp FCourriers;
  int32_t FIndiceProchainCourrier = 0;
  int64_t FDebutAttenteReponse = 0;
  bool FDernierEchangeTLSComplet = false;
  bool FESmtp = false;
  bool FSupportePipeLining = false;
  bool FSupporteStartTLS = false;
  bool FSupporteSmtpUtf8 = false;
  bool FSupporte8BitMime = false;
  bool FApresQuit = false;
  bool FFermetureCanalDemandee = false;
  bool FModeDecouverte = false;
  TypeMethodesAuthSmtp FMethodesAuthAcceptees;
  TypeMethodesAuthSmtp FMethodesAuthSupportees;
  smtp::TEncodage FEncodage = smtp::TEncodage::UsAscii;
  std::atomic<bool> FInterruptionDemandee{false};
  QString FMessageInterruption;
  smtp::TLecteurReponsesSmtp FDonneesRecues;
  TBytes FDonneesAEnvoyer;
  TCanal FCanal = CanalAucun;
  QString FNomMachine;
  // Texts that never reach a trace (the AUTH arguments): each is shown as "****".
  QStringList FSecrets;

  // Reports an error: after QUIT as the trace "Exception ignorée : ..."; a fatal one also stops
  // the session, forcing the channel closed.
  void SignalerErreur(const QString &AErreur, bool AFatale);
  // The text reaches the callback referenced by nothing else, and the session keeps nothing of
  // it once the call is over: a callback may keep it as it is, without copying its characters
  // (the whole message, in the trace of DATA). A text also held elsewhere is copied first.
  void Tracer(QString ATrace);
  // The server's end went while the session was under way (closed, reset, or failing to read or
  // write; ADetail: the system's words, traced): the mail under way fails with the reason and
  // the phase, or, with none under way, the session reports it as its error. The others fail.
  void PerdreConnexion(const QString &ADetail);
  // Whether an end of the channel now is unexpected: the session is neither over nor stopping.
  bool FinInattendue() const {
    return FCanal != CanalAucun && !FApresQuit && !FFermetureCanalDemandee;
  }
  // The visible form of a text with the secrets masked.
  QString Visible(const QString &ATexte) const;
  // Asks for what the tasks have to send and sends it.
  void Pomper();
  void TraiterDonneesRecues(const TBytes &ADonnees);
  void VerifierDelai();
  void Arreter();
  int64_t Maintenant() const;

  TListeTachesClientSmtp *FListeTaches = nullptr;  // owned by the subscriber
  std::unique_ptr<TParamCommandeClientSmtp> FParamCommande;
  bool FInterruptionTraitee = false;
  // What the session was doing: the last command sent, or the message after DATA.
  QString FPhase;
  // Set while a lost connection is reported: the reason the mail under way fails with; cleared
  // by the mail task that takes it.
  QString FRaisonPerte;
};
