// Owners of libxml2 objects, as the OpenSSL ones of platform/crypto: every object the DOM makes
// lives in one of these std::unique_ptr aliases from the call that makes it, so that no early
// return or exception leaks it. A call that hands ownership to libxml2 (a node added to a tree)
// takes it with release() once the call succeeded. Internal to platform/xml.
#pragma once
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

namespace libxml {

// The deleter calling libxml2's own free function of the type.
template <auto Liberer>
struct TLiberateur {
  template <class T>
  void operator()(T *p) const noexcept {
    Liberer(p);
  }
};

// Text libxml2 allocated for us (xmlNodeGetContent, xmlGetNsProp); xmlFree is a variable, hence
// the function.
inline void LibererTexte(xmlChar *texte) noexcept {
  xmlFree(texte);
}
// Closing a save context flushes it; its answer is the writer's, read where it matters.
inline void FermerSauvegarde(xmlSaveCtxt *sauvegarde) noexcept {
  (void)xmlSaveClose(sauvegarde);
}

using PtrDocument = std::unique_ptr<xmlDoc, TLiberateur<xmlFreeDoc>>;
using PtrContexteAnalyse = std::unique_ptr<xmlParserCtxt, TLiberateur<xmlFreeParserCtxt>>;
using PtrTexte = std::unique_ptr<xmlChar, TLiberateur<LibererTexte>>;
using PtrObjetXPath = std::unique_ptr<xmlXPathObject, TLiberateur<xmlXPathFreeObject>>;
using PtrContexteXPath = std::unique_ptr<xmlXPathContext, TLiberateur<xmlXPathFreeContext>>;
using PtrSauvegarde = std::unique_ptr<xmlSaveCtxt, TLiberateur<FermerSauvegarde>>;
using PtrNoeud = std::unique_ptr<xmlNode, TLiberateur<xmlFreeNode>>;

}  // namespace libxml
