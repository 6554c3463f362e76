// The logical frames one interlocutor hands to an intermediary: the bits every frame carries and
// the payloads of requests, answers, session keys and close requests (32-bit little-endian
// integers, GUIDs in their memory layout). Lengths read from a payload come from a peer: they
// are checked in 64 bits and a negative one is refused, so that no sum of them wraps.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include <QByteArrayView>

#include "platform/base/Guid.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Types.h"
#include "serialisation/resultats/ExceptionSerialisable.h"

inline constexpr int32_t AutAnnonce = 0x00000001;
inline constexpr int32_t AutRetrait = 0x00000002;
inline constexpr int32_t AutRequete = 0x00000004;
inline constexpr int32_t AutReponse = 0x00000008;
inline constexpr int32_t AutNotification = 0x00000010;
// On a channel: posted back to its own receiving side instead of written.
inline constexpr int32_t AutRetourCanal = 0x00000040;
inline constexpr int32_t AutTrameSysteme = 0x00000100;
inline constexpr int32_t AutViaIntermediaire = 0x00001000;
inline constexpr int32_t AutNotificationCibleSeulement = 0x00002000;
inline constexpr int32_t AutSonde = 0x00004000;
inline constexpr int32_t AutSansReponse = 0x00080000;
inline constexpr int32_t AutCallback = 0x00100000;
inline constexpr int32_t AutCleSession = 0x00200000;
inline constexpr int32_t AutFermeture = 0x00400000;
// Tested with the session key's bit by a channel's send filter; nothing here sets it.
inline constexpr int32_t AutReserve800000 = 0x00800000;
// A synchronous call that the application's termination does not interrupt.
inline constexpr int32_t AutNonInterruptible = 0x40000000;

inline constexpr int32_t AutorisationsAnnonce = AutTrameSysteme | AutAnnonce;  // 257
inline constexpr int32_t AutorisationsRetrait = AutTrameSysteme | AutRetrait;  // 258
inline constexpr int32_t AutorisationsSonde = AutSonde | AutTrameSysteme;      // 16640

// Where routing frames are addressed.
inline constexpr TGUID IdDestinationRoutage =
    TGUID::FromLiteral("{9610F1A5-4631-47BF-9BE7-4295802E5F43}");

DECLARE_RESOURCESTRING(Interlocuteur_RS_RequeteFormatIncorrect);
DECLARE_RESOURCESTRING(Interlocuteur_RS_ReponseFormatIncorrect);

struct TRequeteTrame {
  TGUID GuidService;
  int32_t IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
};
struct TReponseTrame {
  uint8_t Statut = 0;  // 0 result, 1 exception
  TBytes Donnees;
};
struct TCleSessionTrame {
  TGUID IdDestinataire;
  TBytes Cle;
};

TBytes EcrireRequeteTrame(const TGUID &AGuidService, int32_t AIndiceMethode,
                          const TBytes &AParametres, const TBytes &ADonneesAnnexes);
// The heads of request and answer frames, which their parameters and annexed data, or their
// data, follow: the frame for an intermediary that takes it in pieces (IEmissionParMorceaux).
std::array<char, 28> EnteteRequeteTrame(const TGUID &AGuidService, int32_t AIndiceMethode,
                                        qsizetype AParametres, qsizetype ADonneesAnnexes);
std::array<char, 5> EnteteReponseTrame(uint8_t AStatut, qsizetype ADonnees);
// Raises EExceptionSerialisable "La requête a un format incorrect.".
TRequeteTrame LireRequeteTrame(const TBytes &ADonnees);
TBytes EcrireReponseTrame(uint8_t AStatut, const TBytes &ADonnees);
// The three readers below raise "La réponse a un format incorrect.".
TReponseTrame LireReponseTrame(const TBytes &ADonnees);
TBytes EcrireCleSessionTrame(const TGUID &AIdDestinataire, const TBytes &ACle);
TCleSessionTrame LireCleSessionTrame(const TBytes &ADonnees);
TBytes EcrireFermetureTrame(const TGUID &AIdDestinataire);
TGUID LireFermetureTrame(const TBytes &ADonnees);

// An intermediary that also takes a frame as its pieces (its head, then its payload as it lies):
// a large payload is then read once, where it is, instead of being copied behind its head first.
// Found on an intermediary by dynamic_cast; not a counted interface.
class IEmissionParMorceaux {
 public:
  // What Transmettre does with the pieces put end to end; false, having done nothing, when this
  // frame has to go through Transmettre (then given the frame whole).
  virtual bool TransmettreParMorceaux(const TGUID &AIdSource, const TGUID &AIdCible,
                                      int32_t AIdEchange, int32_t AAutorisations,
                                      std::span<const QByteArrayView> AMorceaux) = 0;

 protected:
  ~IEmissionParMorceaux() = default;
};

// Little-endian helpers shared by the frame and envelope readers.
void AjouterEntier32(TBytes &AOctets, int32_t AValeur);
int32_t LireEntier32(const TBytes &AOctets, qsizetype APosition);

// The exceptions of routing and waiting; they cross the protocol
// (EnregistrerExceptionsInterlocuteur at start-up, after EnregistrerExceptionsSerialisables).
class ERoutageImpossible : public EExceptionSerialisable {
  DECLARER_EXCEPTION_SERIALISABLE(ERoutageImpossible);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};
class ERoutageImpossibleSilencieux : public ERoutageImpossible {
  DECLARER_EXCEPTION_SERIALISABLE(ERoutageImpossibleSilencieux);

 public:
  using ERoutageImpossible::ERoutageImpossible;
};
class EInterruptionAttenteReponse : public EExceptionSerialisable {
  DECLARER_EXCEPTION_SERIALISABLE(EInterruptionAttenteReponse);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};
class EExceptionMauvaisFormatInfoRoutage : public EExceptionSerialisable {
  DECLARER_EXCEPTION_SERIALISABLE(EExceptionMauvaisFormatInfoRoutage);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

void EnregistrerExceptionsInterlocuteur();
