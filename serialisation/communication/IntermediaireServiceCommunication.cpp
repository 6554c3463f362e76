/*
 * Turns frames into channel messages and back, with one intermediary for each channel that opens.
 * Two kinds of subscriber listen to the connector: the interlocutor's creates the intermediary on
 * opening, and the intermediary's own brings it the later events of its channel. Going out,
 * Transmettre chooses the envelope by protocol version, ciphers the block and hands the bytes to
 * the connector; coming in, Recevoir decodes a message and passes the frame to the interlocutor.
 * Both directions share the ciphers and, for the legacy protocol, the identifier of the last
 * requester, which is how a response finds its target. Fermer ends the exchange and drops the
 * connector, so anything that needs the channel has to come before it.
 */
#include "serialisation/communication/IntermediaireServiceCommunication.h"

#include <limits>
#include <utility>

#include <QVarLengthArray>

#include "platform/base/ResourceString.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "serialisation/chiffrement/ChiffreurSymetrique.h"
#include "serialisation/interlocuteur/InfoRoutage.h"

RESOURCESTRING(Interlocuteur_RS_DonneesRecuesFormatIncorrect,
               u"Les données reçues ont un format incorrect");
RESOURCESTRING(Interlocuteur_RS_CleNonDefinie, u"Clé de chiffrement non définie.");
RESOURCESTRING(Interlocuteur_RS_ErreurInterne, u"Erreur interne");
RESOURCESTRING(Interlocuteur_RS_FermetureNegociee,
               u"Fermeture négociée du canal de communication.");
RESOURCESTRING(Interlocuteur_RS_ConnexionRejetee,
               u"Le processus distant a rejeté la connexion (le canal de communication a été "
               u"ouvert et fermé aussitôt).");

namespace {
[[noreturn]] void FormatIncorrect() {
  throw Exception(LoadResString(Interlocuteur_RS_DonneesRecuesFormatIncorrect));
}
[[noreturn]] void ErreurInterne() {
  throw Exception(LoadResString(Interlocuteur_RS_ErreurInterne));
}

// The exchange number a message is written under for its written acknowledgement. Only the
// negotiated close waits for its message to be written (TraiterEnvoiDonnees); any other
// acknowledgement would wake the main thread once more per message for nothing, since an answer
// or the channel's end is what a caller waits for.
int32_t IdAccuseEnvoi(int32_t AAutorisations) {
  return (AAutorisations & AutFermeture) ? -1 : 0;
}

// The connector's events for one intermediary, as long as it is there.
class TAbonneServiceCommunicationPourIntermediaire final : public TObjetInterfacable,
                                                           public IAbonneServiceCommunication {
  INTERFACES_OBJET(TAbonneServiceCommunicationPourIntermediaire, TObjetInterfacable,
                   IAbonneServiceCommunication);
  using TReference = TReferenceIndirecte<TIntermediaireServiceCommunication>;

 public:
  explicit TAbonneServiceCommunicationPourIntermediaire(const ComPtr<TReference> &AReference)
      : TObjetInterfacable(true), reference_(AReference) {}
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TCanal, const QString &) override {}
  void TraiterFermetureCanal(TCanal ACanal) override {
    if (auto *i = Pour(ACanal)) i->Fermer();
  }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    // Moved out of the event's argument, so that DecoderEnveloppe can find the array unshared and
    // decipher it in place.
    if (auto *i = Pour(ACanal)) i->Recevoir(std::exchange(ADonnees, TBytes()));
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) override {
    if (auto *i = Pour(ACanal)) i->TraiterEnvoiDonnees(AIdEchange);
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) override {
    if (auto *i = Pour(ACanal)) i->TraiterDiffusionParametre(AParametre);
  }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    if (auto *i = Pour(ACanal)) i->TraiterErreur(AErreur);
  }
  void TraiterFinService(int32_t) override {}

 private:
  // Gives null once the owner has cleared the reference or when the event is for another channel.
  // CanalAucun is refused explicitly because Fermer sets canal_ to it, and an event without a
  // channel would otherwise match an intermediary that is closing.
  TIntermediaireServiceCommunication *Pour(TCanal ACanal) const {
    auto *i = reference_->Objet();
    return i && ACanal != CanalAucun && i->Canal() == ACanal ? i : nullptr;
  }
  ComPtr<TReference> reference_;
};

