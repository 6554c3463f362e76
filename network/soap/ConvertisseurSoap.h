// The DOM envelope converter of the SOAP client runtime: a call frame becomes a SOAP 1.2
// document-style request, and an answer becomes the call's result or the fault it carries.
//
// Request: the declaration with the interface's encoding, then
//   <soap:Envelope xmlns:soap="..." xmlns:xsi="..."><soap:Body><NS1:Operation xmlns:NS1="ns">
//   <AParametre>value</AParametre>...</NS1:Operation></soap:Body></soap:Envelope>
// parameters as unqualified elements, a nil object as xsi:nil="true"; texts escaped, a carriage
// return as a character reference so that it survives the reader's line-end rule.
//
// Answer: the element <NS1:OperationResponse> of the interface's namespace, whose child named as
// the method's result (missing or nil: an empty value, a nil object); or a soap:Fault, raised as
// the fault class registered for the first element of its Detail (name and namespace), else as
// ERemotableException. Anything else raises EExceptionSoap with a French message.
#pragma once
#include <QByteArray>
#include <QString>

#include "network/soap/RegistreSoap.h"
#include "platform/base/Set.h"

class TDomDocument;

inline constexpr char16_t EspaceNomsSoap12[] = u"http://www.w3.org/2003/05/soap-envelope";
inline constexpr char16_t EspaceNomsSoap11[] = u"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char16_t EspaceNomsInstanceXsd[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Options of the converter; the caller of a factory may add to them.
enum TOptionConvertisseurSoap {
  // Leaves the XML declaration out of requests.
  ocSansDeclaration,
  // Reads an answer whose operation element is in another namespace than the interface's.
  ocEspaceNomsReponseLibre,
};
DECLARER_BORNES_ENUM(TOptionConvertisseurSoap, ocSansDeclaration, ocEspaceNomsReponseLibre);
using TOptionsConvertisseurSoap = TSet<TOptionConvertisseurSoap>;

class TConvertisseurSoapDom {
 public:
  TOptionsConvertisseurSoap GetOptions() const { return FOptions; }
  void SetOptions(TOptionsConvertisseurSoap AOptions) { FOptions = AOptions; }

  // The request of method AMethode with the arguments of the frame (result first, as the stubs
  // lay it out). A text holding a character XML cannot carry raises EExceptionSoap.
  QByteArray EcrireRequete(const TInfoInterfaceSoap &AInterface, const TInfoMethodeSoap &AMethode,
                           void *const *ACadre) const;
  // Stores the answer's result into the frame's result slot, or raises the fault it carries.
  void LireReponse(const TInfoInterfaceSoap &AInterface, const TInfoMethodeSoap &AMethode,
                   const QByteArray &AReponse, void *const *ACadre) const;

 private:
  TOptionsConvertisseurSoap FOptions;
};

// Raises the fault of a soap:Fault element found in a loaded answer (exposed for the readers of
// answers that are not a call's, and for the fuzz target).
[[noreturn]] void LeverFauteSoap(const TDomDocument &ADocument);
// A text that XML 1.0 can carry (no control character but tab, line feed and carriage return, no
// lone surrogate, no U+FFFE/U+FFFF).
bool TexteXmlValide(const QString &ATexte);
