// The interlocutor over a communication service: for every channel that opens, an intermediary
// that turns frames into the bytes written on the channel (the envelope of the connector's
// protocol, 14 or the legacy 3, and the cipher) and received bytes back into frames, closes the
// channel on request and withdraws the routes that went through it when the channel goes.
//
// Subscribers reach their owner through an indirect reference that the owner clears when it
// closes or goes, so a late event finds nobody and is ignored.
#pragma once
#include <cstdint>
#include <span>

#include <QByteArrayView>

#include "serialisation/chiffrement/I_Chiffreur.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"
#include "serialisation/interlocuteur/Interlocuteur.h"

DECLARE_RESOURCESTRING(Interlocuteur_RS_DonneesRecuesFormatIncorrect);
DECLARE_RESOURCESTRING(Interlocuteur_RS_CleNonDefinie);
DECLARE_RESOURCESTRING(Interlocuteur_RS_ErreurInterne);
DECLARE_RESOURCESTRING(Interlocuteur_RS_FermetureNegociee);
DECLARE_RESOURCESTRING(Interlocuteur_RS_ConnexionRejetee);

// An interfaced holder of a plain reference that its owner clears.
template <class T>
class TReferenceIndirecte : public TObjetInterfacable {
 public:
  explicit TReferenceIndirecte(T *AObjet) : TObjetInterfacable(true), objet_(AObjet) {}
  T *Objet() const { return objet_; }
  void Effacer() { objet_ = nullptr; }

 private:
  T *objet_;
};

struct IPrmDiffusionServiceCommunication : IInterface {
  DECLARE_IID(IInterface, "{D0B37AA6-E3C4-42A6-82A2-0B6F8BD3B6AB}");
  virtual void GetIdSource(TGUID &AId) = 0;
  virtual void GetIdCible(TGUID &AId) = 0;
  virtual int32_t GetIdEchange() = 0;
  virtual int32_t GetAutorisations() = 0;
  virtual void GetDonnees(TBytes &ADonnees) = 0;
  virtual void SetDonnees(const TBytes &ADonnees) = 0;
};

// A frame posted back to the channel's own receiving side (bit 0x40).
class TPrmDiffusionServiceCommunication : public TObjetInterfacable,
                                          public IPrmDiffusionServiceCommunication {
  INTERFACES_OBJET(TPrmDiffusionServiceCommunication, TObjetInterfacable,
                   IPrmDiffusionServiceCommunication);

 public:
  TPrmDiffusionServiceCommunication(const TGUID &AIdSource, const TGUID &AIdCible,
                                    int32_t AIdEchange, int32_t AAutorisations,
                                    const TBytes &ADonnees)
      : TObjetInterfacable(true),
        FIdSource(AIdSource),
        FIdCible(AIdCible),
        FIdEchange(AIdEchange),
        FAutorisations(AAutorisations),
        FDonnees(ADonnees) {}
  void GetIdSource(TGUID &AId) override { AId = FIdSource; }
  void GetIdCible(TGUID &AId) override { AId = FIdCible; }
  int32_t GetIdEchange() override { return FIdEchange; }
  int32_t GetAutorisations() override { return FAutorisations; }
  void GetDonnees(TBytes &ADonnees) override { ADonnees = FDonnees; }
  void SetDonnees(const TBytes &ADonnees) override { FDonnees = ADonnees; }

 private:
  TGUID FIdSource, FIdCible;
  int32_t FIdEchange, FAutorisations;
  TBytes FDonnees;
};

// The envelopes' constants.
inline constexpr int32_t ProtocoleComplet = 14;
inline constexpr int32_t ProtocoleHistorique = 3;
inline constexpr TGUID GuidEnteteHistorique =
    TGUID::FromLiteral("{7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}");
inline constexpr TGUID GuidPrefixeRequeteHistorique =
    TGUID::FromLiteral("{1776CAEA-EAFE-41E1-B08C-067413C03608}");

