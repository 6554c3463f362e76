// Results of operations, as they travel between peers and are shown to users: a result has a
// message and a tree of sub-results; an error is a result that failed; a cancellation is an
// error. All are serialisable objects that go with their last reference. EResultat turns a
// result into an exception and back, so that a failure crosses the peer protocol as either.
#pragma once
#include <memory>

#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/resultats/ExceptionSerialisable.h"

struct IResultat;
class EResultat;
using IResultats = QList<ComPtr<IResultat>>;

struct IResultat : IInterface {
  DECLARE_IID(IInterface, "{AC15BF1D-9D54-4066-8558-52E28EF62EC8}");
  virtual void GetMessage(QString &AMessage) = 0;
  virtual bool EstErreur() = 0;
  virtual bool EstAnnulation() = 0;
  virtual int32_t GetNbResultats() = 0;  // the direct sub-results
  virtual void GetResultats(IResultats &AResultats) = 0;
  // Every sub-result depth first, each followed by its own.
  virtual void GetTousResultats(IResultats &AResultats) = 0;
  // An EResultat carrying this result (EResultatAnnulation for a cancellation), to be raised
  // with its Lever.
  virtual std::unique_ptr<EResultat> CreerException() = 0;
  virtual void AjouterSousResultat(const ComPtr<IResultat> &AResultat) = 0;  // nil: nothing
  virtual void AjouterDans(const ComPtr<IResultat> &AParent) = 0;            // nil: nothing
};

struct IErreur : IResultat {
  DECLARE_IID(IResultat, "{7EDE7C0D-59E9-48A2-9F86-DB5750D81117}");
  // Gathers errors under one parent: a nil AResultat becomes a new TErreur with AMessage; this
  // error is then appended to its sub-results.
  virtual void AjouterA(ComPtr<IResultat> &AResultat, const QString &AMessage) = 0;
};

class TResultat : public TObjetSerialisable, public IResultat {
  INTERFACES_OBJET(TResultat, TObjetSerialisable, IResultat);

 public:
  // Always freed with its last reference, whatever the flag.
  explicit TResultat(bool = true) : TObjetSerialisable(true) {}

  void GetMessage(QString &AMessage) override { AMessage.clear(); }
  bool EstErreur() override { return false; }
  bool EstAnnulation() override { return false; }
  int32_t GetNbResultats() override { return static_cast<int32_t>(FResultats.size()); }
  void GetResultats(IResultats &AResultats) override { AResultats = FResultats; }
  void GetTousResultats(IResultats &AResultats) override;
  std::unique_ptr<EResultat> CreerException() override;
  void AjouterSousResultat(const ComPtr<IResultat> &AResultat) override;
  void AjouterDans(const ComPtr<IResultat> &AParent) override;

  // The sub-results: their count, then each as an object. Reading appends those that are
  // results and drops the others.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 private:
  IResultats FResultats;
};

class TErreur_ : public TResultat, public IErreur {
  INTERFACES_OBJET(TErreur_, TResultat, IErreur);

 public:
  using TResultat::TResultat;
  bool EstErreur() override { return true; }
  void AjouterA(ComPtr<IResultat> &AResultat, const QString &AMessage) override;

  // IErreur repeats IResultat's operations: they are this object's.
  void GetMessage(QString &AMessage) override { TResultat::GetMessage(AMessage); }
  bool EstAnnulation() override { return TResultat::EstAnnulation(); }
  int32_t GetNbResultats() override { return TResultat::GetNbResultats(); }
  void GetResultats(IResultats &AResultats) override { TResultat::GetResultats(AResultats); }
  void GetTousResultats(IResultats &AResultats) override {
    TResultat::GetTousResultats(AResultats);
  }
  std::unique_ptr<EResultat> CreerException() override { return TResultat::CreerException(); }
  void AjouterSousResultat(const ComPtr<IResultat> &AResultat) override {
    TResultat::AjouterSousResultat(AResultat);
  }
  void AjouterDans(const ComPtr<IResultat> &AParent) override { TResultat::AjouterDans(AParent); }
};

class TErreur : public TErreur_ {
 public:
  explicit TErreur(bool ALiberer = true) : TErreur_(ALiberer) {}
  // The usual way to make one: counted from the start.
  static ComPtr<IErreur> Creer(const QString &AMessage);

  QString Message;
  void GetMessage(QString &AMessage) override { AMessage = Message; }

  // The sub-results, then the message.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class TErreurAnnulation : public TErreur {
 public:
  using TErreur::TErreur;
  static ComPtr<IErreur> Creer(const QString &AMessage);
  bool EstAnnulation() override { return true; }
};

struct IExceptionAvecResultat : IInterface {
  DECLARE_IID(IInterface, "{C275F90D-68F5-418E-82DF-A3280560C496}");
  virtual void GetResultat(ComPtr<IResultat> &AResultat) = 0;
};

// A result as an exception: its message is the result's. Read from a stream, it keeps the
// object that follows the message only when that object is a result, and then takes its message.
class EResultat : public EExceptionSerialisable, public IExceptionAvecResultat {
  INTERFACES_OBJET(EResultat, EExceptionSerialisable, IExceptionAvecResultat);
  DECLARER_EXCEPTION_SERIALISABLE(EResultat);

 public:
  // Nil: an empty message and no result (what the instantiator builds).
  explicit EResultat(const ComPtr<IResultat> &AResultat = nullptr);

  ComPtr<IResultat> FResultat;
  void GetResultat(ComPtr<IResultat> &AResultat) override { AResultat = FResultat; }

  // The message, then the result as an object.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

 private:
  // Keeps AResultat; a result that is there gives its message.
  void AffecterResultat(const ComPtr<IResultat> &AResultat);
};

// The exception of a cancellation.
class EResultatAnnulation : public EResultat {
  DECLARER_EXCEPTION_SERIALISABLE(EResultatAnnulation);

 public:
  using EResultat::EResultat;
};

// Start-up: registers the result classes and the serialisable exceptions, EResultat's included
// (after EnregistrerObjetSerialisable), and declares their instantiators, so that they are
// readable before the first message.
void EnregistrerResultats();
