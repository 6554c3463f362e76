// The registries of the SOAP client runtime: the invocation registry (each invokable interface
// with its namespace, encoding, default action pattern, style and SOAP version, and for each
// method its external name and the name of its result element) and the registry of remotable
// classes and fault classes, each known by its name in its namespace with its published
// properties in order.
//
// An interface is declared once (run-time type information and VELMO_INTERFACE_INVOCABLE, the
// stub forwarding every call) and registered at start-up:
//
//   EnregistrerInterfaceSoap<IFoo>(u"urn:foo"_s, u"UTF-8"_s, u"urn:foo#%operationName%"_s,
//                                  {ioDocument, ioSOAP12});
//   EnregistrerClasseDistante<TResultatFoo>(u"urn:foo"_s)
//       .Propriete("Texte", &TResultatFoo::Texte).Propriete("Nombre", &TResultatFoo::Nombre);
//   EnregistrerFauteDistante<EFauteFoo>(u"urn:foo"_s).Propriete("Titre", &EFauteFoo::Titre);
//
// A remotable result travels as std::unique_ptr<T> (nil when the answer holds none); values are
// QString, int32_t, bool and QByteArray.
#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/base/Exceptions.h"
#include "platform/base/Guid.h"
#include "platform/base/Set.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"

// The exception of the runtime itself: an answer it cannot read, a value it cannot send.
DECLARE_EXCEPTION(EExceptionSoap, Exception);

enum TOptionInvocation { ioDocument, ioSOAP12 };
DECLARER_BORNES_ENUM(TOptionInvocation, ioDocument, ioSOAP12);
using TOptionsInvocation = TSet<TOptionInvocation>;

// The base of remotable classes (the objects a call sends or answers).
class TRemotable {
 public:
  virtual ~TRemotable() = default;
};

// The base of the SOAP faults a server raises: fault code, role and reason (the message).
// A fault class declares itself with DECLARER_FAUTE_SOAP so that the runtime, which knows it only
// by its registered name, raises it with its own type.
class ERemotableException : public Exception {
 public:
  using Exception::Exception;
  const char *ClassName() const noexcept override { return "ERemotableException"; }
  [[noreturn]] virtual void Lever() const { throw *this; }
  QString FaultCode;
  QString FaultActor;
};

#define DECLARER_FAUTE_SOAP(Nom, Base)              \
 public:                                            \
  using Base::Base;                                 \
  const char *ClassName() const noexcept override { \
    return #Nom;                                    \
  }                                                 \
  [[noreturn]] void Lever() const override {        \
    throw *this;                                    \
  }

enum class TGenreValeurSoap { Texte, Entier, Booleen, Octets, Objet };

// A published property of a remotable or fault class, read and written as a variant holding a
// QString, an int32_t, a bool or a QByteArray.
struct TProprieteDistante {
  QString Nom;
  TGenreValeurSoap Genre = TGenreValeurSoap::Texte;
  std::function<QVariant(const void *AObjet)> Lire;
  std::function<void(void *AObjet, const QVariant &AValeur)> Ecrire;
};

struct TClasseDistante {
  QString Nom;
  QString EspaceNoms;
  std::type_index Type = typeid(void);
  std::vector<TProprieteDistante> Proprietes;
  // One of the two, as the class is remotable or a fault.
  std::function<TRemotable *()> CreerObjet;
  std::function<std::unique_ptr<ERemotableException>()> CreerFaute;
  // The object seen by the property accessors.
  std::function<void *(TRemotable *)> AdresseObjet;
  std::function<void *(ERemotableException *)> AdresseFaute;
};

namespace soap_detail {
template <class V>
constexpr TGenreValeurSoap GenreDe() {
  if constexpr (std::is_same_v<V, QString>)
    return TGenreValeurSoap::Texte;
  else if constexpr (std::is_same_v<V, int32_t>)
    return TGenreValeurSoap::Entier;
  else if constexpr (std::is_same_v<V, bool>)
    return TGenreValeurSoap::Booleen;
  else if constexpr (std::is_same_v<V, QByteArray>)
    return TGenreValeurSoap::Octets;
  else
    static_assert(sizeof(V) == 0, "a published property is a text, an integer, a Boolean or bytes");
}

// Registered entries are kept for the life of the process: the returned reference stays valid.
TClasseDistante &EnregistrerClasse(TClasseDistante AClasse);
}  // namespace soap_detail

// Adds the published properties of C, in order.
template <class C>
class TDescriptionClasseDistante {
 public:
  explicit TDescriptionClasseDistante(TClasseDistante &AClasse) : classe_(AClasse) {}
  template <class V>
  TDescriptionClasseDistante &Propriete(const char *ANom, V C::*AChamp) {
    TProprieteDistante p;
    p.Nom = QString::fromUtf8(ANom);
    p.Genre = soap_detail::GenreDe<V>();
    p.Lire = [AChamp](const void *o) {
      return QVariant::fromValue(static_cast<const C *>(o)->*AChamp);
    };
    p.Ecrire = [AChamp](void *o, const QVariant &v) {
      static_cast<C *>(o)->*AChamp = v.value<V>();
    };
    classe_.Proprietes.push_back(std::move(p));
    return *this;
  }
  const TClasseDistante &Classe() const { return classe_; }

