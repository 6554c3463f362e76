/*
 * Keeps an XML tree built by libxml2 behind light handles, each pairing a node pointer with the
 * document data it shares with the other handles of that document. Loading reads the declaration
 * from the first characters, parses with two SAX hooks that watch for entities and blank text,
 * then puts the declaration back as the first node of the tree. Nodes created or taken out of the
 * tree are parked in the shared data and freed with it, so a handle keeps a live node while the
 * document lives. Text is UTF-8 inside and QString outside. Exceptions raised in callbacks are
 * held back from libxml2's C frames and raised again once it has returned.
 */
#include "platform/xml/Dom.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

#include <QFile>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "platform/base/Format.h"
#include "platform/base/Frontiere.h"
#include "platform/base/ResourceString.h"
#include "platform/xml/AnalyseXml.h"
#include "platform/xml/PointeursLibxml.h"

RESOURCESTRING(Dom_RS_DocumentMalForme_DDS, u"Document XML mal formé (ligne %d, colonne %d) : %s");
RESOURCESTRING(Dom_RS_EntitesRefusees, u"les déclarations d'entités ne sont pas acceptées");
RESOURCESTRING(Dom_RS_FichierIllisible_SS, u"Impossible de lire le fichier XML %s : %s");
RESOURCESTRING(Dom_RS_XPathInvalide_SS, u"Expression XPath incorrecte « %s » : %s");
RESOURCESTRING(Dom_RS_NoeudNul_S, u"Opération %s sur un noeud nul");
RESOURCESTRING(Dom_RS_PasUnElement_S, u"Opération %s réservée aux éléments");
RESOURCESTRING(Dom_RS_AutreDocument, u"Le noeud appartient à un autre document");
RESOURCESTRING(Dom_RS_PasUnFils, u"Le noeud n'est pas un fils de ce noeud");
RESOURCESTRING(Dom_RS_InsertionImpossible, u"Ce noeud ne peut pas être inséré ici");
RESOURCESTRING(Dom_RS_NomInvalide_S, u"Nom XML incorrect : « %s »");
RESOURCESTRING(Dom_RS_EspacesNomsInvalides_S, u"Espaces de noms de sélection incorrects : « %s »");
RESOURCESTRING(Dom_RS_PrefixeInconnu_S, u"Préfixe d'espace de noms non déclaré : « %s »");

