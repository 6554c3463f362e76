// What ties an SMTP client to its communication sequencer: the subscriber that the sequencer
// tells of every event on the loop thread (it owns the client's task list), and the command
// record that the sequencer runs when its wait times out (at least once per second of silence)
// or when the client posts it, which checks the reply time-out and carries out a stop.
#pragma once
#include <memory>

#include "core/communication/SequenceurCommunication.h"
#include "core/objets/ObjetInterfacable.h"
#include "mail/smtp/ClientSmtp.h"
#include "mail/smtp/TachesClientSmtp.h"

class TAbonneSequenceurCommunicationClientSmtp final : public TInterfacedObject,
                                                       public IAbonneSequenceurCommunication {
  INTERFACES_OBJET(TAbonneSequenceurCommunicationClientSmtp, TInterfacedObject,
                   IAbonneSequenceurCommunication);

 public:
  TAbonneSequenceurCommunicationClientSmtp(TClientSmtp *AClientSmtp,
                                           std::unique_ptr<TListeTachesClientSmtp> AListeTaches)
      : FClientSmtp(AClientSmtp), FListeTaches(std::move(AListeTaches)) {}

  TListeTachesClientSmtp *ListeTaches() const { return FListeTaches.get(); }

  void TraiterFinInitialisation() override;
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal) override;
  void TraiterFermetureCanal(TCanal ACanal) override;
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override;
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) override;
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &ATrace) override;
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override;

 private:
  TClientSmtp *FClientSmtp;
  std::unique_ptr<TListeTachesClientSmtp> FListeTaches;
};

class TParamCommandeClientSmtp final : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeClientSmtp(TClientSmtp *AClientSmtp) : FClientSmtp(AClientSmtp) {}
  void Terminer(DWORD ACode, DWORD ANbOctets) override;
  // A stop asked from inside a sequencer's report is carried out here, once that report is over.
  bool FArretDemande = false;

 private:
  TClientSmtp *FClientSmtp;
};