// Passes on channel openings, traces and errors for the interlocutor itself. The other events of a
// channel reach its intermediary through that one's own subscriber, so they are left empty here.
class TAbonneServiceCommunicationPourInterlocuteur final : public TObjetInterfacable,
                                                           public IAbonneServiceCommunication {
  INTERFACES_OBJET(TAbonneServiceCommunicationPourInterlocuteur, TObjetInterfacable,
                   IAbonneServiceCommunication);
  using TReference = TReferenceIndirecte<TInterlocuteurServiceCommunication>;

 public:
  explicit TAbonneServiceCommunicationPourInterlocuteur(const ComPtr<TReference> &AReference)
      : TObjetInterfacable(true), reference_(AReference) {}
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal) override {
    if (auto *i = reference_->Objet()) i->TraiterOuvertureCanal(ACanal, ANomCanal);
  }
  void TraiterFermetureCanal(TCanal) override {}
  void TraiterReceptionDonnees(TCanal, TBytes &) override {}
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &ATrace) override {
    if (auto *i = reference_->Objet()) i->TraiterTrace(ATrace);
  }
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    if (auto *i = reference_->Objet()) i->TraiterErreur(ACanal, AErreur);
  }
  void TraiterFinService(int32_t) override {}

 private:
  ComPtr<TReference> reference_;
};