// A frame read from one message of a channel.
struct TTrameRecue {
  TGUID Source, Cible;
  int32_t IdEchange = 0, Autorisations = 0;
  TBytes Donnees;
  bool Vide = false;  // nothing to deliver (an empty block, or a notification without key)
};
// What a channel knows to read its messages: its protocol, its ciphers (the session one may be
// nil) and, for the legacy protocol, the identifiers it stands in for.
struct TContexteEnveloppe {
  int32_t Version = ProtocoleComplet;
  IChiffreur *Systeme = nullptr;
  IChiffreur *Session = nullptr;
  TGUID IdSynthetique, IdDernierDemandeur, IdInterlocuteur;
};
// Raises "Les données reçues ont un format incorrect" for a malformed message, "Clé de
// chiffrement non définie." without the cipher it needs, and the cipher's failure.
TTrameRecue DecoderEnveloppe(const TContexteEnveloppe &AContexte, const TBytes &AOctets);
// The same for a message handed over: when no one else shares it, it is deciphered where it lies
// and becomes the frame's payload.
TTrameRecue DecoderEnveloppe(const TContexteEnveloppe &AContexte, TBytes &&AOctets);

class TIntermediaireServiceCommunication : public TObjetInterfacable,
                                           public IIntermediaireCommunication,
                                           public IEmissionParMorceaux {
  INTERFACES_OBJET(TIntermediaireServiceCommunication, TObjetInterfacable,
                   IIntermediaireCommunication);

 public:
  TIntermediaireServiceCommunication(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                     const ComPtr<IConnecteurServiceCommunication> &AConnecteur,
                                     TCanal ACanal, const QString &ANomCanal);
  ~TIntermediaireServiceCommunication() override;

  void GetNom(QString &ANom) override { ANom = nom_; }
  void Transmettre(const ComPtr<IIntermediaire> &AEmetteur, const TGUID &AIdSource,
                   const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                   const TBytes &ADonnees) override;
  bool TransmettreParMorceaux(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                              int32_t AAutorisations,
                              std::span<const QByteArrayView> AMorceaux) override;
  void DefinirCleSession(const TBytes &ACle) override;
  void SurDemandeFermeture() override {}

  // The events of its channel (the subscriber filters by channel).
  TCanal Canal() const { return canal_; }
  void Recevoir(TBytes AOctets);
  void Fermer();
  void TraiterEnvoiDonnees(int32_t AIdEchange);
  void TraiterDiffusionParametre(const ComPtr<IInterface> &AParametre);
  void TraiterErreur(const QString &AErreur);

 private:
  void Diffuser(const std::function<void(const ComPtr<IAbonneInterlocuteur> &)> &AAppel);
  // The pieces' clear block ciphered with the frame's cipher, appended to ARes.
  void ChiffrerALaSuite(int32_t AAutorisations, std::span<const QByteArrayView> AMorceaux,
                        TBytes &ARes);
  // The envelope of the full protocol around the frame's pieces, sent.
  void EnvoyerEnveloppeComplete(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                                int32_t AAutorisations, std::span<const QByteArrayView> ATrame);

  bool rienRecu_ = true;
  ComPtr<IInterlocuteur> interlocuteur_;
  ComPtr<IConnecteurServiceCommunication> connecteur_;
  int32_t version_;
  TCanal canal_;
  QString nom_;
  ComPtr<IAbonneServiceCommunication> abonne_;
  ComPtr<TReferenceIndirecte<TIntermediaireServiceCommunication>> reference_;
  ComPtr<IChiffreur> chiffreurSession_, chiffreurSysteme_;
  TGUID idInterlocuteur_, idDernierDemandeur_, idSynthetique_;
  bool ferme_ = false;
};

class TInterlocuteurServiceCommunication : public TInterlocuteur {
 public:
  TInterlocuteurServiceCommunication(int32_t AFonctions,
                                     const ComPtr<IConnecteurServiceCommunication> &AConnecteur,
                                     const ComPtr<IInterface> &AInfoProtection,
                                     bool AIsolationParDeclarant, const TGUID &AIdIsolation,
                                     TypeClasseFormatSerialisation AClasseFormat);
  ~TInterlocuteurServiceCommunication() override;

  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal);
  void TraiterTrace(const QString &ATrace);
  void TraiterErreur(TCanal ACanal, const QString &AErreur);

 private:
  ComPtr<IConnecteurServiceCommunication> connecteurCommunication_;
  ComPtr<TReferenceIndirecte<TInterlocuteurServiceCommunication>> reference_;
  ComPtr<IAbonneServiceCommunication> abonne_;
};
