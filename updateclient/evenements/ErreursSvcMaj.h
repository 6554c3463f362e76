// The errors of the update service's requests: they cross the pipe as the error of a failed
// request and reach the caller as EResultat. Each serialises its own fields after those of
// TErreur, in a fixed order that the service shares, and builds its message from them.
#pragma once
#include <QString>

#include "serialisation/resultats/Resultat.h"

// The error of an unexpected answer type, with the body of that answer (a proxy's page, often).
struct IErreurTypeMimeNonValide : IInterface {
  DECLARE_IID(IInterface, "{78D86EC1-8609-4030-9B20-338C6A8262D1}");
  virtual void GetContenuReponse(QString &AContenu) = 0;
};

class TSvcMajErreurVersionInexistante : public TErreur {
 public:
  using TErreur::TErreur;
  QString NumeroVersion;
  void GetMessage(QString &AMessage) override;
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurVersionEnCours : public TErreur {
 public:
  using TErreur::TErreur;
  QString NumeroVersion;
  void GetMessage(QString &AMessage) override;
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurConnecWinHttp : public TErreur {
 public:
  using TErreur::TErreur;
  int32_t CodeErreur = 0;
  // The message of the journal's event of a failed connection, with this code.
  void GetMessage(QString &AMessage) override;
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurPlaceDisqueInsuffisante : public TErreur {
 public:
  using TErreur::TErreur;
  int32_t MoRestants = 0;
  QString Lecteur;
  void GetMessage(QString &AMessage) override;
  // The number before the drive: the service reads them in that order.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurTypeMimeNonValide : public TErreur, public IErreurTypeMimeNonValide {
  INTERFACES_OBJET(TSvcMajErreurTypeMimeNonValide, TErreur, IErreurTypeMimeNonValide);

 public:
  explicit TSvcMajErreurTypeMimeNonValide(bool ALiberer = true) : TErreur(ALiberer) {}
  QString TypeMime;
  QString ContenuReponse;
  void GetMessage(QString &AMessage) override;
  void GetContenuReponse(QString &AContenu) override { AContenu = ContenuReponse; }
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurFichierNonSigne : public TErreur {
 public:
  using TErreur::TErreur;
  QString CodeErreur;
  void GetMessage(QString &AMessage) override;
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurInstallation : public TErreur {
 public:
  using TErreur::TErreur;
  QString Detail;
  void GetMessage(QString &AMessage) override;
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurSignature : public TErreur {
 public:
  using TErreur::TErreur;
  void GetMessage(QString &AMessage) override;
};

// Start-up: the error classes, registered with their meta-information in the order the service
// declares them (after EnregistrerResultats).
void EnregistrerErreursSvcMaj();
// The errors at once; the journal's event classes at the first look-up of a class name the
// meta-information registry does not know (what a program that only reads events needs).
void EnregistrerErreursSvcMajEtEvenementsAuBesoin();
// The errors, then the journal's event classes, at once.
void EnregistrerErreursEtEvenementsSvcMaj();
