#include "tests/network/soap/InterfaceEssaiSoap.h"

RTTI_DECRIRE_TYPE(ISoapEssai, t) {
  DecrireInterface<ISoapEssai>(t, "ISoapEssai")
      .Methode("Saluer", &ISoapEssai::Saluer, {{"ANom", {pfConst}}, {"ALangue", {pfConst}}})
      .Methode("Compter", &ISoapEssai::Compter, {{"ADepart", {}}, {"AInverse", {}}})
      .Methode("Telecharger", &ISoapEssai::Telecharger, {{"AIdentifiant", {pfConst}}})
      .Methode("Deposer", &ISoapEssai::Deposer, {{"AOctets", {pfConst}}, {"AObjet", {pfConst}}});
}

void EnregistrerEssaiSoap() {
  const QString ns = QString::fromUtf16(EspaceNomsEssaiSoap);
  TInfoInterfaceSoap &info = EnregistrerInterfaceSoap<ISoapEssai>(
      ns, QStringLiteral("UTF-8"), QStringLiteral("urn:essai-PortEssai#%operationName%"),
      {ioDocument, ioSOAP12});
  // The wire name of one operation differs from the declared one.
  info.MethodeParNom(QStringLiteral("Compter"))->NomExterne = QStringLiteral("CompterDistant");
  EnregistrerClasseDistante<TResultatEssaiSoap>(ns)
      .Propriete("Certificat", &TResultatEssaiSoap::Certificat)
      .Propriete("MotDePasse", &TResultatEssaiSoap::MotDePasse)
      .Propriete("Taille", &TResultatEssaiSoap::Taille)
      .Propriete("Pret", &TResultatEssaiSoap::Pret);
  EnregistrerFauteDistante<essaisoap::REAvecTitre>(ns).Propriete("Titre",
                                                                 &essaisoap::REAvecTitre::Titre);
  EnregistrerFauteDistante<essaisoapautre::REAvecTitre>(
      QString::fromUtf16(EspaceNomsEssaiSoapAutre))
      .Propriete("Titre", &essaisoapautre::REAvecTitre::Titre);
}
