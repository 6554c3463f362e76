// Exceptions that cross the peer protocol: written into an answer by the side that raised them,
// read back and raised again, as their own class, by the caller. Any other exception crosses as
// an EExceptionRendueSerialisable that keeps the class name of the one it replaces.
//
// A serialisable exception is an Exception and a counted object at once: the formatters name
// its class, rebuild it through its instantiator and let it read its fields. Its counting never
// frees it: the exception mechanism owns the exceptions it carries, and an object read from a
// stream belongs to its reader (see ExceptionLue) until it is raised.
//
// Every class of the hierarchy names itself with DECLARER_EXCEPTION_SERIALISABLE, which gives it
// its class name and its raise operations (so that a copy is thrown as that class, never sliced
// to its parent), and is registered at start-up with EnregistrerExceptionSerialisable.
#pragma once
#include <exception>
#include <memory>

#include "platform/base/Exceptions.h"
#include "serialisation/objets/Instanciateur.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/Serialisation.h"

#define DECLARER_EXCEPTION_SERIALISABLE(Name)             \
 public:                                                  \
  const char *ClassName() const noexcept override {       \
    return #Name;                                         \
  }                                                       \
  [[noreturn]] void Lever() const override {              \
    throw Name(*this);                                    \
  }                                                       \
  std::exception_ptr CommeExceptionPtr() const override { \
    return std::make_exception_ptr(Name(*this));          \
  }                                                       \
                                                          \
 private:                                                 \
  static_assert(true)

class EExceptionSerialisable : public Exception,
                               public TObjetInterfacable,
                               public IFSTout,
                               public IAvecMetaInfoClasse {
  INTERFACES_OBJET(EExceptionSerialisable, TObjetInterfacable, IFSTout, IAvecMetaInfoClasse);

 public:
  const char *ClassName() const noexcept override { return "EExceptionSerialisable"; }
  // Throws a copy of this exception as its own class.
  [[noreturn]] virtual void Lever() const { throw EExceptionSerialisable(*this); }
  // A copy of this exception as its own class, to be raised later or on another thread.
  virtual std::exception_ptr CommeExceptionPtr() const {
    return std::make_exception_ptr(EExceptionSerialisable(*this));
  }

  // The virtual constructor's signature (the instantiator gives an empty message).
  explicit EExceptionSerialisable(const QString &AMessage = QString())
      : Exception(AMessage), TObjetInterfacable(false) {}
  // A copy carries the fields, never the references counted on the original.
  EExceptionSerialisable(const EExceptionSerialisable &AAutre)
      : Exception(AAutre), TObjetInterfacable(false), IFSTout(), IAvecMetaInfoClasse() {}
  EExceptionSerialisable &operator=(const EExceptionSerialisable &) = delete;

  // The fields, in a fixed order: the message here; a subclass calls the inherited one first.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;

  void GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) override;

  // Class level: the meta-information of AClasse, its instantiator declared first when it has
  // none.
  static void DeclarerMetaInfoClasse(TClass AClasse, ComPtr<IMetaInfoClasse> &AMetaInfo);
  // Class level: attaches the instantiator of the class.
  static void DeclarerInstanciateur(const ComPtr<IMetaInfoClasse> &AMetaInfoClasse);
};

class EExceptionSerialisableAvecTitre : public EExceptionSerialisable {
  DECLARER_EXCEPTION_SERIALISABLE(EExceptionSerialisableAvecTitre);

 public:
  explicit EExceptionSerialisableAvecTitre(const QString &AMessage = QString(),
                                           const QString &ATitre = QString())
      : EExceptionSerialisable(AMessage), FTitre(ATitre) {}

  // The title of the message box that shows it.
  QString FTitre;

  // The message, then the title.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

class EExceptionRendueSerialisable : public EExceptionSerialisable {
  DECLARER_EXCEPTION_SERIALISABLE(EExceptionRendueSerialisable);

 public:
  explicit EExceptionRendueSerialisable(const QString &AMessage = QString(),
                                        const QString &ANomClasseExceptionOrigine = QString())
      : EExceptionSerialisable(AMessage), FNomClasseExceptionOrigine(ANomClasseExceptionOrigine) {}

  QString FNomClasseExceptionOrigine;

  // The message, then the class name of the exception replaced.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
};

// Makes a serialisable exception of its class with an empty message, owned by the caller.
class TInstanciateurExceptionSerialisable : public TCustomInstanciateur {
 public:
  using TCustomInstanciateur::TCustomInstanciateur;
  TObjetInterfacable *Instancier() override;
};

// Registers T (derived from Parent, both serialisable exceptions) with its virtual constructor.
template <class T, class Parent>
TClass EnregistrerExceptionSerialisable(const char *nom) {
  static_assert(std::is_base_of_v<EExceptionSerialisable, T>);
  return EnregistrerClasse<T, Parent>(
      nom, [](bool) -> void * { return static_cast<TObjetInterfacable *>(Creer<T>()); });
}

// Takes over an object read from a stream (TCustomFormateur::ReadObject): the serialisable
// exception it is, or nil after freeing anything else.
std::unique_ptr<EExceptionSerialisable> ExceptionLue(TObjetInterfacable *AObjet);

// Start-up (after EnregistrerObjetSerialisable): registers the three exception classes of this
// unit and declares their instantiators, so that a peer's exception is readable before this
// process has raised one.
void EnregistrerExceptionsSerialisables();