namespace {

// call_once makes threads that load their first documents together wait for a single set-up.
// Creer, Charger and Initialiser come through here before they use a parser or make a tree.
void InitialiserLibxml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// The pointer is into the array's own bytes: it holds while `b` lives, and a temporary lives to
// the end of the full expression that makes it. A null array still gives a pointer to an empty
// text, which is why callers pass nullptr themselves where libxml2 must see "none".
inline const xmlChar *X(const QByteArray &b) {
  return reinterpret_cast<const xmlChar *>(b.constData());
}
// A null pointer gives a null string and an empty text an empty one, so that a caller can tell an
// absent value from an empty one.
inline QString Q(const xmlChar *s) {
  return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// The structured error handler that keeps libxml2 quiet; errors are read from the context.
void IgnorerErreur(void *, xmlErrorPtr) {}

// xmlValidateQName answers 0 for a valid name, and its second argument 0 refuses blanks around it.
// "item" and "p:item" pass; "1a" and "a:b:c" do not.
bool EstNomValide(const QByteArray &nom) {
  return !nom.isEmpty() && xmlValidateQName(X(nom), 0) == 0;
}

void VerifierNom(const QString &nom) {
  if (!EstNomValide(nom.toUtf8())) throw EDOMError(Format(Dom_RS_NomInvalide_S, nom));
}

// A default namespace has no prefix, so its elements answer their local name alone; a node bound
// to prefix "p" with the name "item" answers "p:item".
QString NomQualifie(const xmlNode *n) {
  if (n->ns && n->ns->prefix) return Q(n->ns->prefix) + u':' + Q(n->name);
  return Q(n->name);
}

// Blank means the four white-space characters of XML: a no-break space counts as text. Null and
// empty contents are blank too.
bool EstBlanc(const xmlChar *s) {
  if (!s) return true;
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

// Whether xml:space="preserve" holds at a node (nearest declaration wins).
bool EspacesPreserves(const xmlNode *n) {
  // The climb ends at the first ancestor that is not an element, in a loaded tree the document
  // itself.
  for (; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
    for (const xmlAttr *a = n->properties; a; a = a->next) {
      if (a->ns && a->ns->prefix && xmlStrEqual(a->ns->prefix, BAD_CAST "xml") &&
          xmlStrEqual(a->name, BAD_CAST "space")) {
        // An attribute with an empty value has no child. It still decides, as does any value other
        // than "preserve": xml:space="default" inside a "preserve" ancestor gives false for its
        // own subtree.
        const xmlChar *v = a->children ? a->children->content : nullptr;
        return v && xmlStrEqual(v, BAD_CAST "preserve");
      }
    }
  }
  return false;
}

// The rule of the DOM the system was written against: text nodes made only of white space are
// dropped on load. Iterative, so deep documents cannot exhaust the stack.
void SupprimerTextesBlancs(xmlNodePtr racine) {
  // The walk starts below `racine` and ends when the climb comes back to it, so the siblings of
  // `racine` are not touched.
  xmlNodePtr n = racine->children;
  while (n) {
    xmlNodePtr suivant;
    // An element is passed on the way down, before its children, so removing those children later
    // does not disturb the walk.
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    // next in document order, skipping children
    xmlNodePtr courant = n;
    // The successor is found before the node can be freed, since its links are gone afterwards.
    suivant = n->next;
    xmlNodePtr p = n->parent;
    // Climbs until an ancestor has a next sibling. In <a><b>x</b> </a>, "x" has none, so the climb
    // takes the one of b, the blank text; from there a has none either, p reaches the document and
    // the walk ends.
    while (!suivant && p && p != racine) {
      suivant = p->next;
      p = p->parent;
    }
    // A CDATA section has another type and stays even when blank.
    if (courant->type == XML_TEXT_NODE && EstBlanc(courant->content) &&
        !EspacesPreserves(courant->parent)) {
      // xmlFreeNode does not take the node out of its siblings' links, so the unlinking comes
      // first. It can be freed at once, not parked as RemoveChild does, because no handle exists
      // yet while the document loads.
      xmlUnlinkNode(courant);
      xmlFreeNode(courant);
    }
    n = suivant;
  }
}

// The declaration at the start of a text, without "<?xml" and "?>", or a null string.
QString DonneesDeclaration(const QString &debut) {
  // The sixth character must be a space, or a leading <?xml-stylesheet ...?> would pass for the
  // declaration.
  if (!debut.startsWith(u"<?xml") || debut.size() < 6 || !QChar(debut[5]).isSpace()) return {};
  const qsizetype fin = debut.indexOf(u"?>");
  // Callers hand over about the first 1024 characters: a declaration not closed within them counts
  // as none.
  if (fin < 0) return {};
  // For <?xml version="1.0"?> the closing "?>" is at 19, so 14 characters are taken from 5 on, and
  // trimming leaves version="1.0".
  return debut.mid(5, fin - 5).trimmed();
}

// The first characters of an encoded document, decoded well enough to read its declaration.
QString DebutDecode(const QByteArray &octets) {
  // Serves only to recover the declaration's text; the parser receives the original bytes and
  // settles their encoding itself.
  const QByteArray tete = octets.left(1024);
  // `saut` is the number of byte-order-mark bytes to skip. The bytes 3C 00 read little-endian give
  // 0x003C, "<"; a lone last byte is left out by the loop's bound.
  auto u16 = [&](bool le, int saut) {
    QString s;
    for (qsizetype i = saut; i + 1 < tete.size(); i += 2) {
      const uint8_t a = static_cast<uint8_t>(tete[i]), b = static_cast<uint8_t>(tete[i + 1]);
      s.append(QChar(le ? (a | (b << 8)) : ((a << 8) | b)));
    }
    return s;
  };
  // The marks are tested first and removed, since a text beginning with U+FEFF would not start
  // with "<?xml".
  if (tete.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(tete.mid(3));
  if (tete.startsWith("\xFF\xFE")) return u16(true, 2);
  if (tete.startsWith("\xFE\xFF")) return u16(false, 2);
  // Without a mark, a "<" next to a zero byte shows UTF-16, and the side of the zero gives the
  // byte order.
  if (tete.size() >= 2 && tete[0] == '<' && tete[1] == 0) return u16(true, 0);
  if (tete.size() >= 2 && tete[0] == 0 && tete[1] == '<') return u16(false, 0);
  // Latin-1 maps each byte to one character and cannot fail, so an ASCII declaration reads
  // correctly whatever ASCII-based encoding the rest of the document uses.
  return QString::fromLatin1(tete);
}

}  // namespace

// What the handles of one document share: the tree, the nodes parked outside it and the XPath
// context. It owns all three, and copying is deleted because two owners would free the same tree
// twice.
struct TDonneesDocumentDom {
  xmlDocPtr Doc = nullptr;
  // Nodes that have been outside the tree at some time: the ones still outside at the end are
  // freed with the document.
  std::vector<xmlNodePtr> HorsArbre;
  // The text as the caller gave it, for SelectionNamespaces to return; the pairs below are its
  // parsed form, which Contexte registers.
  QString TexteEspacesSelection;
  std::vector<std::pair<QByteArray, QByteArray>> EspacesSelection;
  // Made at the first selection by Contexte and dropped by SetSelectionNamespaces, because the
  // prefixes are registered in it when it is made.
  xmlXPathContextPtr ContexteXPath = nullptr;

  TDonneesDocumentDom() = default;
  TDonneesDocumentDom(const TDonneesDocumentDom &) = delete;
  TDonneesDocumentDom &operator=(const TDonneesDocumentDom &) = delete;

  // The order matters: the XPath context refers to the tree, and freeing a parked node consults
  // its document's dictionary to know which strings it owns, so the document goes last.
  ~TDonneesDocumentDom() {
    if (ContexteXPath) xmlXPathFreeContext(ContexteXPath);
    // A node is listed once for its creation and again for each removal; without this step it
    // could be freed twice.
    std::sort(HorsArbre.begin(), HorsArbre.end());
    HorsArbre.erase(std::unique(HorsArbre.begin(), HorsArbre.end()), HorsArbre.end());
    std::vector<xmlNodePtr> racines;
    // A parked node that has a parent belongs to the tree or to another parked node and is freed
    // with it. The roots are gathered before anything is freed, because freeing one root may
    // release other listed nodes whose `parent` would still have to be read.
    for (xmlNodePtr n : HorsArbre)
      if (!n->parent) racines.push_back(n);
    for (xmlNodePtr n : racines) {
      // An attribute is an xmlAttr, a different structure from xmlNode, and goes to its own
      // release function.
      if (n->type == XML_ATTRIBUTE_NODE)
        xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
      else
        xmlFreeNode(n);
    }
    if (Doc) xmlFreeDoc(Doc);
  }

  // The one context serves all selections of the document: SelectNodes sets its current node
  // before each evaluation, so two selections on the same document must not run at the same time.
  xmlXPathContextPtr Contexte() {
    if (!ContexteXPath) {
      ContexteXPath = xmlXPathNewContext(Doc);
      if (!ContexteXPath) throw EOutOfMemory(QStringLiteral("xmlXPathNewContext"));
      ContexteXPath->error = IgnorerErreur;
      for (const auto &[prefixe, uri] : EspacesSelection)
        xmlXPathRegisterNs(ContexteXPath, X(prefixe), X(uri));
    }
    return ContexteXPath;
  }

  // Entries are not withdrawn when a node enters the tree again: the destructor looks at `parent`
  // to decide what is still outside.
  void Detache(xmlNodePtr n) { HorsArbre.push_back(n); }
};

namespace {

// What the parser met that the loading rules need to know.
struct TObservationsAnalyse {
  bool BlancsVus = false;
  int LigneEntite = 0;  // first entity declaration, 0 when none
  int ColonneEntite = 0;
};

// Entity declarations are refused: the references would stay in the tree and expand without
// limit when its text is read (nested entities grow exponentially). Nothing the system reads
// declares entities.
void DeclarationEntiteObservee(void *contexte, const xmlChar *nom, int type,
                               const xmlChar *idPublic, const xmlChar *idSysteme,
                               xmlChar *contenu) noexcept {
  // libxml2 hands its callbacks the parser context, whose `_private` leads back to the
  // observations of the running parse.
  auto *ctxt = static_cast<xmlParserCtxtPtr>(contexte);
  AppelSansException([&] {
    auto *obs = static_cast<TObservationsAnalyse *>(ctxt->_private);
    // Keeps the position of the first declaration if several are reported.
    if (obs && obs->LigneEntite == 0) {
      obs->LigneEntite = std::max(1, xmlSAX2GetLineNumber(contexte));
      obs->ColonneEntite = std::max(1, xmlSAX2GetColumnNumber(contexte));
    }
  });
  // Stops the parse at the declaration, before any reference to the entity can be read.
  // AnalyserDocument then raises the refusal from the recorded position.
  xmlStopParser(ctxt);
}

// Notes whether the parser met text made only of blanks, so that the whole tree is walked only
// when it may hold such a node (a node made only of blanks is made of blank pieces only).
void CaracteresSurveilles(void *contexte, const xmlChar *texte, int taille) noexcept {
  // Stands in for the parser's usual text handler and passes the text on to it.
  auto *ctxt = static_cast<xmlParserCtxtPtr>(contexte);
  AppelSansException(
      [&] {
        auto *obs = static_cast<TObservationsAnalyse *>(ctxt->_private);
        // Once one blank piece was seen the answer is settled, and later pieces are not scanned.
        if (obs && !obs->BlancsVus) {
          bool blanc = true;
          for (int i = 0; i < taille && blanc; ++i)
            blanc = texte[i] == ' ' || texte[i] == '\t' || texte[i] == '\r' || texte[i] == '\n';
          // A blank piece may belong to a longer text such as "a b" cut in two. The flag then
          // costs a walk of the tree but removes nothing wrongly, since SupprimerTextesBlancs
          // tests the whole node.
          if (blanc) obs->BlancsVus = true;
        }
        // Without this call the text would not enter the tree.
        xmlSAX2Characters(contexte, texte, taille);
      },
      [&] { xmlStopParser(ctxt); });
}

// What a reading function hands libxml2, and what it threw: raised again once the parser has
// returned, the parse having stopped on a read failure.
struct TLectureFlux {
  // Borrowed from the caller, who keeps it open during the parse.
  QIODevice *Flux = nullptr;
  std::exception_ptr Erreur;
};

// libxml2 takes 0 as the end of the input and a negative count as a failed read. An exception
// cannot travel through its C frames, so it is stored in `Erreur` for AnalyserDocument to raise.
int LireFlux(void *contexte, char *tampon, int taille) noexcept {
  auto *lecture = static_cast<TLectureFlux *>(contexte);
  return ResultatSansException(
      -1,
      [&] {
        const qint64 n = lecture->Flux->read(tampon, taille);
        // The count fits an int, as no more than `taille` bytes were asked for.
        return n < 0 ? -1 : static_cast<int>(n);
      },
      [&] { lecture->Erreur = std::current_exception(); });
}

}  // namespace

void libxml::Initialiser() {
  InitialiserLibxml();
}

// Installs the hooks on the context, runs the reading, then looks for failures from the most
// precise cause to the vaguest: what the reading threw, an entity declaration, a parse error. The
// blank texts go last, from a tree known to be well formed.
libxml::PtrDocument libxml::AnalyserDocument(
    xmlParserCtxtPtr ctxt, const std::function<xmlDocPtr(xmlParserCtxtPtr, int)> &lire,
    const std::exception_ptr *erreurLecture, bool garderBlancs) {
  // NOBLANKS spares creating most layout text (it honours xml:space and keeps the doubtful
  // cases); SupprimerTextesBlancs then applies the whole rule.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                      (garderBlancs ? 0 : XML_PARSE_NOBLANKS);
  TObservationsAnalyse obs;
  // The observations live in this call's frame and the context outlives it, so the pointer is
  // cleared again after the parse.
  ctxt->_private = &obs;
  ctxt->sax->characters = CaracteresSurveilles;
  ctxt->sax->entityDecl = DeclarationEntiteObservee;
  // Owned from here on, so that each throw below frees a tree already built.
  libxml::PtrDocument doc(lire(ctxt, options));
  ctxt->_private = nullptr;
  // A failed read also leaves the document unfinished; tested later, it would be reported as
  // malformed XML, hiding its real cause.
  if (erreurLecture && *erreurLecture) std::rethrow_exception(*erreurLecture);
  // The hook stopped the parser, which may leave the document incomplete, so this test comes
  // before the one for well-formedness to give the reason and the position of the entity.
  if (obs.LigneEntite) {
    const QString raison = LoadResString(Dom_RS_EntitesRefusees);
    throw EDOMParseError(
        Format(Dom_RS_DocumentMalForme_DDS, obs.LigneEntite, obs.ColonneEntite, raison),
        obs.LigneEntite, obs.ColonneEntite, raison);
  }
  if (!doc || !ctxt->wellFormed) {
    int ligne = 0, colonne = 0;
    QString raison;
    if (const xmlError *e = xmlCtxtGetLastError(ctxt)) {
      ligne = e->line;
      // For parser errors libxml2 keeps the column in `int2`.
      colonne = e->int2;
      raison = Q(reinterpret_cast<const xmlChar *>(e->message)).trimmed();
    }
    throw EDOMParseError(Format(Dom_RS_DocumentMalForme_DDS, ligne, colonne, raison), ligne,
                         colonne, raison);
  }
  // The walk visits the whole tree, so it is skipped when no blank piece went through the hook.
  if (obs.BlancsVus && !garderBlancs)
    SupprimerTextesBlancs(reinterpret_cast<xmlNodePtr>(doc.get()));
  return doc;
}

namespace {

// Parses with the given reading (from memory or from a device) and applies the loading rules.
// `erreurLecture`, when given, is what the reading threw: raised in place of the parse error.
std::shared_ptr<TDonneesDocumentDom> Charger(
    const std::function<xmlDocPtr(xmlParserCtxtPtr, int)> &lire, const QString &declaration,
    bool aDeclaration, const std::exception_ptr *erreurLecture = nullptr,
    bool garderBlancs = false) {
  // The context is released when this function ends; the tree does not depend on it and passes to
  // the shared data.
  InitialiserLibxml();
  const libxml::PtrContexteAnalyse ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EOutOfMemory(QStringLiteral("xmlNewParserCtxt"));
  libxml::PtrDocument doc = libxml::AnalyserDocument(ctxt.get(), lire, erreurLecture, garderBlancs);
  auto d = std::make_shared<TDonneesDocumentDom>();
  // Ownership moves only once the shared data exists: if its allocation failed, `doc` would still
  // free the tree.
  d->Doc = doc.release();
  // libxml2 makes no node for the XML declaration. It is added here as an instruction named "xml",
  // which callers can reach as the first child and which EcrireXml writes like the other nodes.
  if (aDeclaration) {
    libxml::PtrNoeud pi(xmlNewDocPI(d->Doc, BAD_CAST "xml", X(declaration.toUtf8())));
    if (!pi) throw EOutOfMemory(QStringLiteral("xmlNewDocPI"));
    // A declaration has to come before anything else in the document, hence the insertion ahead of
    // the first child. `release` hands the node over to the tree.
    if (d->Doc->children)
      xmlAddPrevSibling(d->Doc->children, pi.release());
    else
      xmlAddChild(reinterpret_cast<xmlNodePtr>(d->Doc), pi.release());
  }
  return d;
}

// A null `encodage` lets libxml2 find the encoding from the bytes; a given one overrides what the
// document declares. A null `declaration` means there was none, and no "xml" node is added.
std::shared_ptr<TDonneesDocumentDom> ChargerMemoire(const QByteArray &octets, const char *encodage,
                                                    const QString &declaration,
                                                    bool garderBlancs = false) {
  return Charger(
      [&](xmlParserCtxtPtr ctxt, int options) {
        return xmlCtxtReadMemory(ctxt, octets.constData(), static_cast<int>(octets.size()), nullptr,
                                 encodage, options);
      },
      declaration, !declaration.isNull(), nullptr, garderBlancs);
}

std::shared_ptr<TDonneesDocumentDom> ChargerDepuisOctets(const QByteArray &octets,
                                                         bool garderBlancs = false) {
  return ChargerMemoire(octets, nullptr, DonneesDeclaration(DebutDecode(octets)), garderBlancs);
}

// Read by the parser in pieces: a large document is never held twice in memory.
std::shared_ptr<TDonneesDocumentDom> ChargerDepuisFlux(QIODevice &flux,
                                                       const QString &declaration) {
  // Lives in this frame, which lasts for the whole parse; Charger receives the address of its
  // exception, to be filled during the reading.
  TLectureFlux lecture{&flux, {}};
  return Charger(
      [&](xmlParserCtxtPtr ctxt, int options) {
        // The null after LireFlux is the closing callback: the parser leaves the device open for
        // its owner.
        return xmlCtxtReadIO(ctxt, LireFlux, nullptr, &lecture, nullptr, nullptr, options);
      },
      declaration, !declaration.isNull(), &lecture.Erreur);
}

}  // namespace

namespace {
// libxml2's own growable buffer reallocates to the exact size at every append in this version,
// and QByteArray's appends proved costly too: output goes to a std::string, which grows
// geometrically.
struct TTableauSortie {
  std::string Octets;
  std::exception_ptr Erreur;  // memory that ran out, raised again once libxml2 has returned
};
// Answers the count it took, as libxml2 expects of an output callback, or -1 to signal a failed
// write.
int EcrireDansTableau(void *contexte, const char *octets, int taille) noexcept {
  auto *sortie = static_cast<TTableauSortie *>(contexte);
  return ResultatSansException(
      -1,
      [&] {
        sortie->Octets.append(octets, static_cast<size_t>(taille));
        return taille;
      },
      [&] { sortie->Erreur = std::current_exception(); });
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TDomNode

xmlNode *TDomNode::Verifie(const char *operation) const {
  // The methods that need a node pass here or through Element, so an empty handle raises an error
  // naming the operation instead of dereferencing null.
  if (!noeud_) throw EDOMError(Format(Dom_RS_NoeudNul_S, operation));
  return noeud_;
}

xmlNode *TDomNode::Element(const char *operation) const {
  xmlNode *n = Verifie(operation);
  if (n->type != XML_ELEMENT_NODE) throw EDOMError(Format(Dom_RS_PasUnElement_S, operation));
  return n;
}

// An empty handle answers `Aucun` rather than raising, so the type can be asked before anything
// else.
TTypeNoeudDom TDomNode::NodeType() const {
  if (!noeud_) return TTypeNoeudDom::Aucun;
  switch (noeud_->type) {
    case XML_ELEMENT_NODE:
      return TTypeNoeudDom::Element;
    case XML_ATTRIBUTE_NODE:
      return TTypeNoeudDom::Attribut;
    case XML_TEXT_NODE:
      return TTypeNoeudDom::Texte;
    case XML_CDATA_SECTION_NODE:
      return TTypeNoeudDom::CData;
    case XML_ENTITY_REF_NODE:
      return TTypeNoeudDom::ReferenceEntite;
    case XML_ENTITY_NODE:
      return TTypeNoeudDom::Entite;
    case XML_PI_NODE:
      return TTypeNoeudDom::InstructionTraitement;
    case XML_COMMENT_NODE:
      return TTypeNoeudDom::Commentaire;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
      return TTypeNoeudDom::Document;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE:
      return TTypeNoeudDom::TypeDocument;
    case XML_DOCUMENT_FRAG_NODE:
      return TTypeNoeudDom::Fragment;
    case XML_NOTATION_NODE:
      return TTypeNoeudDom::Notation;
    default:
      return TTypeNoeudDom::Aucun;
  }
}

QString TDomNode::NodeName() const {
  const xmlNode *n = Verifie("NodeName");
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      return NomQualifie(n);
    case XML_TEXT_NODE:
      return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
      return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
      return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
      return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE:
      return QStringLiteral("#document-fragment");
    // Leaves instructions, which answer their target ("xml" for the declaration's node), and
    // document types.
    default:
      return Q(n->name);
  }
}

// Null for nodes that are neither elements nor attributes. An element made by CreateElement("p:x")
// answers "p:x", since its prefix was stored as part of the name.
QString TDomNode::LocalName() const {
  const xmlNode *n = Verifie("LocalName");
  return (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) ? Q(n->name) : QString();
}

QString TDomNode::Prefix() const {
  const xmlNode *n = Verifie("Prefix");
  if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns)
    return Q(n->ns->prefix);
  return {};
}

QString TDomNode::NamespaceURI() const {
  const xmlNode *n = Verifie("NamespaceURI");
  if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns)
    return Q(n->ns->href);
  return {};
}

QString TDomNode::NodeValue() const {
  xmlNode *n = Verifie("NodeValue");
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return Q(n->content);
    case XML_ATTRIBUTE_NODE: {
      // An attribute's value may be spread over several children; the library joins them in a copy
      // that PtrTexte frees.
      const libxml::PtrTexte v(xmlNodeGetContent(n));
      return Q(v.get());
    }
    default:
      return {};
  }
}

namespace {
// Replaces the children of an attribute by one text, taken literally (no entity parsing).
void ValeurAttributLitterale(xmlAttrPtr a, const QByteArray &valeur) {
  if (a->children) xmlFreeNodeList(a->children);
  // Cleared before the allocation, so that a failure leaves an attribute without a value and not
  // one pointing to freed nodes.
  a->children = a->last = nullptr;
  xmlNodePtr t = xmlNewDocText(a->doc, X(valeur));
  if (!t) throw EOutOfMemory(QStringLiteral("xmlNewDocText"));
  // Linked by hand as the sole child, first and last at once; the back pointers `parent` and `doc`
  // complete what the library's own functions would set.
  a->children = a->last = t;
  t->parent = reinterpret_cast<xmlNodePtr>(a);
  t->doc = a->doc;
}
}  // namespace

void TDomNode::SetNodeValue(const QString &valeur) {
  xmlNode *n = Verifie("SetNodeValue");
  const QByteArray v = valeur.toUtf8();
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      // For these types the library stores the content as given. For an attribute it would read
      // entity references in it, so that "a&b" could change, hence the separate path below.
      xmlNodeSetContent(n, X(v));
      break;
    case XML_ATTRIBUTE_NODE:
      ValeurAttributLitterale(reinterpret_cast<xmlAttrPtr>(n), v);
      break;
    default:
      break;  // elements and documents have no value: ignored, as the DOM does
  }
}

