// The reference road of the peer-call benchmarks: a ping-pong over the communication service
// alone, both ends in this process on one named pipe of the message kind, to set a call's cost
// beside what the bare transport costs.
#pragma once
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"
#include "tests/peers/ServicePair.h"

ComPtr<IPointDAttacheCanauxCommunication> PointServeur(const QString &ANom) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
      ANom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u);
}
ComPtr<IPointDAttacheCanauxCommunication> PointClient(const QString &ANom) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      ANom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
}

// The server end sends every message back; the client end counts what comes back.
class TEcho final : public TObjetInterfacable, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TEcho, TObjetInterfacable, IAbonneServiceCommunication);

 public:
  TEcho(IConnecteurServiceCommunication *AConnecteur, bool ARenvoyer)
      : TObjetInterfacable(true), connecteur_(AConnecteur), renvoyer_(ARenvoyer) {}
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TCanal ACanal, const QString &) override { canal = ACanal; }
  void TraiterFermetureCanal(TCanal) override {}
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    if (renvoyer_)
      connecteur_->EnvoyerDonnees(ACanal, ADonnees, 0);
    else
      ++recus;
  }
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &) override {}
  void TraiterFinService(int32_t) override {}
  TCanal canal = CanalAucun;
  int64_t recus = 0;

 private:
  IConnecteurServiceCommunication *connecteur_;
  bool renvoyer_;
};

struct TRouteCommunication {
  // ANom: the pipe, in a folder the caller has made; AProtocole: the communication service's.
  TRouteCommunication(const QString &ANom, int32_t AProtocole) {
    serveur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        PointServeur(ANom), attente, nullptr, AProtocole);
    client = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        PointClient(ANom), attente, nullptr, AProtocole);
    echo = Creer<TEcho>(serveur.get(), true);
    retour = Creer<TEcho>(client.get(), false);
    ComPtr<IInvocateurAbonnesServiceCommunication> inv;
    serveur->GetInvocateurAbonnes(inv);
    inv->Abonner(ComPtr<IAbonneServiceCommunication>(echo), false);
    client->GetInvocateurAbonnes(inv);
    inv->Abonner(ComPtr<IAbonneServiceCommunication>(retour), false);
    serveur->SetActif(true);
    client->SetActif(true);
    boucle->AttendreQue([&] { return retour->canal != CanalAucun && echo->canal != CanalAucun; });
  }
  ~TRouteCommunication() {
    client->SetActif(false);
    serveur->SetActif(false);
  }
  void AllerRetour(const TBytes &AOctets) {
    const int64_t attendu = retour->recus + 1;
    TBytes copie = AOctets;
    client->EnvoyerDonnees(retour->canal, copie, 0);
    boucle->AttendreQue([&] { return retour->recus >= attendu; });
  }
  TAttentePair *boucle = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(boucle)};
  ComPtr<IConnecteurServiceCommunication> serveur, client;
  TEcho *echo, *retour;
};
