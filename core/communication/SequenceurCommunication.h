// The life of communication channels on one worker thread: an end point opens channels (a pipe
// client, a pipe server, a socket), the sequencer reads and writes them with overlapped I/O,
// frames messages in a byte stream when asked (EncapsulationMessages.h), closes them and reports
// everything to one subscriber. Failures of channel operations never raise: they reach the
// subscriber as TraiterErreur and close the channel as each case says. The channel -1 in a call
// means no particular channel.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "core/communication/SequenceurOperationsOverlapped.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"

using TCanal = THandle;
constexpr TCanal CanalAucun = -1;

// What a channel is; error codes are Windows codes (0: success).
struct IPointDAttacheCanauxCommunication : IInterface {
  DECLARE_IID(IInterface, "{6633BA11-4591-4C5F-B57F-59551E666192}");
  // Whether a sequencer already uses the end point.
  virtual bool EstVerrouille() = 0;
  virtual void SetVerrouille(bool AVerrouille) = 0;
  virtual DWORD Initialiser(THandle APortTerminaison) = 0;
  virtual DWORD Finaliser() = 0;
  // Starts opening one channel with that OVERLAPPED and attaches it to the port. ACanal stays -1
  // when no channel was made; the code is a start code (0, ERROR_IO_PENDING or a failure).
  virtual DWORD OuvrirCanal(THandle APortTerminaison, OVERLAPPED *APtrOverlapped, TCanal &ACanal,
                            TBytes &ATampon) = 0;
  // Accepts the newly opened channel and describes it.
  virtual bool ValiderOuverture(TCanal ACanal, QString &ADescription) = 0;
  virtual DWORD FermerCanal(TCanal ACanal) = 0;
  // True when the channel itself keeps message boundaries (then no framing is added).
  virtual bool EstOrienteMessages() = 0;
};

struct IAbonneSequenceurCommunication : IInterface {
  DECLARE_IID(IInterface, "{0BB182BD-AF95-47E5-8BDC-2413E9C9DD7E}");
  virtual void TraiterFinInitialisation() = 0;
  virtual void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal) = 0;
  virtual void TraiterFermetureCanal(TCanal ACanal) = 0;
  // The subscriber may leave an unconsumed tail in ADonnees when messages are not framed; it is
  // kept in front of the next bytes of the channel.
  virtual void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) = 0;
  virtual void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) = 0;
  virtual void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) = 0;
  virtual void TraiterTrace(const QString &ATrace) = 0;
  virtual void TraiterErreur(TCanal ACanal, const QString &AErreur) = 0;
};

DECLARE_RESOURCESTRING(SequenceurCommunication_RS_CanauxPlusieursThreads);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_CommunicationImpossible);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_ErreurConnexion);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_NombreOctetsRecus);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_EnTeteIncorrect);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_ErreurLecture);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_CanalFerme);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_ErreurEcriture);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_ErreurDeconnexion);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_FinIncorrecte);
DECLARE_RESOURCESTRING(SequenceurCommunication_RS_SignalementInattendu);

class TSequenceurCommunication : public TSequenceurOperationsOverlapped {
 public:
  // Raises "Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads."
  // when another sequencer uses the end point; locks it until destroyed.
  TSequenceurCommunication(ComPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                           ComPtr<IAbonneSequenceurCommunication> AAbonne,
                           bool AEncapsulerMessagesEnModeFlux);
  ~TSequenceurCommunication() override;

  // Prepares the end point and starts two openings. An opening that failed at once is reported
  // before anything else, and then the end of the initialisation is not told: the loop ends
  // without a channel, as it does when the failure arrives later.
  void Initialiser();
  // Closes every channel (forced), then finalises the end point.
  void Finaliser();
  void DemanderEnvoiDonnees(TCanal ACanal, const TBytes &ADonnees, int32_t AIdEchange);
  void DemanderDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre);
  void DemanderFermetureCanal(TCanal ACanal, const QString &ARaison);
  // Closes every channel, newest first; without force a channel with a write in progress closes
  // when its writes have ended.
  void DemanderArret(bool AForcerFermeture);

  bool EncapsulerMessages() const { return FEncapsulerMessages; }
  const std::vector<TCanal> &Canaux() const { return FCanaux; }

  // Used by the operations of the channels.
  void DemarrerOuverture();
  void FinOuverture(TCanal ACanal, DWORD ACode);
  // The read lands right after the bytes already received, in the same array.
  void DemarrerLecture(TCanal ACanal, TBytes ADejaRecues, qsizetype ATaille);
  // ADonnees: the bytes already received, then the ATaille bytes of the read's buffer.
  void FinLecture(TCanal ACanal, TBytes &ADonnees, qsizetype ATaille, DWORD ACode, DWORD ANbOctets);
  void FinEcriture(TCanal ACanal, qsizetype ATaille, int32_t AIdEchange, DWORD ACode,
                   DWORD ANbOctets);

 protected:
  void TraiterOverlappedInconnu(OVERLAPPED *APtrOverlapped, DWORD ACode, DWORD ANbOctets) override;

 private:
  void FermerCanal(TCanal ACanal, bool AForcer);
  bool EstOuvert(TCanal ACanal) const;
  void Erreur(TCanal ACanal, const TResourceString &AFormat, DWORD ACode);
  void Erreur(TCanal ACanal, const QString &ATexte);

  ComPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  ComPtr<IAbonneSequenceurCommunication> FAbonne;
  bool FEncapsulerMessages;
  std::vector<TCanal> FCanaux;
  // A stop was asked: a channel whose close waited for a write closes when the write ends.
  bool FArretDemande = false;
};
