/*
 * Rebuilds an object from an XML element in two steps: the class registry, asked under its lock,
 * supplies a new instance, then that instance fills itself from the same element.
 */
#include "serialisation/formateurs/FSSerialisationXml.h"

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "serialisation/objets/Instanciateur.h"

RESOURCESTRING(FSSerialisationXml_RS_InterfaceNonSupportee, u"Interface non supportée");

ComPtr<IInterface> TFSSerialisationXml::DeserialiserDepuisXml(const TDomNode &ANoeudPere) {
  const QString nom = ANoeudPere.GetAttribute(QStringLiteral("metainfo"));
  if (nom.isEmpty()) return nullptr;
  ComPtr<IInterface> objet;
  {
    TVerrouMetaInfo verrou;
    auto instanciateur = Supports<IInstanciateur>(TSingletonMetaInfo::GetMetaInfoParNom(nom));
    if (!instanciateur)
      throw EIntfCastError(LoadResString(FSSerialisationXml_RS_InterfaceNonSupportee));
    instanciateur->InstancierInterface(objet);
  }
  // Outside the registry's lock: the object may look other classes up while it reads itself.
  auto serialisable = Supports<IFSSerialisableXml>(objet);
  if (!serialisable)
    throw EIntfCastError(LoadResString(FSSerialisationXml_RS_InterfaceNonSupportee));
  // An exception raised while reading passes through and releases the new object, so the caller
  // gets a fully read object or none.
  serialisable->DeserialiserDepuisXml(ANoeudPere);
  return objet;
}