QString TDomNode::Text() const {
  xmlNode *n = Verifie("Text");
  // An element holding one text is read in place, without the copy the library would gather:
  // readers of many small fields (a log's rows) ask it of each one.
  if (n->type == XML_ELEMENT_NODE && n->children && n->children == n->last &&
      (n->children->type == XML_TEXT_NODE || n->children->type == XML_CDATA_SECTION_NODE) &&
      n->children->content)
    return Q(n->children->content);
  // The general case joins the texts of the descendants: <a>x<b>y</b></a> gives "xy".
  const libxml::PtrTexte v(xmlNodeGetContent(n));
  return Q(v.get());
}

void TDomNode::SetText(const QString &texte) {
  xmlNode *n = Verifie("SetText");
  // For attributes, texts, comments and the like the text is the value; on a document the call has
  // no effect, as SetNodeValue ignores it.
  if (n->type != XML_ELEMENT_NODE && n->type != XML_DOCUMENT_FRAG_NODE) {
    SetNodeValue(texte);
    return;
  }
  // The former children are unlinked and parked, not freed, because handles may still designate
  // them.
  while (n->children) {
    xmlNodePtr c = n->children;
    xmlUnlinkNode(c);
    doc_->Detache(c);
  }
  // An empty text leaves the element with no child at all. Otherwise the text is stored literally
  // and escaped when the tree is written.
  if (!texte.isEmpty()) {
    xmlNodePtr t = xmlNewDocText(n->doc, X(texte.toUtf8()));
    if (!t) throw EOutOfMemory(QStringLiteral("xmlNewDocText"));
    xmlAddChild(n, t);
  }
}

