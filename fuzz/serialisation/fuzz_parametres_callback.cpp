// Callback parameters from arbitrary bytes, between two interlocutors of this process joined
// locally: a (the caller) has registered a callback for a pending call, b serves a method taking
// a callback and a count. The first byte chooses: the parameter bytes of a request to b (the
// callback identifier and the count, as a peer would send them), a callback frame reaching a
// (exchange, method number and parameter bytes from the input), or a callback serialiser with
// its description followed by a value read with it.
// Properties: every input is served or refused with the framework's exception; a callback
// reaches the caller's object only through the identifier it registered, in the order it was
// made, with the method of its description; once its end has come (the serving side's invoker
// released, or the end frame), the registration is gone and nothing reaches the object again;
// a serialiser read from a stream carries a description of the same form as the local one.
#include <functional>
#include <vector>

#include <QBuffer>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "fuzz/serialisation/EnregistrementsInterlocuteur.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/interlocuteur/Interlocuteur.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/SerialisateurParametreCallback.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/services/InfoServiceInvocable.h"

namespace {
struct IRappelFuzz : IInterface {
  DECLARE_IID(IInterface, "{6B1E4D20-7A35-4C88-9F21-0D5E3A7C1B01}");
  virtual void Rappeler(int32_t A) = 0;
};
struct IServiceRappelFuzz : IInterface {
  DECLARE_IID(IInterface, "{6B1E4D20-7A35-4C88-9F21-0D5E3A7C1B02}");
  virtual int32_t AvecRappel(const ComPtr<IRappelFuzz> &ARappel, int32_t N) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IRappelFuzz);
RTTI_DECRIRE_TYPE(IRappelFuzz, t) {
  DecrireInterface<IRappelFuzz>(t, "IRappelFuzz")
      .Methode("Rappeler", &IRappelFuzz::Rappeler, {{"A", {}}});
}
RTTI_DECLARER_TYPE(IServiceRappelFuzz);
RTTI_DECRIRE_TYPE(IServiceRappelFuzz, t) {
  DecrireInterface<IServiceRappelFuzz>(t, "IServiceRappelFuzz")
      .Methode("AvecRappel", &IServiceRappelFuzz::AvecRappel, {{"ARappel", {pfConst}}, {"N", {}}});
}
VELMO_INTERFACE_INVOCABLE(IRappelFuzz, TTalonRappelFuzz, &IRappelFuzz::Rappeler);
class TTalonRappelFuzz final : public TTalonInterface<IRappelFuzz> {
 public:
  using TTalonInterface::TTalonInterface;
  void Rappeler(int32_t A) override { Transmettre<&IRappelFuzz::Rappeler>(A); }
};
VELMO_INTERFACE_INVOCABLE(IServiceRappelFuzz, TTalonServiceRappelFuzz,
                          &IServiceRappelFuzz::AvecRappel);
class TTalonServiceRappelFuzz final : public TTalonInterface<IServiceRappelFuzz> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t AvecRappel(const ComPtr<IRappelFuzz> &ARappel, int32_t N) override {
    return Transmettre<&IServiceRappelFuzz::AvecRappel>(ARappel, N);
  }
};

namespace {
enum : char { ModeServir = 0, ModeTrameRappel = 1, ModeSerialisateur = 2 };
constexpr int32_t IndiceRappeler = 3;
constexpr int32_t IndiceAvecRappel = 3;
// The served method calls back at most this many times, whatever count it is given.
constexpr int32_t RappelsMax = 8;

ComPtr<IInfoServiceInvocable> InfoRappel() {
  auto info =
      CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<IRappelFuzz>());
  info->SetAutorisationsSpeciales(AutTrameSysteme);
  return info;
}

// The service's description with its callback parameter bound to AFabrique.
ComPtr<IInfoServiceInvocable> InfoService(
    const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
      TypeInfo<IServiceRappelFuzz>());
  info->SetAutorisationsSpeciales(AutTrameSysteme);
  TInfoMethodeServiceInvocable *m = info->GetMethodeParNom(QStringLiteral("AvecRappel"));
  for (int32_t i = 0; i < m->Parametres.Nombre(); ++i)
    if (m->Parametres[i]->Nom == QStringLiteral("ARappel"))
      m->Parametres[i]->SetSerialisateur(
          TSerialisateurParametreCallback::Creer(InfoRappel(), AFabrique));
  return info;
}

