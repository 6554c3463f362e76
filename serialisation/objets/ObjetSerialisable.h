// TObjetSerialisable: the counted object whose class can be named in a stream and rebuilt on
// reading. Its class is registered at start-up with EnregistrerClasseSerialisable, which gives
// the class its virtual constructor; its meta-information receives two instantiators the first
// time it is asked for (ObtenirMetaInfoClasse).
#pragma once
#include "serialisation/objets/Instanciateur.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/Serialisation.h"

class TObjetSerialisable;

struct IInstanciateurObjetSerialisable : IInterface {
  DECLARE_IID(IInterface, "{A664AAF8-770B-407F-A93F-BDA33DEF5137}");
  // A new instance built by the class's virtual constructor with that flag.
  virtual TObjetSerialisable *InstancierObjet(bool ALibererAuDernierRelachement) = 0;
};

class TInstanciateurObjetSerialisable : public TCustomInstanciateur,
                                        public IInstanciateurObjetSerialisable {
  INTERFACES_OBJET(TInstanciateurObjetSerialisable, TCustomInstanciateur,
                   IInstanciateurObjetSerialisable);

 public:
  explicit TInstanciateurObjetSerialisable(TClass AClasse);
  TObjetInterfacable *Instancier() override;  // InstancierObjet(False)
  TObjetSerialisable *InstancierObjet(bool ALibererAuDernierRelachement) override;

 private:
  // The class is registered below TObjetSerialisable: its objects are serialisable without a
  // dynamic type test, which every object read would pay.
  bool FClasseSerialisable;
};

class TObjetSerialisable : public TObjetInterfacable, public IFSTout, public IAvecMetaInfoClasse {
  INTERFACES_OBJET(TObjetSerialisable, TObjetInterfacable, IFSTout, IAvecMetaInfoClasse);

 public:
  // The virtual constructor's signature: every registered subclass offers it.
  explicit TObjetSerialisable(bool ALibererAuDernierRelachement)
      : TObjetInterfacable(ALibererAuDernierRelachement) {}

  // The facet IFSTout: the object's own fields. A subclass calls the inherited one first.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override {}
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override {}

  void GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) override;

  // Class level: the meta-information of AClasse, its instantiators declared on first use.
  static void ObtenirMetaInfoClasse(TClass AClasse, ComPtr<IMetaInfoClasse> &AMetaInfo);
  // Class level: attaches the two instantiators of the class.
  static void DeclarerMetaInfoClasse(const ComPtr<IMetaInfoClasse> &AMetaInfoClasse);
};

// Registers T (derived from Parent, both serialisable) with its virtual constructor.
template <class T, class Parent>
TClass EnregistrerClasseSerialisable(const char *nom) {
  static_assert(std::is_base_of_v<TObjetSerialisable, T>);
  return EnregistrerClasse<T, Parent>(nom, [](bool liberer) -> void * {
    return static_cast<TObjetInterfacable *>(Creer<T>(liberer));
  });
}

// Start-up: registers TObjetSerialisable (after EnregistrerMetaInfoSerialisation).
void EnregistrerObjetSerialisable();