// libxml2 stores the owning element as an attribute's parent; in the DOM an attribute has no
// parent, so the answer is an empty handle.
TDomNode TDomNode::ParentNode() const {
  const xmlNode *n = Verifie("ParentNode");
  return n->type == XML_ATTRIBUTE_NODE ? TDomNode() : TDomNode(doc_, n->parent);
}

// The text nodes that hold an attribute's value are not shown as children; NodeValue gives the
// value itself.
TDomNode TDomNode::FirstChild() const {
  const xmlNode *n = Verifie("FirstChild");
  return n->type == XML_ATTRIBUTE_NODE ? TDomNode() : TDomNode(doc_, n->children);
}

// Compares the UTF-8 bytes in place, without building a string. For "p:item" on an element with
// prefix "p", the prefix and the colon at index 1 are checked, then "item" is compared. With no
// namespace prefix the whole name is compared, so an element whose stored name contains the colon
// matches too.
bool TDomNode::EstElementNomme(std::string_view ANomQualifie) const {
  if (!noeud_ || noeud_->type != XML_ELEMENT_NODE) return false;
  std::string_view reste = ANomQualifie;
  if (noeud_->ns && noeud_->ns->prefix) {
    const std::string_view prefixe(reinterpret_cast<const char *>(noeud_->ns->prefix));
    // The length test comes first: it guarantees that there is a character at the place of the
    // colon.
    if (reste.size() <= prefixe.size() || reste.substr(0, prefixe.size()) != prefixe ||
        reste[prefixe.size()] != ':')
      return false;
    reste.remove_prefix(prefixe.size() + 1);
  }
  return reste == std::string_view(reinterpret_cast<const char *>(noeud_->name));
}

