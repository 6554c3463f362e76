/*
 * Turns the formatter's calls into XML text and, for reading, loads the whole document once and
 * moves a cursor along a flat list of its nodes. FJetonPrecedent keeps the two directions in step:
 * it decides when a separator is written and when one is skipped. The names of open elements are
 * stacked so that closing tags match. The free functions at the end run a formatter on its own
 * buffer to obtain a string for traces.
 */
#include "serialisation/formateurs/FormateurXml.h"

#include <QBuffer>
#include <QIODevice>

#include "core/texte/Encodage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "serialisation/formateurs/FormateurTexte.h"

RESOURCESTRING(FormateurXml_RS_BalisesDiscordantes,
               u"Des balises XML ouvrantes et fermantes ne concordent pas.");
RESOURCESTRING(FormateurXml_RS_XmlMalForme, u"XML mal formé");
RESOURCESTRING(FormateurXml_RS_TypeNoeudInattendu, u"Type de noeud inattendu");

namespace {
const QString EnteteXml = QStringLiteral("\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString Separateur = QStringLiteral("<!---->");

// Quotes are left as they are, so the result suits element text but not an attribute value.
QString Echapper(const QString &texte) {
  QString r;
  r.reserve(texte.size());
  for (QChar c : texte) {
    switch (c.unicode()) {
      case u'&':
        r += QLatin1String("&amp;");
        break;
      case u'<':
        r += QLatin1String("&lt;");
        break;
      case u'>':
        r += QLatin1String("&gt;");
        break;
      case u'\r':
        r += QLatin1String("&#13;");
        break;
      default:
        r += c;
    }
  }
  return r;
}
}  // namespace

TFormateurXml::TFormateurXml(QIODevice *AFlux, bool ALibererFlux)
    : TCustomFormateurTexte(TEncoding::UTF8(), EnteteXml, ALibererFlux, AFlux) {}

void TFormateurXml::WriteString(const QString &AValeur) {
  EcrireJeton(AValeur);
}

void TFormateurXml::EcrireJeton(const QString &ATexte) {
  // Every token is escaped: a character or a string may hold what XML reserves.
  QString texte = Echapper(ATexte);
  // Added after the escaping, which would otherwise spoil the separator itself. The tokens "a", ""
  // and "b" come out as a, two separators, then b.
  if (FJetonPrecedent) texte.prepend(Separateur);
  FJetonPrecedent = true;
  TCustomFormateurTexte::EcrireJeton(texte);
}

void TFormateurXml::BeginWriteElement(const QString &ANom) {
  QString balise = QLatin1Char('<') + ANom;
  if (!FPremierElementEcrit) balise += QLatin1String(" xml:space=\"preserve\"");
  FPremierElementEcrit = true;
  // Tags go straight to the base method: this class's EcrireJeton would escape the brackets and
  // could put a separator in front.
  TCustomFormateurTexte::EcrireJeton(balise + QLatin1Char('>'));
  FElementsOuverts.append(ANom);
  FJetonPrecedent = false;
}

void TFormateurXml::EndWriteElement() {
  // takeLast needs a non-empty list, so one close too many is reported as mismatched tags.
  if (FElementsOuverts.isEmpty())
    throw Exception(LoadResString(FormateurXml_RS_BalisesDiscordantes));
  TCustomFormateurTexte::EcrireJeton(QLatin1String("</") + FElementsOuverts.takeLast() +
                                     QLatin1Char('>'));
  // The parent's next token follows a tag, which already divides it from earlier text, so it takes
  // no separator.
  FJetonPrecedent = false;
}

void TFormateurXml::Charger() {
  // The first read consumes the stream, so later calls must reuse the document.
  if (FDocument) return;
  const QByteArray octets = GetFlux()->readAll();
  try {
    FDocument = TDomDocument::ChargerOctets(octets);
  } catch (const EDOMError &) {
    throw EReadError(LoadResString(FormateurXml_RS_XmlMalForme));
  }
  // The nodes come in document order, an element before its content. Attributes are not selected,
  // so the cursor does not meet xml:space.
  FNoeuds = FDocument.SelectNodes(QStringLiteral("//*|//text()|//comment()"));
  FCurseur = 0;
}

bool TFormateurXml::SurCommentaire() const {
  return FCurseur < FNoeuds.size() && FNoeuds[FCurseur].NodeType() == TTypeNoeudDom::Commentaire;
}

void TFormateurXml::BeginReadElement(const QString &ANom) {
  // Comments are passed over whatever their parent, so separators of tokens left unread do not
  // hide the next element. Unread text does hide it, and raises the error.
  Charger();
  while (SurCommentaire()) ++FCurseur;
  if (FCurseur >= FNoeuds.size() || FNoeuds[FCurseur].NodeType() != TTypeNoeudDom::Element ||
      FNoeuds[FCurseur].NodeName() != ANom || !DansElementLu(FNoeuds[FCurseur]))
    throw EReadError(LoadResString(FormateurXml_RS_TypeNoeudInattendu));
  FElementsLus.push_back(FNoeuds[FCurseur++]);
  FJetonPrecedent = false;
}

void TFormateurXml::EndReadElement() {
  // The cursor stays where it is: what was left unread in the element is still ahead of the
  // parent's next read.
  if (!FElementsLus.empty()) FElementsLus.pop_back();
  FJetonPrecedent = false;
}

bool TFormateurXml::DansElementLu(const TDomNode &ANoeud) const {
  // Outside any element there is no parent to compare with, which is what lets the root element be
  // read.
  return FElementsLus.empty() || ANoeud.ParentNode() == FElementsLus.back();
}

void TFormateurXml::LireJeton(QString &ATexte) {
  Charger();
  ATexte.clear();
  // For the tokens "" and "x" the element holds a separator then x. The first read has no token
  // before it, leaves the separator and returns empty; the second skips the separator and returns
  // x.
  if (FJetonPrecedent && SurCommentaire() && DansElementLu(FNoeuds[FCurseur])) ++FCurseur;
  FJetonPrecedent = true;
  if (FCurseur < FNoeuds.size() && FNoeuds[FCurseur].NodeType() == TTypeNoeudDom::Texte &&
      DansElementLu(FNoeuds[FCurseur]))
    ATexte = FNoeuds[FCurseur++].NodeValue();
}

namespace {
// Takes over formateur and frees it after use. It must write to a QBuffer, as the callers'
// formatters do, being created without a stream.
template <class F>
QString Decrire(TCustomFormateurTexte *formateur, F &&ecrire) {
  QString texte;
  try {
    ecrire(formateur);
    auto *tampon = qobject_cast<QBuffer *>(formateur->GetFlux());
    texte = QString::fromUtf8(tampon->data());
    if (texte.startsWith(QChar(0xFEFF))) texte.remove(0, 1);
  } catch (const Exception &e) {
    // Whatever was written before the failure is dropped: the result is the text or the message,
    // not a mixture.
    texte = e.Message();
  }
  formateur->Free();
  return texte;
}
}  // namespace

QString TexteDeInterface(const ComPtr<IInterface> &AInterface) {
  return Decrire(Creer<TFormateurTexte>(), [&](TCustomFormateurTexte *f) {
    f->WriteInterface(AInterface, TFSPourTrace::Classe());
  });
}

QString TexteDeObjet(TObjetInterfacable *AObjet) {
  return Decrire(Creer<TFormateurTexte>(),
                 [&](TCustomFormateurTexte *f) { f->WriteObject(AObjet, TFSPourTrace::Classe()); });
}

QString XmlDeInterface(const ComPtr<IInterface> &AInterface) {
  return Decrire(Creer<TFormateurXml>(), [&](TCustomFormateurTexte *f) {
    f->WriteInterface(AInterface, TFSPourTrace::Classe());
  });
}

QString XmlDeObjet(TObjetInterfacable *AObjet) {
  return Decrire(Creer<TFormateurXml>(),
                 [&](TCustomFormateurTexte *f) { f->WriteObject(AObjet, TFSPourTrace::Classe()); });
}
