#include "platform/xml/LectureXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/base/Exceptions.h"
#include "platform/xml/AnalyseXml.h"
#include "platform/xml/Dom.h"

namespace {

inline QString TexteLu(const xmlChar *s) {
  return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}
inline QUtf8StringView VueLue(const xmlChar *s) {
  return s ? QUtf8StringView(reinterpret_cast<const char *>(s)) : QUtf8StringView();
}

// Past this many names in its dictionary the thread's context is replaced: every name a document
// holds stays in the dictionary, and a thread that reads answers of ever new names must not grow
// without bound.
constexpr int MaxNomsDictionnaire = 4096;

// A parser context costs about as much to make as a small answer costs to parse (its dictionary,
// its tables): each thread keeps one. It is kept only after a parse that went to the end: one
// that stopped early leaves the parser's namespace stack as it was, which the next document would
// inherit.
thread_local libxml::PtrContexteAnalyse ContexteThread;

xmlParserCtxtPtr PrendreContexte() {
  libxml::Initialiser();
  libxml::PtrContexteAnalyse ctxt = std::move(ContexteThread);
  if (ctxt && ctxt->dict && xmlDictSize(ctxt->dict) > MaxNomsDictionnaire) ctxt.reset();
  if (!ctxt) ctxt.reset(xmlNewParserCtxt());
  if (!ctxt) throw EOutOfMemory(QStringLiteral("xmlNewParserCtxt"));
  return ctxt.release();
}

const xmlNode *ElementDepuis(const xmlNode *n) {
  for (; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

}  // namespace

void TDocumentXmlLu::TLiberateur::operator()(_xmlDoc *ADocument) const noexcept {
  xmlFreeDoc(ADocument);
}

TDocumentXmlLu TDocumentXmlLu::ChargerOctetsAvecBlancs(const QByteArray &AOctets) {
  libxml::PtrContexteAnalyse ctxt(PrendreContexte());
  libxml::PtrDocument doc = libxml::AnalyserDocument(
      ctxt.get(),
      [&](xmlParserCtxtPtr c, int options) {
        return xmlCtxtReadMemory(c, AOctets.constData(), static_cast<int>(AOctets.size()), nullptr,
                                 nullptr, options);
      },
      nullptr, true);
  // Every element was closed: nothing of this document stays in the context.
  if (ctxt->nsNr == 0) ContexteThread = std::move(ctxt);
  TDocumentXmlLu lu;
  lu.document_.reset(doc.release());
  return lu;
}

TElementXmlLu TDocumentXmlLu::Racine() const {
  return TElementXmlLu(document_ ? xmlDocGetRootElement(document_.get()) : nullptr);
}

TElementXmlLu::TElementXmlLu(const TDomNode &ANoeud) {
  const xmlNode *n = ANoeud.Handle();
  if (n && n->type == XML_ELEMENT_NODE) noeud_ = n;
}

TElementXmlLu TElementXmlLu::PremierElement() const {
  return TElementXmlLu(noeud_ ? ElementDepuis(noeud_->children) : nullptr);
}

TElementXmlLu TElementXmlLu::ElementSuivant() const {
  return TElementXmlLu(noeud_ ? ElementDepuis(noeud_->next) : nullptr);
}

TElementXmlLu TElementXmlLu::Enfant(QAnyStringView ANomLocal) const {
  for (TElementXmlLu e = PremierElement(); e; e = e.ElementSuivant())
    if (e.NomLocalEst(ANomLocal)) return e;
  return {};
}

bool TElementXmlLu::NomLocalEst(QAnyStringView ANom) const {
  return noeud_ && QAnyStringView::equal(VueLue(noeud_->name), ANom);
}

bool TElementXmlLu::EspaceNomsEst(QAnyStringView AUri) const {
  if (!noeud_) return false;
  const xmlChar *uri = noeud_->ns ? noeud_->ns->href : nullptr;
  return QAnyStringView::equal(uri ? VueLue(uri) : QUtf8StringView(""), AUri);
}

QString TElementXmlLu::NomLocal() const {
  return noeud_ ? TexteLu(noeud_->name) : QString();
}

QString TElementXmlLu::EspaceNoms() const {
  return noeud_ && noeud_->ns ? TexteLu(noeud_->ns->href) : QString();
}

QString TElementXmlLu::NomQualifie() const {
  if (!noeud_) return {};
  if (noeud_->ns && noeud_->ns->prefix)
    return TexteLu(noeud_->ns->prefix) + u':' + TexteLu(noeud_->name);
  return TexteLu(noeud_->name);
}

QString TElementXmlLu::Texte() const {
  if (!noeud_) return {};
  const xmlNode *c = noeud_->children;
  // The usual value: one text node, read in place.
  if (!c) return TexteLu(BAD_CAST "");
  if (c == noeud_->last && c->type == XML_TEXT_NODE) return TexteLu(c->content);
  const libxml::PtrTexte v(xmlNodeGetContent(noeud_));
  return TexteLu(v.get());
}

QString TElementXmlLu::AttributNS(const char *AUriUtf8, const char *ANomLocalUtf8) const {
  if (!noeud_) return {};
  const libxml::PtrTexte v(xmlGetNsProp(noeud_, BAD_CAST ANomLocalUtf8,
                                        AUriUtf8 && *AUriUtf8 ? BAD_CAST AUriUtf8 : nullptr));
  return TexteLu(v.get());
}
