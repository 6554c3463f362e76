// Objects stored as XML elsewhere in the system (journal events, for instance): an element names
// the object's class by its meta-information name in its attribute "metainfo", and the object
// reads itself from the element.
#pragma once
#include "platform/xml/Dom.h"
#include "serialisation/objets/MetaInfo.h"

struct IFSSerialisableXml : IAvecMetaInfoClasse {
  DECLARE_IID(IAvecMetaInfoClasse, "{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}");
  // The element is a handle: the object writes into the node it designates.
  virtual void SerialiserDansXml(TDomNode AElement) = 0;
  virtual void DeserialiserDepuisXml(const TDomNode &AElement) = 0;
};

class TFSSerialisationXml {
 public:
  // A new object of the class ANoeudPere names, read from that element; nil when the element
  // names none. An unknown name, a class without instantiator or an object that cannot read
  // itself from XML raises EIntfCastError.
  static ComPtr<IInterface> DeserialiserDepuisXml(const TDomNode &ANoeudPere);
};
