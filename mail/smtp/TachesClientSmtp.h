// The protocol tasks of an SMTP session, in the order the client lists them: each knows what to
// send next, which reply it expects and when it is finished. A reply line always goes to the
// task at the head of its list; a pipelined list hands out the commands of all its tasks at once
// when the server announced PIPELINING.
#pragma once
#include <QString>
#include <deque>
#include <memory>

#include "mail/smtp/ClientSmtp.h"
#include "platform/base/Exceptions.h"

// A failure that ends the session (the channel is closed) rather than only the current step.
DECLARE_EXCEPTION(EErreurFataleSmtp, Exception);

class TTacheClientSmtp {
 public:
  explicit TTacheClientSmtp(TClientSmtp *AClientSmtp) : FClientSmtp(AClientSmtp) {}
  virtual ~TTacheClientSmtp() = default;
  TTacheClientSmtp(const TTacheClientSmtp &) = delete;
  TTacheClientSmtp &operator=(const TTacheClientSmtp &) = delete;

  // Asked only of the task at the head of its list.
  virtual bool GetTerminee() = 0;
  virtual void TraiterMessage(const QString &AMessage) = 0;
  virtual QString GetMessageAEnvoyer() = 0;
  // What to send as bytes already written (the DATA text of a mail), asked when
  // GetMessageAEnvoyer gives nothing: a message is never widened to a text to be sent.
  virtual QByteArray GetOctetsAEnvoyer() { return {}; }
  // ADeconnexion: the channel is gone, so no reply will ever come.
  virtual void Annuler(bool ADeconnexion) = 0;

 protected:
  TClientSmtp *FClientSmtp;
};

class TListeTachesClientSmtp {
 public:
  TListeTachesClientSmtp(TClientSmtp *AClientSmtp, bool APipeLining)
      : FClientSmtp(AClientSmtp), FPipeLining(APipeLining) {}

  void Ajouter(std::unique_ptr<TTacheClientSmtp> ATache) { FTaches.push_back(std::move(ATache)); }
  // Every task finished (the finished ones at the head are dropped on the way).
  bool GetTerminee();
  QString GetMessageAEnvoyer();
  // Asked of the task at the head only: a list that sends bytes is not pipelined.
  QByteArray GetOctetsAEnvoyer();
  void TraiterMessage(const QString &AMessage);
  void Annuler(bool ADeconnexion);
  // Whether tasks remain, finished or not, without asking any of them.
  bool EstVide() const { return FTaches.empty(); }

 private:
  void EnleverTerminees();

  TClientSmtp *FClientSmtp;
  bool FPipeLining;
  std::deque<std::unique_ptr<TTacheClientSmtp>> FTaches;
};

class TTacheSimpleClientSmtp : public TTacheClientSmtp {
 public:
  // ACodeAttendu: the start of the final reply line that succeeds, with its blank ("250 ").
  TTacheSimpleClientSmtp(TClientSmtp *AClientSmtp, const QString &ACommande,
                         const QString &ACodeAttendu)
      : TTacheClientSmtp(AClientSmtp), FCommande(ACommande), FCodeAttendu(ACodeAttendu) {}
  // The same with bytes to send (not empty) in place of the command.
  TTacheSimpleClientSmtp(TClientSmtp *AClientSmtp, const QByteArray &AOctets,
                         const QString &ACodeAttendu)
      : TTacheClientSmtp(AClientSmtp), FOctets(AOctets), FCodeAttendu(ACodeAttendu) {}
  bool GetTerminee() override;
  void TraiterMessage(const QString &AMessage) override;
  QString GetMessageAEnvoyer() override;
  QByteArray GetOctetsAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 protected:
  QString FCommande;
  QByteArray FOctets;
  QString FCodeAttendu;
  QString FDebutMessage;
  bool FAnnulee = false;
  bool FTerminee = false;
  bool FCommandeDonnee = false;
};

class TTacheStartTls final : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheStartTls(TClientSmtp *AClientSmtp)
      : TTacheSimpleClientSmtp(AClientSmtp, QStringLiteral("STARTTLS\r\n"),
                               QStringLiteral("220 ")) {}
  bool GetTerminee() override;
  QString GetMessageAEnvoyer() override;
};

class TTacheQuit final : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheQuit(TClientSmtp *AClientSmtp)
      : TTacheSimpleClientSmtp(AClientSmtp, QStringLiteral("QUIT\r\n"), QStringLiteral("221 ")) {}
  QString GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;
};

class TTacheAnnonceServeur final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override { return FTerminee; }
  void TraiterMessage(const QString &AMessage) override;
  QString GetMessageAEnvoyer() override { return {}; }
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool FTerminee = false;
};

class TTacheEhlo final : public TTacheClientSmtp {
 public:
  TTacheEhlo(TClientSmtp *AClientSmtp, const QString &ANomMachine, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FNomMachine(ANomMachine), FApresStartTls(AApresStartTls) {}
  bool GetTerminee() override;
  void TraiterMessage(const QString &AMessage) override;
  QString GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 private:
  void AnalyserCapacite(const QString &ATexte);

  QString FNomMachine;
  bool FApresStartTls;
  bool FMessageEnvoye = false;
  bool FAnnulee = false;
  bool FTerminee = false;
};

class TTacheDebutTLS final : public TTacheClientSmtp {
 public:
  TTacheDebutTLS(TClientSmtp *AClientSmtp, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FApresStartTls(AApresStartTls) {}
  bool GetTerminee() override;
  void TraiterMessage(const QString &) override {}
  QString GetMessageAEnvoyer() override;
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool Sautee() const;
  bool FApresStartTls;
  bool FTerminee = false;
};

class TTacheAuth final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override;
  void TraiterMessage(const QString &AMessage) override;
  QString GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 private:
  void Preparer();
  void AjouterSecret(const QString &ATexte);

  bool FBase64 = true;
  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  bool FAnnulee = false;
  bool FTerminee = false;
};

class TTacheMailFromRcptTo final : public TTacheClientSmtp {
 public:
  // Raises when an envelope address cannot be written or the mail has no recipient.
  TTacheMailFromRcptTo(TClientSmtp *AClientSmtp, const TypeCourrierSmtp &ACourrier);
  bool GetTerminee() override { return FSousTaches->GetTerminee(); }
  void TraiterMessage(const QString &AMessage) override { FSousTaches->TraiterMessage(AMessage); }
  QString GetMessageAEnvoyer() override { return FSousTaches->GetMessageAEnvoyer(); }
  void Annuler(bool ADeconnexion) override { FSousTaches->Annuler(ADeconnexion); }

 private:
  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
};

class TTacheEnvoiCourriers final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override;
  void TraiterMessage(const QString &AMessage) override;
  QString GetMessageAEnvoyer() override;
  QByteArray GetOctetsAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 private:
  // The next mail of the batch, or of a new one; false when there is none.
  bool CourrierSuivant(TypeCourrierSmtp &ACourrier);

  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  TypeCourrierSmtp FCourrier;
  bool FAnnulee = false;
  // The current mail failed (the next one starts with RSET).
  bool FEchec = false;
  // The current mail is taken and not yet reported.
  bool FCourrierEnCours = false;
  bool FTerminee = false;
};

class TTacheFinTLS final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override;
  void TraiterMessage(const QString &) override {}
  QString GetMessageAEnvoyer() override { return {}; }
  void Annuler(bool ADeconnexion) override {
    if (ADeconnexion) FTerminee = true;
  }

 private:
  bool FTerminee = false;
};