TDomNode TDomNode::LastChild() const {
  const xmlNode *n = Verifie("LastChild");
  return n->type == XML_ATTRIBUTE_NODE ? TDomNode() : TDomNode(doc_, n->last);
}

// libxml2 chains the attributes of an element through the same links as siblings; without the
// test, an attribute would answer the next attribute.
TDomNode TDomNode::NextSibling() const {
  const xmlNode *n = Verifie("NextSibling");
  return n->type == XML_ATTRIBUTE_NODE ? TDomNode() : TDomNode(doc_, n->next);
}

TDomNode TDomNode::PreviousSibling() const {
  const xmlNode *n = Verifie("PreviousSibling");
  return n->type == XML_ATTRIBUTE_NODE ? TDomNode() : TDomNode(doc_, n->prev);
}

bool TDomNode::HasChildNodes() const {
  const xmlNode *n = Verifie("HasChildNodes");
  return n->type != XML_ATTRIBUTE_NODE && n->children != nullptr;
}

// The list is a snapshot: removing or moving children while going through it does not disturb the
// loop.
std::vector<TDomNode> TDomNode::ChildNodes() const {
  const xmlNode *n = Verifie("ChildNodes");
  std::vector<TDomNode> r;
  if (n->type == XML_ATTRIBUTE_NODE) return r;
  for (xmlNodePtr c = n->children; c; c = c->next) r.push_back(TDomNode(doc_, c));
  return r;
}

TDomDocument TDomNode::OwnerDocument() const {
  return noeud_ ? TDomDocument(doc_) : TDomDocument();
}

namespace {

// Looks an attribute up by its name as written, prefix included, not by namespace URI.
xmlAttrPtr ChercherAttribut(const xmlNode *n, const QByteArray &nom) {
  const int deuxPoints = nom.indexOf(':');
  for (xmlAttrPtr a = n->properties; a; a = a->next) {
    if (deuxPoints < 0) {
      // A name without a colon skips prefixed attributes: "x" does not find "p:x".
      if (!(a->ns && a->ns->prefix) && xmlStrEqual(a->name, X(nom))) return a;
    } else if (a->ns && a->ns->prefix) {
      const QByteArray p = nom.left(deuxPoints);
      if (xmlStrEqual(a->ns->prefix, X(p)) && xmlStrEqual(a->name, X(nom.mid(deuxPoints + 1))))
        return a;
    } else if (xmlStrEqual(a->name, X(nom))) {
      return a;
    }
  }
  return nullptr;
}

// "xmlns" -> "" (the default namespace), "xmlns:p" -> "p", anything else: null.
std::optional<QByteArray> PrefixeDeclaration(const QByteArray &nom) {
  if (nom == "xmlns") return QByteArray("");
  if (nom.startsWith("xmlns:")) return nom.mid(6);
  return std::nullopt;
}

// Looks at the declarations carried by this element alone, not those in force from its ancestors.
// The empty prefix stands for the default namespace, which libxml2 marks with a null one.
xmlNsPtr ChercherDeclaration(const xmlNode *n, const QByteArray &prefixe) {
  for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
    if (prefixe.isEmpty() ? ns->prefix == nullptr
                          : (ns->prefix && xmlStrEqual(ns->prefix, X(prefixe))))
      return ns;
  }
  return nullptr;
}

}  // namespace

bool TDomNode::HasAttribute(const QString &nom) const {
  const xmlNode *n = Element("HasAttribute");
  const QByteArray b = nom.toUtf8();
  // libxml2 keeps xmlns declarations in a list apart from the attributes, so those names take
  // their own path here, in GetAttribute and in SetAttribute.
  if (auto p = PrefixeDeclaration(b)) return ChercherDeclaration(n, *p) != nullptr;
  return ChercherAttribut(n, b) != nullptr;
}

QString TDomNode::GetAttribute(const QString &nom) const {
  const xmlNode *n = Element("GetAttribute");
  const QByteArray b = nom.toUtf8();
  if (auto p = PrefixeDeclaration(b)) {
    const xmlNsPtr ns = ChercherDeclaration(n, *p);
    return ns ? Q(ns->href) : QString();
  }
  xmlAttrPtr a = ChercherAttribut(n, b);
  // Null when the attribute is absent; one that is present but empty gives an empty string.
  if (!a) return {};
  // The usual value, one text node, is read in place; others are gathered by the library in a
  // temporary copy.
  if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE)
    return Q(a->children->content);
  const libxml::PtrTexte v(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a)));
  return Q(v.get());
}

void TDomNode::SetAttribute(const QString &nom, const QString &valeur) {
  xmlNode *n = Element("SetAttribute");
  const QByteArray b = nom.toUtf8();
  const QByteArray v = valeur.toUtf8();
  if (auto p = PrefixeDeclaration(b)) {
    if (xmlNsPtr ns = ChercherDeclaration(n, *p)) {
      // The declaration is changed in place, so the names already bound to it, on this element and
      // below, move to the new URI with it. The old text belongs to libxml2 and goes back through
      // its release function; the new one is a copy made by the library.
      xmlFree(const_cast<xmlChar *>(ns->href));
      ns->href = xmlStrdup(X(v));
    } else if (!xmlNewNs(n, X(v), p->isEmpty() ? nullptr : X(*p))) {
      throw EDOMError(Format(Dom_RS_NomInvalide_S, nom));
    }
    return;
  }
  // An existing attribute keeps its node and receives a new value, so handles on the attribute
  // itself stay good.
  if (xmlAttrPtr a = ChercherAttribut(n, b)) {
    ValeurAttributLitterale(a, v);
    return;
  }
  // Checked only before a creation: a name found above is already in the tree.
  if (!EstNomValide(b)) throw EDOMError(Format(Dom_RS_NomInvalide_S, nom));
  const int deuxPoints = b.indexOf(':');
  xmlAttrPtr a;
  if (deuxPoints > 0) {
    const QByteArray prefixe = b.left(deuxPoints);
    // The prefix must be declared on this element or an ancestor, so xmlns:p has to be set before
    // p:x. The prefix "xml" is known to libxml2 without a declaration.
    xmlNsPtr ns = xmlSearchNs(n->doc, n, X(prefixe));
    if (!ns) throw EDOMError(Format(Dom_RS_PrefixeInconnu_S, QString::fromUtf8(prefixe)));
    a = xmlNewNsProp(n, ns, X(b.mid(deuxPoints + 1)), nullptr);
  } else {
    a = xmlNewNsProp(n, nullptr, X(b), nullptr);
  }
  if (!a) throw EOutOfMemory(QStringLiteral("xmlNewNsProp"));
  // Created without a value and filled here, so that "&" in the text is taken literally.
  ValeurAttributLitterale(a, v);
}