class TConnecteurFuzz final : public TObjetInterfacable, public IConnecteurInterlocuteur {
  INTERFACES_OBJET(TConnecteurFuzz, TObjetInterfacable, IConnecteurInterlocuteur);

 public:
  explicit TConnecteurFuzz(const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique)
      : TObjetInterfacable(true), fabrique_(AFabrique) {}
  bool EstConnecte() override { return true; }
  void Connecter(bool) override {}
  void GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) override {
    AFabrique = fabrique_;
  }

 private:
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique_;
};

class TEmetteurRappelFuzz final : public TObjetInterfacable, public IIntermediaire {
  INTERFACES_OBJET(TEmetteurRappelFuzz, TObjetInterfacable, IIntermediaire);

 public:
  TEmetteurRappelFuzz() : TObjetInterfacable(true) {}
  void GetNom(QString &ANom) override { ANom = QStringLiteral("fuzz"); }
  void Transmettre(const ComPtr<IIntermediaire> &, const TGUID &, const TGUID &, int32_t, int32_t,
                   const TBytes &) override {}
};

class TRappelFuzz final : public TObjetInterfacable, public IRappelFuzz {
  INTERFACES_OBJET(TRappelFuzz, TObjetInterfacable, IRappelFuzz);

 public:
  TRappelFuzz() : TObjetInterfacable(true) {}
  void Rappeler(int32_t A) override { recus.push_back(A); }
  std::vector<int32_t> recus;
};

// Calls its callback back 1, 2, ... and drops it before answering.
class TServiceRappelFuzz : public TServiceInvocable, public IServiceRappelFuzz {
  INTERFACES_OBJET(TServiceRappelFuzz, TServiceInvocable, IServiceRappelFuzz);

 public:
  TServiceRappelFuzz(TListeProxiesServicesInvocables *AListe,
                     const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique)
      : TServiceInvocable(AListe), fabrique_(AFabrique) {}
  int32_t AvecRappel(const ComPtr<IRappelFuzz> &ARappel, int32_t N) override {
    servi = true;
    if (!ARappel) return -1;
    for (int32_t i = 1; i <= std::min(N, RappelsMax); ++i) {
      ARappel->Rappeler(i);
      faits = i;
    }
    return N;
  }
  bool servi = false;
  int32_t faits = 0;

 protected:
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(InfoService(fabrique_), 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceRappelFuzz *>(this));
  }

 private:
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique_;
};

struct TPosteFuzz {
  TPosteFuzz() {
    fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
        Creer<TFabriqueInvocateursInterlocuteurs>(32, nullptr, nullptr));
    interlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(
        Creer<TInterlocuteur>(0, ComPtr<IConnecteurInterlocuteur>(Creer<TConnecteurFuzz>(fabrique)),
                              nullptr, false, TGUID(), nullptr, false, TGUID(), TGUID())));
    interlocuteur->GetIdentifiant(id);
  }
  ~TPosteFuzz() { interlocuteur->SetActif(false); }
  ComPtr<IGestionnaireReponsesServicesInvocables> Reponses() const {
    ComPtr<IGestionnaireReponsesServicesInvocables> r;
    interlocuteur->GetGestionnaireReponses(r);
    return r;
  }
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IInterlocuteur> interlocuteur;
  TGUID id;
};

// A binary formatter over a buffer with a context; the formatter object is freed (with the
// context it holds) when this goes.
class TFormateurRappelFuzz {
 public:
  TFormateurRappelFuzz(QBuffer &ATampon, const ComPtr<IContexteSerialisation> &AContexte)
      : objet_(Creer<TBinaryFormatter>(&ATampon)), formateur_(objet_) {
    formateur_->SetContexte(AContexte);
  }
  ~TFormateurRappelFuzz() {
    formateur_->SetContexte(nullptr);
    formateur_ = nullptr;
    objet_->Free();
  }
  TFormateurRappelFuzz(const TFormateurRappelFuzz &) = delete;
  TFormateurRappelFuzz &operator=(const TFormateurRappelFuzz &) = delete;
  const ComPtr<IFormatter> &operator*() const { return formateur_; }

 private:
  TBinaryFormatter *objet_;
  ComPtr<IFormatter> formateur_;
};

