// libxml2 loaded at its first call instead of with the program (see
// platform/base/ChargementDiffere.h): 1.2 MB mapped and relocated at every start. The functions
// the XML layer calls, under their own names, and libxml2's release function `xmlFree`, which
// the library exports as a variable.
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "platform/base/ChargementDiffere.h"

// X: loads the library at its first call; L: releases, never loads. The last entry is the
// library's own `xmlFree` variable.
// clang-format off
#define VELMO_FONCTIONS_LIBXML2(X, L) \
  X(xmlAddChild, 2) \
  X(xmlAddPrevSibling, 2) \
  X(xmlCtxtGetLastError, 1) \
  X(xmlCtxtReadIO, 7) \
  X(xmlCtxtReadMemory, 6) \
  X(xmlDictSize, 1) \
  X(xmlDocGetRootElement, 1) \
  L(xmlFreeDoc, 1) \
  L(xmlFreeNode, 1) \
  L(xmlFreeNodeList, 1) \
  L(xmlFreeParserCtxt, 1) \
  L(xmlFreeProp, 1) \
  X(xmlGetNsProp, 3) \
  X(xmlHasNsProp, 3) \
  X(xmlInitParser, 0) \
  X(xmlNewCDataBlock, 3) \
  X(xmlNewDoc, 1) \
  X(xmlNewDocComment, 2) \
  X(xmlNewDocNode, 4) \
  X(xmlNewDocPI, 3) \
  X(xmlNewDocProp, 3) \
  X(xmlNewDocText, 2) \
  X(xmlNewNs, 3) \
  X(xmlNewNsProp, 4) \
  X(xmlNewParserCtxt, 0) \
  X(xmlNodeGetContent, 1) \
  X(xmlNodeSetContent, 2) \
  L(xmlResetError, 1) \
  X(xmlSAX2Characters, 3) \
  X(xmlSAX2GetColumnNumber, 1) \
  X(xmlSAX2GetLineNumber, 1) \
  X(xmlSaveClose, 1) \
  X(xmlSaveFlush, 1) \
  X(xmlSaveToIO, 5) \
  X(xmlSaveTree, 2) \
  X(xmlSearchNs, 3) \
  X(xmlSearchNsByHref, 3) \
  X(xmlSetNs, 2) \
  X(xmlStopParser, 1) \
  X(xmlStrEqual, 2) \
  X(xmlStrdup, 1) \
  X(xmlUnlinkNode, 1) \
  X(xmlValidateQName, 2) \
  X(xmlXPathEvalExpression, 2) \
  L(xmlXPathFreeContext, 1) \
  L(xmlXPathFreeObject, 1) \
  X(xmlXPathNewContext, 1) \
  X(xmlXPathRegisterNs, 3)
// clang-format on

namespace {

#define VELMO_INDEX(nom, n) Indice_##nom,
enum : std::size_t {
  VELMO_FONCTIONS_LIBXML2(VELMO_INDEX, VELMO_INDEX) IndiceVariableXmlFree,
  NombreLibxml2
};
#undef VELMO_INDEX

#define VELMO_NOM(nom, n) #nom,
constexpr const char *SymbolesLibxml2[] = {VELMO_FONCTIONS_LIBXML2(VELMO_NOM, VELMO_NOM) "xmlFree"};
#undef VELMO_NOM

constinit void *TableLibxml2[NombreLibxml2];
constinit chargement::TBibliothequeDifferee Libxml2("libxml2.so.2", SymbolesLibxml2, NombreLibxml2,
                                                    TableLibxml2);

// What libxml2 gave is released by the library's own release function, read at each call: a
// program may set it with xmlMemSetup. Nothing to release while the library is not loaded.
void LibererXml(void *memoire) {
  if (!memoire) return;
  if (void *const *table = Libxml2.TableSiChargee())
    (*static_cast<xmlFreeFunc *>(table[IndiceVariableXmlFree]))(memoire);
}

}  // namespace

#define VELMO_APPEL_LIBXML2(nom, n) VELMO_CHARGEMENT_APPEL(Libxml2, Indice_##nom, nom, n)
#define VELMO_LIBERATION_LIBXML2(nom, n) VELMO_CHARGEMENT_LIBERATION(Libxml2, Indice_##nom, nom, n)
VELMO_FONCTIONS_LIBXML2(VELMO_APPEL_LIBXML2, VELMO_LIBERATION_LIBXML2)

__attribute__((visibility("hidden"))) xmlFreeFunc xmlFree = &LibererXml;
