// The update client's parameters in the shared parameter file: one element
// "TypeParamClientSvcMajV1" under the root, its Booleans written "-1"/"0". The file is outside
// text: a reading refuses an absent or unreadable attribute with the conversion error, so that
// a damaged element never passes for chosen options. And the options the update service is told
// (the effective ones): nothing unless the automatic update is on.
#pragma once
#include <functional>

#include <QString>

#include "application/Type_ParamClientSvcMaj.h"
#include "core/parametres/LectureSansDocument.h"
#include "platform/xml/Dom.h"

inline const QString NomElementParamClientSvcMaj = QStringLiteral("TypeParamClientSvcMajV1");

// Reads the element under ARacine into AParametres; false (AParametres untouched) when there is
// none. Raises EConvertError "'%s' n'est pas une valeur booléenne" or "'%s' n'est pas une valeur
// entière correcte" for a damaged attribute, AParametres untouched.
bool LireParamClientSvcMaj(const TDomNode &ARacine, TypeParamClientSvcMajV1 &AParametres);
// The same from the element's attributes read without document: the same values and errors.
void LireParamClientSvcMaj(const TAttributsXml &AAttributs, TypeParamClientSvcMajV1 &AParametres);
// Told of each attribute that cannot be read (AValeur empty when absent) as it takes its default.
using TRefusParamClientSvcMaj =
    std::function<void(const QString &AAttribut, const QString &AValeur)>;
// The same readings for the program's start: a hand-edited or damaged attribute never makes the
// program unstartable. Each one that cannot be read, and an "HeureMaj" outside 0-1439 (minutes of
// a day), takes its value in ADefauts and is told to ARefus; nothing raises.
bool LireParamClientSvcMaj(const TDomNode &ARacine, TypeParamClientSvcMajV1 &AParametres,
                           const TypeParamClientSvcMajV1 &ADefauts,
                           const TRefusParamClientSvcMaj &ARefus);
void LireParamClientSvcMaj(const TAttributsXml &AAttributs, TypeParamClientSvcMajV1 &AParametres,
                           const TypeParamClientSvcMajV1 &ADefauts,
                           const TRefusParamClientSvcMaj &ARefus);
// Writes the element under ARacine (created when missing, its attributes replaced).
void EcrireParamClientSvcMaj(TDomNode ARacine, const TypeParamClientSvcMajV1 &AParametres);

// The options the service applies: the parameters' own with their hour when the automatic update
// is on, otherwise none and hour 0.
struct TypeOptionsEffectivesSvcMaj {
  TypeOptionsSvcMaj Options;
  int32_t HeureMaj = 0;
  bool operator==(const TypeOptionsEffectivesSvcMaj &) const = default;
};
TypeOptionsEffectivesSvcMaj OptionsEffectivesSvcMaj(const TypeParamClientSvcMajV1 &AParametres);