void TDomNode::RemoveAttribute(const QString &nom) {
  xmlNode *n = Element("RemoveAttribute");
  const QByteArray b = nom.toUtf8();
  if (PrefixeDeclaration(b)) return;  // a namespace declaration stays while names use it
  // Unlinked, not freed: a handle from GetAttributeNode or Attributes may still designate it.
  if (xmlAttrPtr a = ChercherAttribut(n, b)) {
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
    doc_->Detache(reinterpret_cast<xmlNodePtr>(a));
  }
}

// An empty handle when there is no such attribute. Namespace declarations are not attribute nodes:
// "xmlns:p" gives an empty handle here although GetAttribute answers its URI.
TDomNode TDomNode::GetAttributeNode(const QString &nom) const {
  const xmlNode *n = Element("GetAttributeNode");
  return TDomNode(doc_, reinterpret_cast<xmlNodePtr>(ChercherAttribut(n, nom.toUtf8())));
}

// Nodes other than elements give an empty list, not an error. Namespace declarations are not in
// it.
std::vector<TDomNode> TDomNode::Attributes() const {
  const xmlNode *n = Verifie("Attributes");
  std::vector<TDomNode> r;
  if (n->type != XML_ELEMENT_NODE) return r;
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    r.push_back(TDomNode(doc_, reinterpret_cast<xmlNodePtr>(a)));
  return r;
}

QString TDomNode::GetAttributeNS(const QString &uri, const QString &nomLocal) const {
  xmlNode *n = Element("GetAttributeNS");
  const QByteArray u = uri.toUtf8();
  // A null URI asks for the attribute that is in no namespace; an empty text would be taken as a
  // URI.
  const libxml::PtrTexte v(xmlGetNsProp(n, X(nomLocal.toUtf8()), u.isEmpty() ? nullptr : X(u)));
  return Q(v.get());
}

void TDomNode::SetAttributeNS(const QString &uri, const QString &nomQualifie,
                              const QString &valeur) {
  xmlNode *n = Element("SetAttributeNS");
  const QByteArray q = nomQualifie.toUtf8();
  if (!EstNomValide(q)) throw EDOMError(Format(Dom_RS_NomInvalide_S, nomQualifie));
  const QByteArray u = uri.toUtf8();
  const int deuxPoints = q.indexOf(':');
  const QByteArray local = deuxPoints < 0 ? q : q.mid(deuxPoints + 1);
  xmlNsPtr ns = nullptr;
  if (!u.isEmpty()) {
    const QByteArray prefixe = deuxPoints < 0 ? QByteArray() : q.left(deuxPoints);
    ns = xmlSearchNsByHref(n->doc, n, X(u));
    // A declaration already in force for the URI is reused unless another prefix is asked for:
    // with the URI declared as "a", setting "b:x" declares "b" on this element, while a name
    // without a prefix takes the declaration found.
    if (!ns || (!prefixe.isEmpty() && !(ns->prefix && xmlStrEqual(ns->prefix, X(prefixe))))) {
      ns = xmlNewNs(n, X(u), prefixe.isEmpty() ? nullptr : X(prefixe));
      if (!ns) throw EDOMError(Format(Dom_RS_NomInvalide_S, nomQualifie));
    }
  }
  xmlAttrPtr a = xmlHasNsProp(n, X(local), u.isEmpty() ? nullptr : X(u));
  // xmlHasNsProp may answer a default declared in the document's DTD, which is not an attribute of
  // this element: a real one is then created. An attribute that exists keeps its prefix and
  // changes only its value.
  if (!a || a->type != XML_ATTRIBUTE_NODE) a = xmlNewNsProp(n, ns, X(local), nullptr);
  if (!a) throw EOutOfMemory(QStringLiteral("xmlNewNsProp"));
  ValeurAttributLitterale(a, valeur.toUtf8());
}

TDomNode TDomNode::AppendChild(const TDomNode &fils) {
  return InsertBefore(fils, TDomNode());
}

// The checks all come before the first change, so a refused insertion leaves both places as they
// were. A node that already has a place is moved, and without a reference it goes to the end.
TDomNode TDomNode::InsertBefore(const TDomNode &fils, const TDomNode &reference) {
  xmlNode *n = Verifie("AppendChild");
  xmlNode *f = fils.Verifie("AppendChild");
  if (fils.doc_ != doc_) throw EDOMError(LoadResString(Dom_RS_AutreDocument));
  if (reference && reference.noeud_->parent != n) throw EDOMError(LoadResString(Dom_RS_PasUnFils));
  const bool conteneur = n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE ||
                         n->type == XML_DOCUMENT_FRAG_NODE;
  if (!conteneur || f->type == XML_ATTRIBUTE_NODE || f->type == XML_DOCUMENT_NODE)
    throw EDOMError(LoadResString(Dom_RS_InsertionImpossible));
  // Climbs from the target to the root: a node put inside itself or one of its descendants would
  // make a cycle.
  for (const xmlNode *a = n; a; a = a->parent)
    if (a == f) throw EDOMError(LoadResString(Dom_RS_InsertionImpossible));
  // A node placed before itself stays where it is; past this point it would be unlinked and then
  // linked to itself.
  if (f == reference.noeud_) return fils;
  // Must come before the reference's `prev` is read: in A, f, B with f inserted before B, that
  // link goes from f to A only once f is out.
  xmlUnlinkNode(f);
  // Text is never merged with a neighbour here: the caller's handle must stay the node it has.
  if (reference) {
    f->parent = n;
    f->next = reference.noeud_;
    f->prev = reference.noeud_->prev;
    // Without a previous sibling the node becomes the first child, and the parent's pointer must
    // follow.
    if (f->prev)
      f->prev->next = f;
    else
      n->children = f;
    reference.noeud_->prev = f;
  } else {
    f->parent = n;
    f->prev = n->last;
    f->next = nullptr;
    if (n->last)
      n->last->next = f;
    else
      n->children = f;
    n->last = f;
  }
  return fils;
}

// The removed node is parked, so the handle returned can be read or inserted again elsewhere in
// the same document. If it stays outside, the document data frees it at the end.
TDomNode TDomNode::RemoveChild(const TDomNode &fils) {
  xmlNode *n = Verifie("RemoveChild");
  xmlNode *f = fils.Verifie("RemoveChild");
  if (f->parent != n || f->type == XML_ATTRIBUTE_NODE)
    throw EDOMError(LoadResString(Dom_RS_PasUnFils));
  xmlUnlinkNode(f);
  doc_->Detache(f);
  return fils;
}

