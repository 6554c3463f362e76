#include "core/communication/SequenceurCommunication.h"

#include <algorithm>

#include "core/communication/EncapsulationMessages.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"

RESOURCESTRING(SequenceurCommunication_RS_CanauxPlusieursThreads,
               u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
RESOURCESTRING(SequenceurCommunication_RS_CommunicationImpossible,
               u"Communication impossible (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_ErreurConnexion,
               u"Erreur de connexion (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_NombreOctetsRecus,
               u"Le nombre d'octets reçus n'est pas correct.");
RESOURCESTRING(SequenceurCommunication_RS_EnTeteIncorrect, u"En-tête de message incorrect.");
RESOURCESTRING(SequenceurCommunication_RS_ErreurLecture,
               u"Erreur de lecture (ReadFile, 0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_CanalFerme,
               u"Impossible d'accéder à un canal de communication fermé.");
RESOURCESTRING(SequenceurCommunication_RS_ErreurEcriture,
               u"Erreur d'écriture (WriteFile, 0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_ErreurDeconnexion,
               u"Erreur de déconnexion (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_FinIncorrecte,
               u"La communication ne s'est pas terminée correctement (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_SignalementInattendu,
               u"Signalement inattendu de fin d'opération overlapped");

namespace {

// The largest read a channel asks for after a large message (a multiple of the read unit).
constexpr qsizetype TailleMaxReserveLecture = 256 * 1024;
static_assert(TailleMaxReserveLecture % TailleLectureCanal == 0);

// The read that takes AOctets at once: in read units, within the bound.
qsizetype TailleLecturePour(qsizetype AOctets) {
  const qsizetype unites =
      std::max<qsizetype>(1, (AOctets + TailleLectureCanal - 1) / TailleLectureCanal);
  return std::min(unites * TailleLectureCanal, TailleMaxReserveLecture);
}

class TParamCommunication : public TParamOperationOverlapped {
 public:
  explicit TParamCommunication(TSequenceurCommunication *ASequenceur) : FSequenceur(ASequenceur) {}
  TCanal FCanal = CanalAucun;
  TSequenceurCommunication *FSequenceur;
};

class TParamOuvertureCanal final : public TParamCommunication {
 public:
  using TParamCommunication::TParamCommunication;
  void Terminer(DWORD ACode, DWORD) override { FSequenceur->FinOuverture(FCanal, ACode); }
  TBytes FTampon{TailleLectureCanal, Qt::Uninitialized};
};

class TParamReadFile final : public TParamCommunication {
 public:
  using TParamCommunication::TParamCommunication;
  void Terminer(DWORD ACode, DWORD ANbOctets) override {
    FSequenceur->FinLecture(FCanal, FDonnees, FTailleLecture, ACode, ANbOctets);
  }
  // The data already received, followed by the read's buffer: a message gathered over several
  // reads is never copied from one buffer to the other.
  TBytes FDonnees;
  qsizetype FTailleLecture = 0;
};

class TParamWriteFile final : public TParamCommunication {
 public:
  using TParamCommunication::TParamCommunication;
  void Terminer(DWORD ACode, DWORD ANbOctets) override {
    FSequenceur->FinEcriture(FCanal, FDonnees.size(), FIdEchange, ACode, ANbOctets);
  }
  bool EmpecheFermetureCanal() override { return true; }
  TBytes FDonnees;
  int32_t FIdEchange = 0;
};

}  // namespace

TSequenceurCommunication::TSequenceurCommunication(
    ComPtr<IPointDAttacheCanauxCommunication> APointDAttache,
    ComPtr<IAbonneSequenceurCommunication> AAbonne, bool AEncapsulerMessagesEnModeFlux)
    : FPointDAttache(std::move(APointDAttache)), FAbonne(std::move(AAbonne)) {
  FEncapsulerMessages = AEncapsulerMessagesEnModeFlux && !FPointDAttache->EstOrienteMessages();
  if (FPointDAttache->EstVerrouille())
    throw Exception(LoadResString(SequenceurCommunication_RS_CanauxPlusieursThreads));
  FPointDAttache->SetVerrouille(true);
}

TSequenceurCommunication::~TSequenceurCommunication() {
  FPointDAttache->SetVerrouille(false);
}

void TSequenceurCommunication::Erreur(TCanal ACanal, const QString &ATexte) {
  FAbonne->TraiterErreur(ACanal, ATexte);
}

void TSequenceurCommunication::Erreur(TCanal ACanal, const TResourceString &AFormat, DWORD ACode) {
  Erreur(ACanal, MessageErreurSystemeRes(AFormat, ACode, QString()));
}

bool TSequenceurCommunication::EstOuvert(TCanal ACanal) const {
  return std::find(FCanaux.begin(), FCanaux.end(), ACanal) != FCanaux.end();
}

void TSequenceurCommunication::Initialiser() {
  const DWORD code = FPointDAttache->Initialiser(PortTerminaison());
  if (code != 0) {
    Erreur(CanalAucun, SequenceurCommunication_RS_CommunicationImpossible, code);
    return;
  }
  DemarrerOuverture();
  DemarrerOuverture();
  // A subscriber told that the initialisation ended takes the end point as reachable: an opening
  // that has already failed must reach it first, and instead.
  bool echec = false;
  for (TParamOperationOverlapped *p : ParamOperations()) {
    if (p->FCodeDebut != 0 && p->FCodeDebut != ERROR_IO_PENDING) {
      echec = true;
      Completer(p, p->FCodeDebut, p->FNbOctetsDebut);
    }
  }
  if (!echec) FAbonne->TraiterFinInitialisation();
}

void TSequenceurCommunication::Finaliser() {
  // A failed stop still finalises the attachment point; its code is read only after a clean one.
  auto finaliser = ALaSortie([this] { FPointDAttache->Finaliser(); });
  DemanderArret(true);
  finaliser.release();
  const DWORD code = FPointDAttache->Finaliser();
  if (code != 0) Erreur(CanalAucun, SequenceurCommunication_RS_FinIncorrecte, code);
}

void TSequenceurCommunication::DemarrerOuverture() {
  auto op = std::make_unique<TParamOuvertureCanal>(this);
  TParamOuvertureCanal *p = op.get();
  AjouterParamOperation(std::move(op));
  TCanal canal = CanalAucun;
  p->FCodeDebut =
      FPointDAttache->OuvrirCanal(PortTerminaison(), p->FPtrOverlapped, canal, p->FTampon);
  if (canal != CanalAucun) {
    p->FCanal = canal;
    FCanaux.push_back(canal);
  }
}

void TSequenceurCommunication::FinOuverture(TCanal ACanal, DWORD ACode) {
  if (ACode != 0) {
    Erreur(CanalAucun, SequenceurCommunication_RS_ErreurConnexion, ACode);
    if (ACanal != CanalAucun) FermerCanal(ACanal, true);
    return;
  }
  if (ACanal == CanalAucun) return;
  // One opening is always outstanding.
  DemarrerOuverture();
  QString description;
  if (FPointDAttache->ValiderOuverture(ACanal, description)) {
    FAbonne->TraiterOuvertureCanal(ACanal, description);
    DemarrerLecture(ACanal, TBytes(), TailleLectureCanal);
  } else {
    FCanaux.erase(std::find(FCanaux.begin(), FCanaux.end(), ACanal));
    FPointDAttache->FermerCanal(ACanal);
  }
}

void TSequenceurCommunication::DemarrerLecture(TCanal ACanal, TBytes ADejaRecues,
                                               qsizetype ATaille) {
  auto op = std::make_unique<TParamReadFile>(this);
  TParamReadFile *p = op.get();
  p->FCanal = ACanal;
  p->FDonnees = std::move(ADejaRecues);
  const qsizetype deja = p->FDonnees.size();
  p->FDonnees.resize(deja + ATaille);
  p->FTailleLecture = ATaille;
  AjouterParamOperation(std::move(op));
  DWORD lus = 0;
  const bool ok = ReadFile(ACanal, p->FDonnees.data() + deja, static_cast<DWORD>(ATaille), &lus,
                           p->FPtrOverlapped);
  p->FCodeDebut = ok ? 0 : GetLastError();
  p->FNbOctetsDebut = lus;
}

void TSequenceurCommunication::FinLecture(TCanal ACanal, TBytes &ADonnees, qsizetype ATaille,
                                          DWORD ACode, DWORD ANbOctets) {
  if (ACode == 0 && ANbOctets == 0) {
    FermerCanal(ACanal, true);
    return;
  }
  if (ACode == ERROR_BROKEN_PIPE || ACode == ERROR_PIPE_NOT_CONNECTED) {
    FermerCanal(ACanal, true);
    return;
  }
  if (ACode != 0 && ACode != ERROR_MORE_DATA) {
    Erreur(ACanal, SequenceurCommunication_RS_ErreurLecture, ACode);
    FermerCanal(ACanal, true);
    return;
  }
  if (ATaille < static_cast<qsizetype>(ANbOctets)) {
    Erreur(ACanal, LoadResString(SequenceurCommunication_RS_NombreOctetsRecus));
    FermerCanal(ACanal, true);
    return;
  }
  TBytes donnees = std::move(ADonnees);
  donnees.resize(donnees.size() - ATaille + (ACode == ERROR_MORE_DATA ? ATaille : ANbOctets));
  // A message gathered piece by piece is bounded as a framed one is, before it grows further.
  if (!FEncapsulerMessages && donnees.size() > TailleMaxMessageEncapsule) {
    Erreur(ACanal, LoadResString(SequenceurCommunication_RS_EnTeteIncorrect));
    FermerCanal(ACanal, true);
    return;
  }
  if (ACode == ERROR_MORE_DATA) {
    // The next read takes the rest already received at once (in read units, within the bound)
    // rather than piece by piece, each growing the message gathered so far; and what arrives
    // after it then lands in the read's buffer instead of waiting in the pipe's.
    const auto recus = static_cast<qsizetype>(OctetsMessageRecus(ACanal));
    DemarrerLecture(ACanal, std::move(donnees), std::max(ATaille, TailleLecturePour(recus)));
    return;
  }
  qsizetype taille = ATaille;
  if (FEncapsulerMessages) {
    qsizetype position = 0;
    TBytes message;
    for (;;) {
      const TResultatExtraction r = ExtraireMessage(donnees, position, message, taille);
      if (r == TResultatExtraction::Message) {
        FAbonne->TraiterReceptionDonnees(ACanal, message);
        continue;
      }
      if (r == TResultatExtraction::EnTeteIncorrect) {
        Erreur(ACanal, LoadResString(SequenceurCommunication_RS_EnTeteIncorrect));
        FermerCanal(ACanal, true);
        return;
      }
      break;
    }
    donnees.remove(0, position);
  } else if (donnees.size() <= TailleLectureCanal / 4) {
    taille = TailleLectureCanal;
    // A short message leaves as a copy of its own size (it may wait long in a queue), and the
    // read buffer serves the next read.
    TBytes message(donnees.constData(), donnees.size());
    FAbonne->TraiterReceptionDonnees(ACanal, message);
    if (message.isEmpty())
      donnees.resize(0);
    else
      donnees = std::move(message);
  } else {
    const qsizetype livre = donnees.size();
    FAbonne->TraiterReceptionDonnees(ACanal, donnees);
    // A large message is often followed by others like it: the next read asks for one whole
    // (in read units, within a bound), so that it lands in its buffer in one piece instead of
    // being gathered from the pipe's pieces, each copied once more.
    taille = TailleLecturePour(livre);
  }
  if (EstOuvert(ACanal)) DemarrerLecture(ACanal, std::move(donnees), taille);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(TCanal ACanal, const TBytes &ADonnees,
                                                    int32_t AIdEchange) {
  if (!EstOuvert(ACanal)) {
    Erreur(ACanal, LoadResString(SequenceurCommunication_RS_CanalFerme));
    return;
  }
  auto op = std::make_unique<TParamWriteFile>(this);
  TParamWriteFile *p = op.get();
  p->FCanal = ACanal;
  p->FDonnees = FEncapsulerMessages ? EncapsulerMessage(ADonnees) : ADonnees;
  p->FIdEchange = AIdEchange;
  AjouterParamOperation(std::move(op));
  DWORD ecrits = 0;
  const bool ok = WriteFile(ACanal, p->FDonnees.constData(), static_cast<DWORD>(p->FDonnees.size()),
                            &ecrits, p->FPtrOverlapped);
  p->FCodeDebut = ok ? 0 : GetLastError();
  p->FNbOctetsDebut = ecrits;
}

void TSequenceurCommunication::FinEcriture(TCanal ACanal, qsizetype ATaille, int32_t AIdEchange,
                                           DWORD ACode, DWORD ANbOctets) {
  // Bytes left unwritten would shift every later message: never acknowledged.
  if (ACode == 0 && static_cast<qsizetype>(ANbOctets) != ATaille) ACode = ERROR_WRITE_FAULT;
  if (ACode != 0) {
    Erreur(ACanal, SequenceurCommunication_RS_ErreurEcriture, ACode);
    if (ACode != ERROR_INVALID_HANDLE) FermerCanal(ACanal, true);
    return;
  }
  if (AIdEchange != 0) FAbonne->TraiterEnvoiDonnees(ACanal, AIdEchange);
  // A stop that let this write finish closes the channel now: nothing else would, and the stop
  // would wait for its forced close.
  if (FArretDemande && EstOuvert(ACanal)) FermerCanal(ACanal, false);
}

void TSequenceurCommunication::DemanderDiffusionParametre(TCanal ACanal,
                                                          const ComPtr<IInterface> &AParametre) {
  FAbonne->TraiterDiffusionParametre(ACanal, AParametre);
}

void TSequenceurCommunication::DemanderFermetureCanal(TCanal ACanal, const QString &ARaison) {
  Erreur(ACanal, ARaison);
  FermerCanal(ACanal, true);
}

void TSequenceurCommunication::DemanderArret(bool AForcerFermeture) {
  FArretDemande = true;
  const std::vector<TCanal> canaux = FCanaux;
  for (auto it = canaux.rbegin(); it != canaux.rend(); ++it) FermerCanal(*it, AForcerFermeture);
}

void TSequenceurCommunication::FermerCanal(TCanal ACanal, bool AForcer) {
  std::vector<TParamOperationOverlapped *> operations;
  for (TParamOperationOverlapped *p : ParamOperations()) {
    auto *c = dynamic_cast<TParamCommunication *>(p);
    if (c && c->FCanal == ACanal && !c->FOperationAnnulee) operations.push_back(p);
  }
  if (!AForcer &&
      std::any_of(operations.begin(), operations.end(),
                  [](TParamOperationOverlapped *p) { return p->EmpecheFermetureCanal(); }))
    return;
  auto it = std::find(FCanaux.begin(), FCanaux.end(), ACanal);
  if (it == FCanaux.end()) {
    Erreur(ACanal, LoadResString(SequenceurCommunication_RS_CanalFerme));
    return;
  }
  FCanaux.erase(it);
  FAbonne->TraiterFermetureCanal(ACanal);
  if (!CancelIo(ACanal))
    Erreur(ACanal, MessageDerniereErreurRes(Chaine_RS_ErreurInterne, QStringLiteral("CancelIo")));
  for (TParamOperationOverlapped *p : operations) p->FOperationAnnulee = true;
  const DWORD code = FPointDAttache->FermerCanal(ACanal);
  if (code != 0) Erreur(ACanal, SequenceurCommunication_RS_ErreurDeconnexion, code);
}

void TSequenceurCommunication::TraiterOverlappedInconnu(OVERLAPPED *, DWORD, DWORD) {
  FAbonne->TraiterTrace(LoadResString(SequenceurCommunication_RS_SignalementInattendu));
}
