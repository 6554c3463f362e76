// The DOM's parse with its loading rules, shared by the DOM and the one-pass reader: entity
// declarations refused, a document that is not well formed raised as EDOMParseError with line and
// column, text made only of white space dropped unless asked to keep it. Internal to platform/xml.
#pragma once
#include <exception>
#include <functional>

#include "platform/xml/PointeursLibxml.h"

namespace libxml {

// libxml2's own set-up, once per process.
void Initialiser();

// Parses on the given context with the reading `lire` (from memory or from a device, handed the
// context and the options). `erreurLecture`, when given, is what the reading threw: raised in
// place of the parse error.
PtrDocument AnalyserDocument(xmlParserCtxtPtr ctxt,
                             const std::function<xmlDocPtr(xmlParserCtxtPtr, int)> &lire,
                             const std::exception_ptr *erreurLecture, bool garderBlancs);

}  // namespace libxml
