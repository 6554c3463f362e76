// An invokable interface of the tests, with one method per kind of value, its remotable result
// and two fault classes of one name in two namespaces.
#pragma once
#include <memory>

#include <QBuffer>
#include <QString>

#include "network/soap/ObjetDistantSoap.h"
#include "network/soap/RegistreSoap.h"
#include "platform/rtti/Descriptions.h"

class TResultatEssaiSoap : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TResultatEssaiSoap";
  QByteArray Certificat;
  QString MotDePasse;
  int32_t Taille = 0;
  bool Pret = false;
};

namespace essaisoap {
class REAvecTitre : public ERemotableException {
  DECLARER_FAUTE_SOAP(REAvecTitre, ERemotableException);
  QString Titre;
};
}  // namespace essaisoap
namespace essaisoapautre {
class REAvecTitre : public ERemotableException {
  DECLARER_FAUTE_SOAP(REAvecTitre, ERemotableException);
  QString Titre;
};
}  // namespace essaisoapautre

struct ISoapEssai : IInterface {
  DECLARE_IID(IInterface, "{9C2B4E61-7D3A-4F18-A5B0-3E6D1C82F947}");
  virtual QString Saluer(const QString &ANom, const QString &ALangue) = 0;
  virtual int32_t Compter(int32_t ADepart, bool AInverse) = 0;
  virtual std::unique_ptr<TResultatEssaiSoap> Telecharger(const QString &AIdentifiant) = 0;
  virtual bool Deposer(const QByteArray &AOctets,
                       const std::unique_ptr<TResultatEssaiSoap> &AObjet) = 0;
};
RTTI_DECLARER_TYPE(ISoapEssai);
VELMO_INTERFACE_INVOCABLE(ISoapEssai, TTalonSoapEssai, &ISoapEssai::Saluer, &ISoapEssai::Compter,
                          &ISoapEssai::Telecharger, &ISoapEssai::Deposer);
class TTalonSoapEssai final : public TTalonInterface<ISoapEssai> {
 public:
  using TTalonInterface::TTalonInterface;
  QString Saluer(const QString &ANom, const QString &ALangue) override {
    return Transmettre<&ISoapEssai::Saluer>(ANom, ALangue);
  }
  int32_t Compter(int32_t ADepart, bool AInverse) override {
    return Transmettre<&ISoapEssai::Compter>(ADepart, AInverse);
  }
  std::unique_ptr<TResultatEssaiSoap> Telecharger(const QString &AIdentifiant) override {
    return Transmettre<&ISoapEssai::Telecharger>(AIdentifiant);
  }
  bool Deposer(const QByteArray &AOctets,
               const std::unique_ptr<TResultatEssaiSoap> &AObjet) override {
    return Transmettre<&ISoapEssai::Deposer>(AOctets, AObjet);
  }
};

inline constexpr char16_t EspaceNomsEssaiSoap[] = u"http://essai.test/frahtm/Essai.html";
inline constexpr char16_t EspaceNomsEssaiSoapAutre[] = u"http://essai.test/frahtm/Autre.html";

// Registers the interface and its classes (idempotent).
void EnregistrerEssaiSoap();

// A web node that keeps what the runtime hands it and answers canned bytes.
class TNoeudEssaiSoap : public TObjetInterfacable, public IWebNode {
  INTERFACES_OBJET(TNoeudEssaiSoap, TObjetInterfacable, IWebNode);

 public:
  TNoeudEssaiSoap() : TObjetInterfacable(true) {}
  void Executer(const QString &ADonnees, QIODevice &AReponse) override {
    Requete = ADonnees.toUtf8();
    AReponse.write(Reponse);
  }
  void PreparerAppel(const TInfoInterfaceSoap &AInterface, const TInfoMethodeSoap &AMethode,
                     int AIndiceMethode) override {
    Action = AInterface.Action(AMethode);
    Indice = AIndiceMethode;
  }
  void ExecuterFlux(QIODevice &ARequete, QIODevice &AReponse) override {
    Requete = ARequete.readAll();
    AReponse.write(Reponse);
  }
  std::unique_ptr<QIODevice> ExecuterVersFlux(QIODevice &ARequete) override {
    Requete = ARequete.readAll();
    auto flux = std::make_unique<QBuffer>();
    flux->setData(Reponse);
    flux->open(QIODevice::ReadOnly);
    return flux;
  }
  QString GetLimiteMime() override { return {}; }
  void SetLimiteMime(const QString &) override {}
  TOptionsWebNode GetOptionsWebNode() override { return Options; }
  void SetOptionsWebNode(TOptionsWebNode AOptions) override { Options = AOptions; }

  QByteArray Requete;
  QByteArray Reponse;
  QString Action;
  int Indice = 0;
  TOptionsWebNode Options;
};
