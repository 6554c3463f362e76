/*
 * Gives each format class its single shared instance and carries out the format's choice of facet.
 * A call on a format asks the object for the facet that belongs to that format and hands it the
 * formatter; when the object lacks it, the parent format's method is called, down to IFSTout. The
 * format passed to the facet is the one the caller used, even after such a fallback, so embedded
 * objects go on in the same form.
 */
#include "serialisation/objets/Serialisation.h"

#include "core/objets/ObjetInterfacable.h"

namespace {
// The one instance of a format class, its class reference.
template <class F>
TypeClasseFormatSerialisation Instance() {
  // The formats' constructors are protected, so a local derived type is what can be instantiated.
  // The static gives each F one lasting address.
  struct TInstance final : F {};
  static const TInstance instance;
  return &instance;
}
}  // namespace

void TCustomFormatSerialisation::Serialiser(TObjetInterfacable *AObjet,
                                            const ComPtr<IFormatter> &AFormateur) const {
  // The cast picks one interface base of the object from which to query; the interface found then
  // goes to the virtual overload, where the concrete format decides.
  if (auto i = Supports<IInterface>(static_cast<IAvecConteneur *>(AObjet)))
    Serialiser(i, AFormateur);
}

void TCustomFormatSerialisation::Deserialiser(TObjetInterfacable *AObjet,
                                              const ComPtr<IFormatter> &AFormateur) const {
  if (auto i = Supports<IInterface>(static_cast<IAvecConteneur *>(AObjet)))
    Deserialiser(i, AFormateur);
}

TypeClasseFormatSerialisation TFSTout::Classe() {
  return Instance<TFSTout>();
}

void TFSTout::Serialiser(const ComPtr<IInterface> &AObjet,
                         const ComPtr<IFormatter> &AFormateur) const {
  if (auto f = Supports<IFSTout>(AObjet)) f->Serialiser(AFormateur, this);
}

void TFSTout::Deserialiser(const ComPtr<IInterface> &AObjet,
                           const ComPtr<IFormatter> &AFormateur) const {
  if (auto f = Supports<IFSTout>(AObjet)) f->Deserialiser(AFormateur, this);
}

TypeClasseFormatSerialisation TFSPourTrace::Classe() {
  return Instance<TFSPourTrace>();
}

void TFSPourTrace::Serialiser(const ComPtr<IInterface> &AObjet,
                              const ComPtr<IFormatter> &AFormateur) const {
  // The qualified call keeps `this`, so an object with only IFSTout still receives the trace
  // format and passes it on.
  if (auto f = Supports<IFSPourTrace>(AObjet))
    f->SerialiserPourTrace(AFormateur, this);
  else
    TFSTout::Serialiser(AObjet, AFormateur);
}

TypeClasseFormatSerialisation TFSSerialisationGeneriqueV1::Classe() {
  return Instance<TFSSerialisationGeneriqueV1>();
}

void TFSSerialisationGeneriqueV1::Serialiser(const ComPtr<IInterface> &AObjet,
                                             const ComPtr<IFormatter> &AFormateur) const {
  if (auto f = Supports<IFSSerialisationGeneriqueV1>(AObjet))
    f->SerialiserV1(AFormateur, this);
  else
    TFSTout::Serialiser(AObjet, AFormateur);
}

void TFSSerialisationGeneriqueV1::Deserialiser(const ComPtr<IInterface> &AObjet,
                                               const ComPtr<IFormatter> &AFormateur) const {
  if (auto f = Supports<IFSSerialisationGeneriqueV1>(AObjet))
    f->DeserialiserV1(AFormateur, this);
  else
    TFSTout::Deserialiser(AObjet, AFormateur);
}

TypeClasseFormatSerialisation TFSSerialisationGeneriqueV1SousParametre::Classe() {
  return Instance<TFSSerialisationGeneriqueV1SousParametre>();
}

void TFSSerialisationGeneriqueV1SousParametre::Serialiser(
    const ComPtr<IInterface> &AObjet, const ComPtr<IFormatter> &AFormateur) const {
  // Three steps at most: sub-parameter facet, then the V1 facet, then IFSTout through the parent's
  // own fallback.
  if (auto f = Supports<IFSSerialisationGeneriqueV1SousParametre>(AObjet))
    f->SerialiserSousParametre(AFormateur, this);
  else
    TFSSerialisationGeneriqueV1::Serialiser(AObjet, AFormateur);
}

void TFSSerialisationGeneriqueV1SousParametre::Deserialiser(
    const ComPtr<IInterface> &AObjet, const ComPtr<IFormatter> &AFormateur) const {
  if (auto f = Supports<IFSSerialisationGeneriqueV1SousParametre>(AObjet))
    f->DeserialiserSousParametre(AFormateur, this);
  else
    TFSSerialisationGeneriqueV1::Deserialiser(AObjet, AFormateur);
}