 private:
  TClasseDistante &classe_;
};

// C derives from TRemotable and names itself with a static member NomClasse.
template <class C>
TDescriptionClasseDistante<C> EnregistrerClasseDistante(const QString &AEspaceNoms) {
  static_assert(std::is_base_of_v<TRemotable, C>);
  TClasseDistante c;
  c.Nom = QString::fromUtf8(C::NomClasse);
  c.EspaceNoms = AEspaceNoms;
  c.Type = typeid(C);
  c.CreerObjet = [] { return static_cast<TRemotable *>(new C()); };
  c.AdresseObjet = [](TRemotable *o) -> void * { return static_cast<C *>(o); };
  return TDescriptionClasseDistante<C>(soap_detail::EnregistrerClasse(std::move(c)));
}

// F derives from ERemotableException; its registered name is its ClassName.
template <class F>
TDescriptionClasseDistante<F> EnregistrerFauteDistante(const QString &AEspaceNoms) {
  static_assert(std::is_base_of_v<ERemotableException, F>);
  TClasseDistante c;
  c.Nom = QString::fromUtf8(F().ClassName());
  c.EspaceNoms = AEspaceNoms;
  c.Type = typeid(F);
  c.CreerFaute = [] { return std::unique_ptr<ERemotableException>(new F()); };
  c.AdresseFaute = [](ERemotableException *o) -> void * { return static_cast<F *>(o); };
  return TDescriptionClasseDistante<F>(soap_detail::EnregistrerClasse(std::move(c)));
}

// Nil when no class of that name is registered in that namespace.
const TClasseDistante *ClasseDistante(const QString &ANom, const QString &AEspaceNoms);
const TClasseDistante *ClasseDistante(const std::type_index &AType);

// The descriptor of a remotable value: how the runtime stores an object it built into the
// std::unique_ptr<T> of a call frame, and reads one from there.
struct TAttributObjetDistant : TAttributRtti {
  std::type_index Type = typeid(void);
  void (*Affecter)(void *AEmplacement, TRemotable *AObjet) = nullptr;
  const TRemotable *(*Lire)(const void *AEmplacement) = nullptr;
};

template <class T>
requires std::is_base_of_v<TRemotable, T>
struct TDeclarationType<std::unique_ptr<T>> {
  using TStockage = std::unique_ptr<T>;
  static void Decrire(TTypeInfo &t) {
    t.Kind = tkClass;
    t.Nom = QString::fromUtf8(T::NomClasse);
    auto a = std::make_shared<TAttributObjetDistant>();
    a->Type = typeid(T);
    a->Affecter = [](void *e, TRemotable *o) {
      static_cast<std::unique_ptr<T> *>(e)->reset(static_cast<T *>(o));
    };
    a->Lire = [](const void *e) -> const TRemotable * {
      return static_cast<const std::unique_ptr<T> *>(e)->get();
    };
    t.AjouterAttribut(std::move(a));
  }
};

// One method of an invokable interface as the runtime calls it.
struct TInfoMethodeSoap {
  QString Nom;         // as declared
  QString NomExterne;  // the operation's name on the wire
  QString NomRetour = QStringLiteral("return");
  const TMethodeInterface *Declaration = nullptr;
};

struct TInfoInterfaceSoap {
  TGUID Guid;
  QString Nom;
  QString EspaceNoms;
  QString Encodage;
  QString MotifAction;  // "%operationName%" becomes the operation's external name
  TOptionsInvocation Options;
  std::vector<TInfoMethodeSoap> Methodes;  // method index PremierIndiceMethode + position

  // Nil when the index names no method of the interface.
  const TInfoMethodeSoap *Methode(int AIndiceMethode) const;
  TInfoMethodeSoap *MethodeParNom(const QString &ANom);
  QString Action(const TInfoMethodeSoap &AMethode) const;
};

namespace soap_detail {
TInfoInterfaceSoap &EnregistrerInterface(const TTypeInfo *AType, const QString &AEspaceNoms,
                                         const QString &AEncodage, const QString &AMotifAction,
                                         TOptionsInvocation AOptions);
}

// Registers I (and its stub) with the invocation registry; the external names are the declared
// ones until SetNomExterne changes them. A second registration of the same GUID replaces the first.
template <class I>
TInfoInterfaceSoap &EnregistrerInterfaceSoap(const QString &AEspaceNoms, const QString &AEncodage,
                                             const QString &AMotifAction,
                                             TOptionsInvocation AOptions) {
  EnregistrerInterfaceGeneree<I>();
  return soap_detail::EnregistrerInterface(TypeInfo<I>(), AEspaceNoms, AEncodage, AMotifAction,
                                           AOptions);
}

// Nil when the GUID is not a registered invokable interface.
const TInfoInterfaceSoap *InterfaceSoap(const TGUID &AGuid);