// Null when the connector has no service, which the closing paths test for. The constructors use
// the result directly, so a connector must have its end point before an interlocutor or an
// intermediary is built on it.
ComPtr<IInvocateurAbonnesServiceCommunication> AbonnesDe(
    const ComPtr<IConnecteurServiceCommunication> &AConnecteur) {
  ComPtr<IInvocateurAbonnesServiceCommunication> inv;
  AConnecteur->GetInvocateurAbonnes(inv);
  return inv;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

TIntermediaireServiceCommunication::TIntermediaireServiceCommunication(
    const ComPtr<IInterlocuteur> &AInterlocuteur,
    const ComPtr<IConnecteurServiceCommunication> &AConnecteur, TCanal ACanal,
    const QString &ANomCanal)
    // Lives unowned until it has received something or closed.
    : TObjetInterfacable(false),
      interlocuteur_(AInterlocuteur),
      connecteur_(AConnecteur),
      version_(AConnecteur->GetNombre()),
      canal_(ACanal),
      nom_(ANomCanal),
      chiffreurSysteme_(CreerChiffreurSysteme()) {
  // Legacy messages carry no source or target. The synthetic identifier stands for the peer as the
  // source of what it sends, and the interlocutor's own identifier is the target given to its
  // requests.
  if (version_ == ProtocoleHistorique) {
    interlocuteur_->GetIdentifiant(idInterlocuteur_);
    idSynthetique_ = TGUID::Nouveau();
  }
  reference_ = ComPtr<TReferenceIndirecte<TIntermediaireServiceCommunication>>(
      Creer<TReferenceIndirecte<TIntermediaireServiceCommunication>>(this));
  abonne_ = ComPtr<IAbonneServiceCommunication>(
      Creer<TAbonneServiceCommunicationPourIntermediaire>(reference_));
  // Subscribed last, once the ciphers, the identifiers and the reference that events rely on are
  // in place.
  AbonnesDe(connecteur_)->Abonner(abonne_, false);
}

TIntermediaireServiceCommunication::~TIntermediaireServiceCommunication() {
  // FermerCanal comes first because Fermer resets canal_ and drops the connector. Each step has
  // its own catch, so a failure of the first does not prevent the second and no exception leaves
  // the destructor.
  if (!ferme_) {
    try {
      connecteur_->FermerCanal(canal_, LoadResString(Interlocuteur_RS_CanalFerme));
    } catch (...) {
    }
    try {
      Fermer();
    } catch (...) {
    }
  }
}

void TIntermediaireServiceCommunication::Diffuser(
    const std::function<void(const ComPtr<IAbonneInterlocuteur> &)> &AAppel) {
  // Fermer drops the interlocutor as its last act, so a later call has nobody to tell.
  if (!interlocuteur_) return;
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  interlocuteur_->GetInvocateurAbonnes(inv);
  ComPtr<IAbonneInterlocuteur> d;
  inv->GetDiffuseur(d);
  AAppel(d);
}

void TIntermediaireServiceCommunication::DefinirCleSession(const TBytes &ACle) {
  // A null array removes the session cipher, while an empty array that is not null is still handed
  // to CreerChiffreurSession. Without a session cipher, sending a frame that lacks AutTrameSysteme
  // raises, and a received notification that needs the key is read as empty.
  chiffreurSession_ = ACle.isNull() ? nullptr : CreerChiffreurSession(ACle);
}

void TIntermediaireServiceCommunication::ChiffrerALaSuite(int32_t AAutorisations,
                                                          std::span<const QByteArrayView> AMorceaux,
                                                          TBytes &ARes) {
  const ComPtr<IChiffreur> &c =
      (AAutorisations & AutTrameSysteme) ? chiffreurSysteme_ : chiffreurSession_;
  if (!c) throw Exception(LoadResString(Interlocuteur_RS_CleNonDefinie));
  // This cipher takes the pieces where they lie and appends to ARes. Any other one gets them
  // gathered into one array and writes to a separate block, so that what ARes already holds, such
  // as a 16-byte header, is kept.
  if (auto *cng = dynamic_cast<TChiffreurSymetriqueCng *>(c.get())) {
    cng->ChiffrerALaSuite(AMorceaux, ARes);
    return;
  }
  TBytes clair, bloc;
  for (const QByteArrayView &m : AMorceaux) clair.append(m);
  c->Chiffrer(clair, bloc);
  ARes.append(bloc);
}

void TIntermediaireServiceCommunication::Transmettre(const ComPtr<IIntermediaire> &,
                                                     const TGUID &AIdSource, const TGUID &AIdCible,
                                                     int32_t AIdEchange, int32_t AAutorisations,
                                                     const TBytes &ADonnees) {
  // After closing, a withdrawal is dropped in silence, since Fermer withdraws the channel's routes
  // itself; any other frame raises, so its sender learns that it did not leave.
  if (ferme_) {
    if (AAutorisations & AutRetrait) return;
    throw Exception(LoadResString(Interlocuteur_RS_CanalFerme));
  }
  // Until a session key is set, notifications with either of these flags are dropped without an
  // error. TransmettreParMorceaux repeats this condition to send such frames back here, so the two
  // must change together.
  if (!chiffreurSession_ && (AAutorisations & AutNotification) &&
      (AAutorisations & (AutCleSession | AutReserve800000)))
    return;
  if (AAutorisations & AutRetourCanal) {
    // Nothing is written to the peer: the frame comes back through the service to
    // TraiterDiffusionParametre, which delivers it to the interlocutor as if received. The flag is
    // cleared because the detour is then done.
    connecteur_->DiffuserParametre(
        canal_,
        ComPtr<IInterface>(
            CreerInterface<IPrmDiffusionServiceCommunication, TPrmDiffusionServiceCommunication>(
                AIdSource, AIdCible, AIdEchange, AAutorisations & ~AutRetourCanal, ADonnees)));
    return;
  }
  TBytes octets;
  if (version_ == ProtocoleComplet) {
    const QByteArrayView donnees[] = {ADonnees};
    EnvoyerEnveloppeComplete(AIdSource, AIdCible, AIdEchange, AAutorisations, donnees);
    return;
  } else if (version_ == ProtocoleHistorique) {
    uint8_t genre;
    TBytes clair;
    if (AAutorisations & AutAnnonce) {
      // The legacy peer knows no routing: it is announced here, under the synthetic identifier.
      TypeInfoInterlocuteurConnectePortable pair;
      pair.Identifiant = pair.IdCible = pair.IdInterlocuteurOrig = idSynthetique_;
      // Nothing goes out on the channel and ADonnees is not used: the interlocutor is handed an
      // announcement that seems to come from the peer, with one entry whose three identifiers are
      // all the synthetic one.
      interlocuteur_->Transmettre(
          ComPtr<IIntermediaire>(static_cast<IIntermediaireCommunication *>(this)), idSynthetique_,
          AIdCible, AIdEchange, AAutorisations, EcrireInfoRoutage({idSynthetique_, {pair}}));
      return;
    } else if (AAutorisations & AutRequete) {
      genre = 0;
      clair = GuidPrefixeRequeteHistorique.ToBytes() + ADonnees;
      // The legacy response will name no target, so DecoderEnveloppe addresses it to this
      // identifier. Only one is kept: each request replaces the requester before it.
      idDernierDemandeur_ = AIdSource;
    } else if (AAutorisations & AutReponse) {
      genre = 1;
      // The status byte moves behind the four length bytes and is padded to four: S L0 L1 L2 L3
      // D... becomes L0 L1 L2 L3 S 0 0 0 D..., so 5 + n bytes become 8 + n. DecoderEnveloppe does
      // the reverse. Fewer than five bytes could not hold both fields.
      if (ADonnees.size() < 5) ErreurInterne();
      clair = ADonnees.mid(1, 4);
      clair.append(ADonnees[0]);
      clair.append(3, '\0');
      clair.append(ADonnees.mid(5));
    } else if (AAutorisations & AutRetrait) {
      // The legacy peer knows no routing, so it has nothing to withdraw.
      return;
    } else {
      ErreurInterne();
    }
    TBytes bloc;
    const QByteArrayView morceaux[] = {clair};
    ChiffrerALaSuite(AAutorisations, morceaux, bloc);
    // The header takes 36 bytes: four integers (16), the kind with three fillers (4) and a GUID
    // (16). A 48-byte block thus gives an 84-byte message, and the reader requires exactly that
    // sum.
    octets.reserve(36 + bloc.size());
    AjouterEntier32(octets, ProtocoleHistorique);
    AjouterEntier32(octets, AAutorisations);
    AjouterEntier32(octets, AIdEchange);
    AjouterEntier32(octets, static_cast<int32_t>(bloc.size()));
    octets.append(static_cast<char>(genre));
    octets.append(3, '\0');
    octets.append(GuidEnteteHistorique.ToBytes());
    octets.append(bloc);
  } else {
    ErreurInterne();
  }
  connecteur_->EnvoyerDonnees(canal_, octets, IdAccuseEnvoi(AAutorisations));
}

// A false result means that nothing was sent and that the caller has to give the whole frame to
// Transmettre, which then delivers, drops or refuses it.
bool TIntermediaireServiceCommunication::TransmettreParMorceaux(
    const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
    std::span<const QByteArrayView> AMorceaux) {
  // Only the plain road of Transmettre: everything else there wants the frame whole.
  if (ferme_ || version_ != ProtocoleComplet || (AAutorisations & AutRetourCanal) ||
      (!chiffreurSession_ && (AAutorisations & AutNotification) &&
       (AAutorisations & (AutCleSession | AutReserve800000))))
    return false;
  EnvoyerEnveloppeComplete(AIdSource, AIdCible, AIdEchange, AAutorisations, AMorceaux);
  return true;
}

void TIntermediaireServiceCommunication::EnvoyerEnveloppeComplete(
    const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
    std::span<const QByteArrayView> ATrame) {
  TBytes octets;
  AjouterEntier32(octets, ProtocoleComplet);
  AjouterEntier32(octets, AAutorisations);
  AjouterEntier32(octets, AIdEchange);
  AjouterEntier32(octets, 0);
  // The clear block (the frame's pieces, source, target) is ciphered from where its pieces lie,
  // straight behind the header: a large payload is neither gathered nor copied again.
  const TBytes source = AIdSource.ToBytes(), cible = AIdCible.ToBytes();
  // These are views, so source and cible must live until the ciphering is done. The order matters
  // too: the reader finds the identifiers by counting back from the end of the block, the target
  // being last.
  QVarLengthArray<QByteArrayView, 8> morceaux(ATrame.begin(), ATrame.end());
  morceaux.append(source);
  morceaux.append(cible);
  ChiffrerALaSuite(AAutorisations, morceaux, octets);
  // The block's length, known now, in the header's last field (little-endian).
  const auto longueur = static_cast<uint32_t>(octets.size() - 16);
  // A block of 300 bytes (0x12C) puts 2C 01 00 00 at offsets 12 to 15.
  for (int i = 0; i < 4; ++i) octets[12 + i] = static_cast<char>((longueur >> (8 * i)) & 0xFF);
  connecteur_->EnvoyerDonnees(canal_, octets, IdAccuseEnvoi(AAutorisations));
}

TTrameRecue DecoderEnveloppe(const TContexteEnveloppe &AContexte, const TBytes &AOctets) {
  // Shared with the caller's array: deciphered into a new one, the caller's left as it was.
  return DecoderEnveloppe(AContexte, TBytes(AOctets));
}

TTrameRecue DecoderEnveloppe(const TContexteEnveloppe &AContexte, TBytes &&AOctets) {
  TTrameRecue t;
  // The size is tested before the first integer is read, and a message of any version but the
  // channel's own is refused.
  if (AOctets.size() < 4 || LireEntier32(AOctets, 0) != AContexte.Version) FormatIncorrect();
  // The block after the header. A message that is ours alone becomes the clear block where it
  // lies (the header then dropped by moving the array's start, not its bytes); one shared with
  // someone else is deciphered into a new array.
  auto dechiffrer = [&](qsizetype ADebut) {
    // The choice depends on t.Autorisations, which must therefore be filled in before this is
    // called.
    IChiffreur *c = (t.Autorisations & AutTrameSysteme) ? AContexte.Systeme : AContexte.Session;
    TBytes r;
    if (!c) {
      // A notification whose key is not there yet is not an error: its empty block becomes Vide
      // below. Any other frame without its cipher raises.
      if (t.Autorisations & AutNotification) return r;
      throw Exception(LoadResString(Interlocuteur_RS_CleNonDefinie));
    }
    const qsizetype chiffre = AOctets.size() - ADebut;
    auto *cng = dynamic_cast<TChiffreurSymetriqueCng *>(c);
    // Working in place needs an array nobody else shares, since data() would otherwise copy the
    // whole message first, and a length that fits the cipher's int.
    if (cng && AOctets.isDetached() && chiffre <= std::numeric_limits<int>::max()) {
      const int clair = cng->DechiffrerEnPlace(AOctets.data() + ADebut, static_cast<int>(chiffre));
      if (clair < 0) throw ExceptionEchecChiffrement();
      // The tail is cut before the header goes, while offsets still count from the start of the
      // message: with 64 ciphered bytes giving 50 clear ones, 80 bytes are cut to 66 and then lose
      // their first 16.
      AOctets.truncate(ADebut + clair);
      AOctets.remove(0, ADebut);
      return std::move(AOctets);
    }
    // fromRawData copies nothing, so this view is valid only as long as AOctets is, which covers
    // the call.
    c->Dechiffrer(TBytes::fromRawData(AOctets.constData() + ADebut, chiffre), r);
    return r;
  };
  if (AContexte.Version == ProtocoleComplet) {
    if (AOctets.size() < 16) FormatIncorrect();
    t.Autorisations = LireEntier32(AOctets, 4);
    t.IdEchange = LireEntier32(AOctets, 8);
    // Held in 64 bits so that adding the header size cannot overflow. The sum must equal the
    // message size exactly: both missing and surplus bytes are refused, as is a negative length.
    const int64_t l = LireEntier32(AOctets, 12);
    if (l < 0 || 16 + l != static_cast<int64_t>(AOctets.size())) FormatIncorrect();
    TBytes bloc = dechiffrer(16);
    if (bloc.isEmpty()) {
      t.Vide = true;
      return t;
    }
    if (bloc.size() < 32) FormatIncorrect();
    // With a clear block of 100 bytes, the payload is bytes 0 to 67, the source 68 to 83 and the
    // target 84 to 99. Both identifiers are read before the block is cut down to its payload.
    t.Source = TGUID::FromBytes(bloc.mid(bloc.size() - 32, 16));
    t.Cible = TGUID::FromBytes(bloc.mid(bloc.size() - 16, 16));
    bloc.truncate(bloc.size() - 32);
    t.Donnees = std::move(bloc);
    return t;
  }
  // Whatever version is not ProtocoleComplet is read with the legacy layout from here on.
  if (AOctets.size() < 36) FormatIncorrect();
  // The added flag makes the block decipher with the system cipher whatever the message's own
  // flags say, and it stays on the frame that is passed on.
  t.Autorisations = LireEntier32(AOctets, 4) | AutTrameSysteme;
  t.IdEchange = LireEntier32(AOctets, 8);
  const int64_t l = LireEntier32(AOctets, 12);
  if (l < 0 || 36 + l != static_cast<int64_t>(AOctets.size())) FormatIncorrect();
  // The kind byte: zero is a request, any other value a response.
  const bool reponse = AOctets[16] != 0;
  const TBytes bloc = dechiffrer(36);
  t.Source = AContexte.IdSynthetique;
  if (reponse) {
    t.Autorisations |= AutReponse;
    t.Cible = AContexte.IdDernierDemandeur;
    // Length, status and three fillers: a block shorter than that would have them read past
    // its end.
    if (bloc.size() < 8) FormatIncorrect();
    // Status first, then the four length bytes, with the three fillers left out: 8 + n bytes
    // become 5 + n, the form that Transmettre takes apart for a response.
    t.Donnees = bloc.mid(4, 1) + bloc.left(4) + bloc.mid(8);
  } else {
    t.Autorisations |= AutRequete;
    t.Cible = AContexte.IdInterlocuteur;
    if (bloc.size() < 16) FormatIncorrect();
    // Leaves out the 16 bytes where a request carries its prefix.
    t.Donnees = bloc.mid(16);
  }
  return t;
}

void TIntermediaireServiceCommunication::Recevoir(TBytes AOctets) {
  // Holds a reference until the method returns, because the release below and a Fermer during
  // delivery can both give up what kept the object alive.
  const ComPtr<IIntermediaire> garde(static_cast<IIntermediaireCommunication *>(this));
  // Happens once, at the first message. Fermer tests the same flag, so only one of the two makes
  // the release.
  if (std::exchange(rienRecu_, false)) LibererDesQuePossible();
  try {
    const TTrameRecue t =
        DecoderEnveloppe({version_, chiffreurSysteme_.get(), chiffreurSession_.get(),
                          idSynthetique_, idDernierDemandeur_, idInterlocuteur_},
                         std::move(AOctets));
    if (t.Vide) return;
    if (!interlocuteur_) return;
    interlocuteur_->Transmettre(garde, t.Source, t.Cible, t.IdEchange, t.Autorisations, t.Donnees);
  } catch (Exception &e) {
    // Delivery is inside the try as well, so it may already have closed this intermediary;
    // connecteur_ is then null and there is no channel left to close.
    if (ferme_) return;
    connecteur_->FermerCanal(canal_, e.Message());
    Fermer();
  }
}

void TIntermediaireServiceCommunication::Fermer() {
  if (ferme_) return;
  // Set before anything else, so that a call coming back in during the steps below returns at once
  // and Transmettre refuses new frames.
  ferme_ = true;
  const ComPtr<IIntermediaire> garde(static_cast<IIntermediaireCommunication *>(this));
  canal_ = CanalAucun;
  // Unsubscribing goes through the connector, so it precedes dropping it. Clearing the reference
  // as well stops events from a subscriber that something else still holds.
  if (auto inv = AbonnesDe(connecteur_)) inv->Desabonner(abonne_);
  reference_->Effacer();
  connecteur_ = nullptr;
  // The local copy keeps the interlocutor alive to the end of the method, while the member must
  // stay set until Diffuser has run.
  const ComPtr<IInterlocuteur> interlocuteur = interlocuteur_;
  TypeInfoInterlocuteursConnectes infos;
  interlocuteur->ObtenirInfoConnectes(nullptr, false, infos);
  interlocuteur->SupprimerInfoConnectes(infos, garde);
  // Still true when the channel closes before any message came, which is reported to the
  // subscribers as a rejected connection. The release that Recevoir would have made is then made
  // here.
  if (rienRecu_) {
    rienRecu_ = false;
    const QString message = LoadResString(Interlocuteur_RS_ConnexionRejetee);
    Diffuser([&](const ComPtr<IAbonneInterlocuteur> &d) { d->SurErreur(interlocuteur, message); });
    LibererDesQuePossible();
  }
  interlocuteur_ = nullptr;
}

void TIntermediaireServiceCommunication::TraiterEnvoiDonnees(int32_t AIdEchange) {
  // IdAccuseEnvoi gives -1 only to a frame with AutFermeture, so the channel closes once that
  // message has been written and not while it is still waiting to leave.
  if (AIdEchange != -1) return;
  connecteur_->FermerCanal(canal_, LoadResString(Interlocuteur_RS_FermetureNegociee));
  Fermer();
}

void TIntermediaireServiceCommunication::TraiterDiffusionParametre(
    const ComPtr<IInterface> &AParametre) {
  // Unlike in Recevoir, a failure here ends in the catch and leaves the channel open.
  try {
    auto prm = Supports<IPrmDiffusionServiceCommunication>(AParametre);
    if (!prm || !interlocuteur_) return;
    TBytes donnees;
    prm->GetDonnees(donnees);
    // The parameter gives up its share of the bytes, so it does not keep a large payload alive for
    // as long as it exists itself.
    prm->SetDonnees(TBytes());
    TGUID source, cible;
    prm->GetIdSource(source);
    prm->GetIdCible(cible);
    const ComPtr<IIntermediaire> moi(static_cast<IIntermediaireCommunication *>(this));
    interlocuteur_->Transmettre(moi, source, cible, prm->GetIdEchange(), prm->GetAutorisations(),
                                donnees);
  } catch (Exception &) {
  }
}

void TIntermediaireServiceCommunication::TraiterErreur(const QString &AErreur) {
  // Held locally so that it stays valid for the subscribers even if one of them closes this
  // intermediary during the call.
  const ComPtr<IInterlocuteur> interlocuteur = interlocuteur_;
  Diffuser([&](const ComPtr<IAbonneInterlocuteur> &d) { d->SurErreur(interlocuteur, AErreur); });
}

// ---------------------------------------------------------------------------------------------

TInterlocuteurServiceCommunication::TInterlocuteurServiceCommunication(
    int32_t AFonctions, const ComPtr<IConnecteurServiceCommunication> &AConnecteur,
    const ComPtr<IInterface> &AInfoProtection, bool AIsolationParDeclarant,
    const TGUID &AIdIsolation, TypeClasseFormatSerialisation AClasseFormat)
    : TInterlocuteur(AFonctions, Supports<IConnecteurInterlocuteur>(AConnecteur), AInfoProtection,
                     AIsolationParDeclarant, AIdIsolation, AClasseFormat, false, TGUID(), TGUID()),
      connecteurCommunication_(AConnecteur) {
  reference_ = ComPtr<TReferenceIndirecte<TInterlocuteurServiceCommunication>>(
      Creer<TReferenceIndirecte<TInterlocuteurServiceCommunication>>(this));
  abonne_ = ComPtr<IAbonneServiceCommunication>(
      Creer<TAbonneServiceCommunicationPourInterlocuteur>(reference_));
  AbonnesDe(connecteurCommunication_)->Abonner(abonne_, false);
}

TInterlocuteurServiceCommunication::~TInterlocuteurServiceCommunication() {
  // Done while the connector is still held; the reference is then cleared for a subscriber that
  // outlives this object.
  if (auto inv = AbonnesDe(connecteurCommunication_)) inv->Desabonner(abonne_);
  reference_->Effacer();
  connecteurCommunication_ = nullptr;
}

void TInterlocuteurServiceCommunication::TraiterOuvertureCanal(TCanal ACanal,
                                                               const QString &ANomCanal) {
  try {
    auto *intermediaire = Creer<TIntermediaireServiceCommunication>(Moi(), connecteurCommunication_,
                                                                    ACanal, ANomCanal);
    AnnoncerSur(ComPtr<IIntermediaire>(static_cast<IIntermediaireCommunication *>(intermediaire)));
  } catch (Exception &e) {
    // A failure while creating or announcing closes the channel with the error's text, so it does
    // not stay open with nobody serving it.
    connecteurCommunication_->FermerCanal(ACanal, e.Message());
  }
}

void TInterlocuteurServiceCommunication::TraiterTrace(const QString &ATrace) {
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  GetInvocateurAbonnes(inv);
  ComPtr<IAbonneInterlocuteur> d;
  inv->GetDiffuseur(d);
  d->SurTrace(ATrace);
}

void TInterlocuteurServiceCommunication::TraiterErreur(TCanal ACanal, const QString &AErreur) {
  // An error tied to a channel is reported by that channel's intermediary; passing it on here too
  // would tell the subscribers twice.
  if (ACanal != CanalAucun) return;
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  GetInvocateurAbonnes(inv);
  ComPtr<IAbonneInterlocuteur> d;
  inv->GetDiffuseur(d);
  d->SurErreur(Moi(), AErreur);
}
