// Class references (TClass): one descriptor per class, registered by the start-up functions of
// the class's library, with the class name as declared (typeid never gives it), the parent
// class and the virtual constructor, which takes the class library's flag "free on last
// release". An object's class is found from its dynamic type once its class is registered.
//
//   TClass c = EnregistrerClasse<TFoo, TObjetBase>("TFoo", [](bool f) -> void * {
//     return static_cast<TObjetBase *>(Creer<TFoo>(f));
//   });
//   TObjetBase *o = InstancierClasse<TObjetBase>(c, true);
#pragma once
#include <typeindex>
#include <typeinfo>

#include <QString>

#include "platform/rtti/TypeInfo.h"

class TClasseInfo;
using TClass = const TClasseInfo *;

// Builds a new instance and answers it as a pointer to the root class of its hierarchy (the
// registered ancestor without parent), so that InstancierClasse can check the cast.
using TConstructeurVirtuel = void *(*)(bool ALibererAuDernierRelachement);

class TClasseInfo {
 public:
  TClasseInfo(QString nom, TClass parent, std::type_index type, TConstructeurVirtuel constructeur)
      : nom_(std::move(nom)), parent_(parent), type_(type), constructeur_(constructeur) {}
  TClasseInfo(const TClasseInfo &) = delete;

  const QString &ClassName() const { return nom_; }
  TClass ClassParent() const { return parent_; }
  TClass Racine() const;
  bool InheritsFrom(TClass ancetre) const;
  bool AConstructeurVirtuel() const { return constructeur_ != nullptr; }
  // Raises EInvalidOperation for a class without constructor (abstract).
  void *Instancier(bool ALibererAuDernierRelachement) const;
  const std::type_index &TypeNatif() const { return type_; }

 private:
  QString nom_;
  TClass parent_;
  std::type_index type_;
  TConstructeurVirtuel constructeur_;
};

namespace rtti_detail {
TClass EnregistrerClasse(const QString &nom, TClass parent, std::type_index type,
                         TConstructeurVirtuel constructeur);
TClass ClasseParType(std::type_index type);
[[noreturn]] void ClasseIncompatible(TClass classe);
}  // namespace rtti_detail

// The registered class of C++ type T, nil before its registration.
template <class T>
TClass ClasseDe() {
  return rtti_detail::ClasseParType(typeid(T));
}

// Registers T (once; a second registration answers the first descriptor). Its parent must be
// registered before it; void for a root class.
template <class T, class Parent = void>
TClass EnregistrerClasse(const char *nom, TConstructeurVirtuel constructeur = nullptr) {
  TClass parent = nullptr;
  if constexpr (!std::is_void_v<Parent>) {
    static_assert(std::is_base_of_v<Parent, T>);
    parent = ClasseDe<Parent>();
  }
  return rtti_detail::EnregistrerClasse(QString::fromUtf8(nom), parent, typeid(T), constructeur);
}

// The registered class of an object's dynamic type (its nearest registered class is not
// searched: an unregistered class answers nil).
template <class T>
TClass ClasseObjet(const T &objet) {
  static_assert(std::is_polymorphic_v<T>);
  return rtti_detail::ClasseParType(typeid(objet));
}

TClass TrouverClasse(const QString &nom);  // ignoring case; nil when unknown or ambiguous

// A new instance of classe as its root class Racine.
template <class Racine>
Racine *InstancierClasse(TClass classe, bool ALibererAuDernierRelachement) {
  if (!classe || classe->Racine()->TypeNatif() != std::type_index(typeid(Racine)))
    rtti_detail::ClasseIncompatible(classe);
  return static_cast<Racine *>(classe->Instancier(ALibererAuDernierRelachement));
}

// TClass values in records and parameters.
RTTI_DECLARER_TYPE(TClass);