// The identifier a's pending call registers for ARappel, as its caller writes it.
int32_t EnregistrerRappel(TPosteFuzz &A, const ComPtr<IRappelFuzz> &ARappel) {
  ComPtr<IContexteSerialisation> contexte;
  A.interlocuteur->GetContexteSerialisation(contexte);
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  {
    const TFormateurRappelFuzz f(tampon, contexte);
    IRappelFuzz *valeur = ARappel.get();
    TSerialisateurParametreCallback::Creer(InfoRappel())
        ->Ecrire(&valeur, *f, false, TFSSerialisationGeneriqueV1::Classe());
  }
  const QByteArray octets = tampon.data();
  fuzz::Verifier(octets.size() == 4, "un rappel s'écrit comme un identifiant");
  return LireEntier32(octets, 0);
}

void VerifierSuite(const std::vector<int32_t> &ARecus) {
  for (size_t i = 0; i < ARecus.size(); ++i)
    fuzz::Verifier(ARecus[i] == static_cast<int32_t>(i) + 1, "les rappels arrivent dans l'ordre");
}

void Servir(TPosteFuzz &A, TPosteFuzz &B, TRappelFuzz &ARappel, const QByteArray &AParametres) {
  auto *service = Creer<TServiceRappelFuzz>(B.interlocuteur->GetListeProxies(), B.fabrique);
  try {
    B.interlocuteur->TransmettreRequete(A.id, B.id, 0, AutTrameSysteme | AutViaIntermediaire,
                                        IServiceRappelFuzz::IID, IndiceAvecRappel, AParametres, {});
  } catch (const Exception &) {
  }
  VerifierSuite(ARappel.recus);
  if (!ARappel.recus.empty()) {
    fuzz::Verifier(service->servi && static_cast<int32_t>(ARappel.recus.size()) == service->faits,
                   "chaque rappel du service arrive une fois");
    // The serving side dropped the callback: its invoker's last request ended a's registration.
    fuzz::Verifier(A.Reponses()->EstVide(), "la fin du rappel retire son enregistrement");
  }
}

void TrameRappel(TPosteFuzz &A, TPosteFuzz &B, int32_t AId, TRappelFuzz &ARappel,
                 const QByteArray &AReste) {
  if (AReste.size() < 2) return;
  const int32_t echanges[] = {AId, AId + 1, -AId, 0};
  const int32_t echange = echanges[static_cast<uint8_t>(AReste[0]) % std::size(echanges)];
  const int32_t methode = static_cast<int8_t>(AReste[1]);
  const TBytes trame = EcrireRequeteTrame(IRappelFuzz::IID, methode, AReste.mid(2), {});
  const ComPtr<IIntermediaire> emetteur(Creer<TEmetteurRappelFuzz>());
  const int32_t bits = AutRequete | AutCallback | AutSansReponse | AutTrameSysteme;
  auto recevoir = [&](int32_t AEchange, const TBytes &ATrame) {
    try {
      A.interlocuteur->Transmettre(emetteur, B.id, A.id, AEchange, bits, ATrame);
    } catch (const Exception &) {
    }
  };
  recevoir(echange, trame);
  fuzz::Verifier(ARappel.recus.size() <= 1, "une trame, au plus un rappel");
  if (!ARappel.recus.empty())
    fuzz::Verifier(echange == AId && methode == IndiceRappeler,
                   "seul l'identifiant enregistré, avec une méthode décrite, atteint le rappel");
  const bool fini = echange == AId && methode == -1;
  fuzz::Verifier(A.Reponses()->EstVide() == fini, "seule la fin retire l'enregistrement");
  // The end of the call, then the same frame again: it reaches nothing.
  recevoir(AId, EcrireRequeteTrame(IRappelFuzz::IID, -1, {}, {}));
  const size_t avant = ARappel.recus.size();
  recevoir(echange, trame);
  fuzz::Verifier(ARappel.recus.size() == avant, "après la fin, rien n'atteint le rappel");
  fuzz::Verifier(A.Reponses()->EstVide(), "après la fin, l'enregistrement est retiré");
}

