// The SMTP sending method: the base of the methods that send a batch through the SMTP client and
// answer a result, and the callback that feeds the client the batch's mails and turns what it
// reports into that result, the tracer's lines and the progress. Both live on the main thread;
// how the client is run (on a thread of its own) is the concern of the concrete method.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "mail/enregistrements/I_EnvoiEMail.h"
#include "mail/smtp/ClientSmtp.h"
#include "serialisation/services/ProgressionAsync.h"

class TResultatEnvoiCourriersHtml;

class TMethodeSmtp : public TObjetInterfacable, public IMethodeEnvoiEMail {
  INTERFACES_OBJET(TMethodeSmtp, TObjetInterfacable, IMethodeEnvoiEMail);

 public:
  explicit TMethodeSmtp(const TypeParametresSmtp &AParametres);

  // Answers the result before sending; returns once the sending has ended, then tells
  // ACallback (when given) with an empty trace. SMTP errors end up in the result; only a
  // sending that could not start (incomplete configuration, unknown server) raises.
  // APrioritaire is not used. Turns the main loop (through the concrete method's wait).
  void Envoyer(const TypeCourriersSmtp &ACourriers, const ComPtr<ICallbackEMail> &ACallback,
               bool APrioritaire, ComPtr<IResultat> &AResultat) override;
  // The account as it is: an empty identity.
  void GetExpediteur(TypeNomEtAdresseEMail &AExpediteur) override;
  bool EstPret() override { return true; }
  void DemanderInterruption(const QString &ARaison) override { DemanderInterruptionSmtp(ARaison); }
  void SetProgression(const ComPtr<IProgression> &AProgression) override {
    FProgression = AProgression;
  }
  void SetTraceur(TCustomTraceur *ATraceur) override { FTraceur = ATraceur; }

  const TypeParametresSmtp &GetParametresSmtp() const { return FParametresSmtp; }

 protected:
  virtual void DemanderInterruptionSmtp(const QString &) {}
  // Runs a whole SMTP session with ACallBack, on the main thread's side.
  virtual void EnvoyerAvecCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) = 0;

  TypeParametresSmtp FParametresSmtp;
  ComPtr<IProgression> FProgression;
  TCustomTraceur *FTraceur = nullptr;
};

// Main thread only (asserted in debug builds): the result, the progress object and the tracer
// are not made for other threads.
class TCallBackClientSmtpEnvoiCourriersHtml final : public TInterfacedObject,
                                                    public ICallBackClientSmtp {
  INTERFACES_OBJET(TCallBackClientSmtpEnvoiCourriersHtml, TInterfacedObject, ICallBackClientSmtp);

 public:
  TCallBackClientSmtpEnvoiCourriersHtml(const TypeCourriersSmtp &ACourriers,
                                        const ComPtr<TResultatEnvoiCourriersHtml> &AResultat,
                                        const ComPtr<IProgression> &AProgression,
                                        TCustomTraceur *ATraceur);

  // Every mail the first time, then an empty batch.
  TypeCourriersSmtp DemanderApprovisionement() override;
  void TraiterTrace(const QString &ATrace) override;
  void TraiterErreur(const QString &AErreur) override;
  void TraiterEchecCourrierEnvoye(const QString &AErreur,
                                  const TypeCourrierSmtp &ACourrier) override;
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier) override;
  // Only with a tracer.
  bool GetTracesVoulues() override { return FTraceur != nullptr; }

 private:
  TypeCourriersSmtp FCourriers;
  ComPtr<TResultatEnvoiCourriersHtml> FResultat;
  ComPtr<IProgression> FProgression;
  TCustomTraceur *FTraceur;
};