std::vector<TDomNode> TDomNode::SelectNodes(const QString &xpath) const {
  xmlNode *n = Verifie("SelectNodes");
  xmlXPathContextPtr ctx = doc_->Contexte();
  // Relative paths start at this node; the context is shared by the document, so it is set for
  // each evaluation and cleared after it.
  ctx->node = n;
  // The context keeps the last error: without the reset, a failure could be explained by the
  // message of an earlier expression.
  xmlResetError(&ctx->lastError);
  const libxml::PtrObjetXPath res(xmlXPathEvalExpression(X(xpath.toUtf8()), ctx));
  ctx->node = nullptr;
  if (!res) {
    const QString raison =
        ctx->lastError.message ? Q(BAD_CAST ctx->lastError.message).trimmed() : QString();
    throw EDOMError(Format(Dom_RS_XPathInvalide_SS, xpath, raison));
  }
  std::vector<TDomNode> r;
  if (res->type == XPATH_NODESET) {
    // libxml2 gives an empty selection as no set at all for some steps (text(), node(), an
    // attribute): it is still a selection, of nothing.
    const int nombre = res->nodesetval ? res->nodesetval->nodeNr : 0;
    r.reserve(static_cast<size_t>(nombre));
    for (int i = 0; i < nombre; ++i) {
      xmlNodePtr t = res->nodesetval->nodeTab[i];
      if (t->type == XML_NAMESPACE_DECL) continue;  // not a node of the tree
      r.push_back(TDomNode(doc_, t));
    }
  } else {
    // An expression that gives a number, a string or a boolean, such as count(x), is valid XPath
    // but selects no nodes, and is refused.
    throw EDOMError(Format(Dom_RS_XPathInvalide_SS, xpath, QStringLiteral("node-set")));
  }
  return r;
}

// No match gives an empty handle, while an incorrect expression raises as in SelectNodes.
TDomNode TDomNode::SelectNode(const QString &xpath) const {
  std::vector<TDomNode> r = SelectNodes(xpath);
  return r.empty() ? TDomNode() : r.front();
}

QString TDomNode::Xml() const {
  xmlNode *n = Verifie("Xml");
  // A whole document goes through EcrireXml, which ends each top-level node with a line break; a
  // single node is written without one.
  if (n->type == XML_DOCUMENT_NODE) return TDomDocument(doc_).Xml();
  TTableauSortie r;
  libxml::PtrSauvegarde save(
      xmlSaveToIO(EcrireDansTableau, nullptr, &r, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML));
  if (!save) throw EOutOfMemory(QStringLiteral("xmlSaveToIO"));
  xmlSaveTree(save.get(), n);
  // Closing the save context writes out what it still holds, so both the bytes and the stored
  // exception are read after it.
  save.reset();
  if (r.Erreur) std::rethrow_exception(r.Erreur);
  return QString::fromUtf8(r.Octets.data(), static_cast<qsizetype>(r.Octets.size()));
}

// ---------------------------------------------------------------------------------------------
// TDomDocument

TDomDocument TDomDocument::Creer() {
  // This path makes a tree without parsing, so it sees to the set-up itself. The new document has
  // no declaration node: its text has none until the caller adds an "xml" instruction.
  InitialiserLibxml();
  auto d = std::make_shared<TDonneesDocumentDom>();
  d->Doc = xmlNewDoc(BAD_CAST "1.0");
  if (!d->Doc) throw EOutOfMemory(QStringLiteral("xmlNewDoc"));
  return TDomDocument(d);
}

TDomDocument TDomDocument::ChargerXml(const QString &texte) {
  // The text is already decoded: its declared encoding says nothing any more.
  return TDomDocument(
      ChargerMemoire(texte.toUtf8(), "UTF-8", DonneesDeclaration(texte.left(1024))));
}

TDomDocument TDomDocument::ChargerOctets(const QByteArray &octets) {
  return TDomDocument(ChargerDepuisOctets(octets));
}

TDomDocument TDomDocument::ChargerOctetsAvecBlancs(const QByteArray &octets) {
  return TDomDocument(ChargerDepuisOctets(octets, true));
}

TDomDocument TDomDocument::ChargerFichier(const QString &chemin) {
  QFile f(chemin);
  // The parser already reads in blocks, so the device's own buffer would only copy them once more.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw EDOMError(Format(Dom_RS_FichierIllisible_SS, chemin, f.errorString()));
  const QString declaration = DonneesDeclaration(DebutDecode(f.read(1024)));
  // The first 1024 bytes were consumed to find the declaration; the parser must start again at the
  // first byte.
  if (!f.seek(0)) throw EDOMError(Format(Dom_RS_FichierIllisible_SS, chemin, f.errorString()));
  auto d = ChargerDepuisFlux(f, declaration);
  if (f.error() != QFileDevice::NoError)
    throw EDOMError(Format(Dom_RS_FichierIllisible_SS, chemin, f.errorString()));
  return TDomDocument(d);
}

// `peek` leaves the bytes in the device, so the parser still sees them and a device that cannot
// seek, such as a socket, works too.
TDomDocument TDomDocument::ChargerFlux(QIODevice &flux) {
  return TDomDocument(ChargerDepuisFlux(flux, DonneesDeclaration(DebutDecode(flux.peek(1024)))));
}

// The creating methods hand their new node over here. It is parked at once, having no parent yet:
// if it is not inserted, it is freed with the document.
TDomNode TDomDocument::Nouveau(xmlNode *noeud) {
  if (!noeud) throw EOutOfMemory(QStringLiteral("libxml2"));
  doc_->Detache(noeud);
  return TDomNode(doc_, noeud);
}

TDomNode TDomDocument::AsNode() const {
  // The cast holds because xmlDoc begins with the same fields as xmlNode (type, children, parent,
  // siblings); code must read its type before going beyond them.
  return doc_ ? TDomNode(doc_, reinterpret_cast<xmlNodePtr>(doc_->Doc)) : TDomNode();
}

TDomNode TDomDocument::DocumentElement() const {
  if (!doc_) return {};
  return TDomNode(doc_, xmlDocGetRootElement(doc_->Doc));
}

TDomNode TDomDocument::CreateElement(const QString &nom) {
  VerifierNom(nom);
  const QByteArray b = nom.toUtf8();
  // A prefixed name without a namespace keeps its prefix as written.
  return Nouveau(xmlNewDocNode(doc_->Doc, nullptr, X(b), nullptr));
}

TDomNode TDomDocument::CreateElementNS(const QString &uri, const QString &nomQualifie) {
  VerifierNom(nomQualifie);
  const QByteArray q = nomQualifie.toUtf8();
  const QByteArray u = uri.toUtf8();
  const int deuxPoints = q.indexOf(':');
  const QByteArray local = deuxPoints < 0 ? q : q.mid(deuxPoints + 1);
  xmlNodePtr n = xmlNewDocNode(doc_->Doc, nullptr, X(local), nullptr);
  // Parked before the namespace is made, so that the throw below does not lose the node.
  TDomNode r = Nouveau(n);
  if (!u.isEmpty() || deuxPoints >= 0) {
    // The declaration goes on the element itself, even where a future ancestor declares the same
    // URI. "b:x" gives the local name "x" and a declaration for "b"; a name without a prefix
    // declares a default namespace.
    xmlNsPtr ns = xmlNewNs(n, X(u), deuxPoints < 0 ? nullptr : X(q.left(deuxPoints)));
    if (!ns) throw EDOMError(Format(Dom_RS_NomInvalide_S, nomQualifie));
    xmlSetNs(n, ns);
  }
  return r;
}