void Serialisateur(TPosteFuzz &B, const QByteArray &AOctets) {
  ComPtr<IContexteSerialisation> contexte;
  B.interlocuteur->GetContexteSerialisation(contexte);
  QBuffer tampon;
  tampon.setData(AOctets);
  tampon.open(QIODevice::ReadOnly);
  const TFormateurRappelFuzz f(tampon, contexte);
  ComPtr<IInterface> lu;
  try {
    (*f)->ReadInterface(TFSTout::Classe(), lu);
  } catch (const Exception &) {
    return;
  }
  auto *s = dynamic_cast<TSerialisateurParametreCallback *>(lu.get());
  if (!s) return;
  fuzz::Verifier(s->InfoService() != nullptr, "un serialiseur de rappel lu a sa description");
  // A fresh copy of the local declaration carrying the peer's bits: of the same form.
  QString raison;
  fuzz::Verifier(EstConformeADeclaration(s->InfoService(), raison),
                 "la description d'un rappel lu suit la déclaration locale", raison);
  IInterface *valeur = nullptr;
  try {
    s->Lire(&valeur, nullptr, *f, false, TFSSerialisationGeneriqueV1::Classe());
  } catch (const Exception &) {
  }
  if (valeur) valeur->_Release();
}

void Lire(const QByteArray &AOctets) {
  if (AOctets.isEmpty()) return;
  TPosteFuzz a, b;
  ConnecterInterlocuteursLocaux(a.interlocuteur, b.interlocuteur);
  auto *rappel = Creer<TRappelFuzz>();
  const ComPtr<IRappelFuzz> refRappel(rappel);
  const int32_t id = EnregistrerRappel(a, refRappel);
  fuzz::Verifier(id != 0, "un rappel enregistré n'a jamais l'identifiant 0");
  switch (AOctets[0]) {
    case ModeServir:
      Servir(a, b, *rappel, AOctets.mid(1));
      break;
    case ModeTrameRappel:
      TrameRappel(a, b, id, *rappel, AOctets.mid(1));
      break;
    default:
      Serialisateur(b, AOctets.mid(1));
  }
}

void EcrireGraines(const QString &dossier) {
  auto octets = [](const std::function<void(const ComPtr<IFormatter> &)> &AEcrire) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    {
      const TFormateurRappelFuzz f(tampon, nullptr);
      AEcrire(*f);
    }
    return tampon.data();
  };
  // The first registration of a fresh interlocutor.
  TPosteFuzz a;
  const int32_t id = EnregistrerRappel(a, ComPtr<IRappelFuzz>(Creer<TRappelFuzz>()));
  auto servir = [&](int32_t AId, int32_t N) {
    return octets([&](const ComPtr<IFormatter> &f) {
      f->WriteLongInt(AId);
      f->WriteLongInt(N);
    });
  };
  fuzz::EcrireGraine(dossier, QStringLiteral("servir"), QByteArray(1, ModeServir) + servir(id, 3));
  fuzz::EcrireGraine(dossier, QStringLiteral("servir_nil"),
                     QByteArray(1, ModeServir) + servir(0, 2));
  fuzz::EcrireGraine(dossier, QStringLiteral("servir_trop"),
                     QByteArray(1, ModeServir) + servir(id, 1000));
  const QByteArray sept = octets([](const ComPtr<IFormatter> &f) { f->WriteLongInt(7); });
  fuzz::EcrireGraine(
      dossier, QStringLiteral("rappel"),
      QByteArray(1, ModeTrameRappel) + QByteArray(1, 0) + QByteArray(1, IndiceRappeler) + sept);
  fuzz::EcrireGraine(dossier, QStringLiteral("fin"),
                     QByteArray(1, ModeTrameRappel) + QByteArray(1, 0) + QByteArray(1, -1));
  fuzz::EcrireGraine(dossier, QStringLiteral("serialisateur"),
                     QByteArray(1, ModeSerialisateur) + octets([](const ComPtr<IFormatter> &f) {
                       f->WriteInterface(
                           ComPtr<IInterface>(TSerialisateurParametreCallback::Creer(InfoRappel())),
                           TFSTout::Classe());
                       f->WriteLongInt(0);
                     }));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserInterlocuteur();
  EnregistrerInterfaceGeneree<IRappelFuzz>();
  EnregistrerInterfaceGeneree<IServiceRappelFuzz>();
  EnregistrerSerialisateursCallback();
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  Lire(fuzz::Octets(donnees, taille));
  return 0;
}