TDomNode TDomDocument::CreateTextNode(const QString &texte) {
  return Nouveau(xmlNewDocText(doc_->Doc, X(texte.toUtf8())));
}

TDomNode TDomDocument::CreateComment(const QString &texte) {
  return Nouveau(xmlNewDocComment(doc_->Doc, X(texte.toUtf8())));
}

TDomNode TDomDocument::CreateCDataSection(const QString &texte) {
  const QByteArray b = texte.toUtf8();
  // The length is counted in UTF-8 bytes, not in characters of the QString.
  return Nouveau(xmlNewCDataBlock(doc_->Doc, X(b), static_cast<int>(b.size())));
}

TDomNode TDomDocument::CreateProcessingInstruction(const QString &cible, const QString &donnees) {
  VerifierNom(cible);
  return Nouveau(xmlNewDocPI(doc_->Doc, X(cible.toUtf8()), X(donnees.toUtf8())));
}

TDomNode TDomDocument::CreateAttribute(const QString &nom) {
  VerifierNom(nom);
  // Made without a value, which SetNodeValue can give it. It belongs to no element, and
  // InsertBefore refuses attributes.
  xmlAttrPtr a = xmlNewDocProp(doc_->Doc, X(nom.toUtf8()), nullptr);
  return Nouveau(reinterpret_cast<xmlNodePtr>(a));
}

QByteArray TDomDocument::XmlUtf8() const {
  const std::string r = XmlUtf8Std();
  return QByteArray(r.data(), static_cast<qsizetype>(r.size()));
}

std::string TDomDocument::XmlUtf8Std() const {
  std::string r;
  EcrireXml([&r](const char *octets, size_t taille) { r.append(octets, taille); });
  return r;
}

namespace {
// The output given is the guarded one of EcrireXml: nothing it throws reaches libxml2.
int EcrireVersFonction(void *contexte, const char *octets, int taille) noexcept {
  (*static_cast<const std::function<void(const char *, size_t)> *>(contexte))(
      octets, static_cast<size_t>(taille));
  // Reports the whole piece as written even after a failure: EcrireXml keeps the error and raises
  // it itself.
  return taille;
}
}  // namespace

void TDomDocument::EcrireXml(const std::function<void(const char *, size_t)> &sortie) const {
  // An empty handle writes nothing, so the text functions built on this answer an empty text.
  if (!doc_) return;
  // An exception of the output (a full disk) must not cross libxml2's C frames.
  std::exception_ptr erreur;
  const std::function<void(const char *, size_t)> protegee = [&](const char *octets,
                                                                 size_t taille) {
    // libxml2 may go on sending pieces of the current node after a failure; they are dropped, and
    // the first error is the one kept.
    if (erreur) return;
    AppelSansException([&] { sortie(octets, taille); }, [&] { erreur = std::current_exception(); });
  };
  libxml::PtrSauvegarde save(
      xmlSaveToIO(EcrireVersFonction, nullptr,
                  const_cast<std::function<void(const char *, size_t)> *>(&protegee), "UTF-8",
                  XML_SAVE_NO_DECL | XML_SAVE_AS_XML));
  if (!save) throw EOutOfMemory(QStringLiteral("xmlSaveToIO"));
  // Writes the top-level nodes in turn, each ended by CR LF: a document with a declaration and an
  // empty root gives <?xml version="1.0"?>, a line break, <a/>, a line break. The declaration is
  // one of these nodes, hence the option that keeps libxml2 from adding its own.
  for (xmlNodePtr c = doc_->Doc->children; c && !erreur; c = c->next) {
    xmlSaveTree(save.get(), c);
    // The line break goes straight to the output, past libxml2's buffer; without the flush it
    // would come out ahead of the node.
    xmlSaveFlush(save.get());
    protegee("\r\n", 2);
  }
  // Closed before the error is looked at, since closing may still send bytes to `protegee`, which
  // must be alive.
  save.reset();
  if (erreur) std::rethrow_exception(erreur);
}

QString TDomDocument::Xml() const {
  return QString::fromUtf8(XmlUtf8());
}

// Takes pairs in the form xmlns:a='u1' xmlns:b="u2". The list is built aside and stored at the
// end, so an incorrect text raises and leaves the former namespaces in force; an empty text clears
// them.
void TDomDocument::SetSelectionNamespaces(const QString &valeur) {
  if (!doc_) throw EDOMError(Format(Dom_RS_NoeudNul_S, "SetSelectionNamespaces"));
  std::vector<std::pair<QByteArray, QByteArray>> liste;
  const QString s = valeur;
  qsizetype i = 0;
  auto erreur = [&] { return EDOMError(Format(Dom_RS_EspacesNomsInvalides_S, valeur)); };
  while (true) {
    while (i < s.size() && s[i].isSpace()) ++i;
    if (i >= s.size()) break;
    if (!QStringView(s).mid(i).startsWith(u"xmlns:")) throw erreur();
    i += 6;
    const qsizetype egal = s.indexOf(u'=', i);
    if (egal < 0) throw erreur();
    // For xmlns:a='u1' the prefix starts at 6 and "=" is at 7, giving "a"; the quotes at 8 and 11
    // enclose "u1", and the next pair is sought from 12.
    const QString prefixe = s.mid(i, egal - i).trimmed();
    i = egal + 1;
    while (i < s.size() && s[i].isSpace()) ++i;
    if (i >= s.size() || (s[i] != u'\'' && s[i] != u'"')) throw erreur();
    const QChar guillemet = s[i];
    const qsizetype fin = s.indexOf(guillemet, i + 1);
    if (fin < 0) throw erreur();
    const QString uri = s.mid(i + 1, fin - i - 1);
    i = fin + 1;
    // XPath prefixes are single names: an empty one or one with a colon is refused. The default
    // form xmlns='...' was already refused above.
    if (!EstNomValide(prefixe.toUtf8()) || prefixe.contains(u':')) throw erreur();
    liste.emplace_back(prefixe.toUtf8(), uri.toUtf8());
  }
  doc_->EspacesSelection = std::move(liste);
  doc_->TexteEspacesSelection = valeur;
  // The context in use has the former prefixes registered; dropping it makes Contexte build a new
  // one with the new list at the next selection.
  if (doc_->ContexteXPath) {
    xmlXPathFreeContext(doc_->ContexteXPath);
    doc_->ContexteXPath = nullptr;
  }
}

QString TDomDocument::SelectionNamespaces() const {
  return doc_ ? doc_->TexteEspacesSelection : QString();
}

// The pointer is lent: the tree stays owned by the shared data and ends with it.
_xmlDoc *TDomDocument::Handle() const {
  return doc_ ? doc_->Doc : nullptr;
}
