/*
 * Turns a property tree into DOM elements and rebuilds it from them. EcrireNiveau and LireNiveau
 * mirror each other, and both call themselves for a nested tree: the element name selects the
 * type, "nom" carries the entry name, numbers and Booleans go in "val", while strings, sets and
 * blobs use the element's text. The converters raise on malformed text instead of falling back to
 * a default. Writing appends to whatever the node already holds, whereas reading empties the tree
 * first, so a failure midway leaves the tree with just the entries read before it.
 */
#include "core/donnees/SauvegardeurXML.h"

#include <cmath>
#include <limits>

#include "core/donnees/FragmentSgml.h"
#include "core/donnees/XMLUtils.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

// Each message has a single %s, filled with the offending tag or with the text as the converter
// received it, before trimming.
RESOURCESTRING(SauvegardeurXML_RS_TagInconnu_S, u"Tag de type inconnu : %s");
RESOURCESTRING(SauvegardeurXML_RS_EntierIncorrect_S, u"'%s' n'est pas une valeur entière correcte");
RESOURCESTRING(SauvegardeurXML_RS_BooleenIncorrect_S, u"'%s' n'est pas une valeur booléenne");
RESOURCESTRING(SauvegardeurXML_RS_ReelIncorrect_S,
               u"'%s' n'est pas une valeur en virgule flottante correcte");
RESOURCESTRING(SauvegardeurXML_RS_HexaIncorrect_S,
               u"'%s' n'est pas une valeur hexadécimale correcte");

QString TexteDoubleCourt(double valeur) {
  if (std::isnan(valeur)) return QStringLiteral("NAN");
  if (std::isinf(valeur)) return valeur > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  QString s = QString::number(valeur, 'g', QLocale::FloatingPointShortest);
  const qsizetype e = s.indexOf(u'e');
  // toInt drops the plus sign and the leading zeros of the exponent: "1e+20" becomes "1E20" and
  // "1.5e-07" becomes "1.5E-7".
  if (e >= 0) s = s.left(e) + u'E' + QString::number(s.mid(e + 1).toInt());
  return s;
}

double LireTexteDouble(const QString &texte) {
  const QString t = texte.trimmed();
  if (t.compare(u"NAN", Qt::CaseInsensitive) == 0) return std::numeric_limits<double>::quiet_NaN();
  if (t.compare(u"INF", Qt::CaseInsensitive) == 0) return std::numeric_limits<double>::infinity();
  if (t.compare(u"-INF", Qt::CaseInsensitive) == 0) return -std::numeric_limits<double>::infinity();
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || t.isEmpty()) throw EConvertError(Format(SauvegardeurXML_RS_ReelIncorrect_S, texte));
  return v;
}

int64_t LireEntier(const QString &texte, int64_t min, int64_t max) {
  bool ok = false;
  const qlonglong v = texte.toLongLong(&ok, 10);
  // The space tests refuse " 12" or "12 " whatever the conversion tolerates. Text beyond 64 bits
  // already clears ok, and the bounds then narrow the range: with INT32_MAX as max, "2147483648"
  // converts but still raises.
  if (!ok || texte.isEmpty() || texte.front().isSpace() || texte.back().isSpace() || v < min ||
      v > max)
    throw EConvertError(Format(SauvegardeurXML_RS_EntierIncorrect_S, texte));
  return v;
}

// The class library's Boolean texts: "True"/"False" without regard to case, or a number (zero
// is false).
bool LireBooleen(const QString &texte) {
  const QString t = texte.trimmed();
  if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // Accepts the "-1" and "0" that EcrireNiveau writes. Any other non-zero number, such as "0.5",
  // is also true.
  if (ok && !t.isEmpty()) return v != 0;
  throw EConvertError(Format(SauvegardeurXML_RS_BooleenIncorrect_S, texte));
}

namespace {

using TP = TProprietes;

// These names are part of the stored format: LireNiveau tests for the same literals, so a name
// changed here alone would make new files unreadable. A value outside the enumeration gives an
// empty name.
const char16_t *NomElement(TP::TypeTypeProp t) {
  switch (t) {
    case TP::tvInteger:
      return u"Integer";
    case TP::tvCardinal:
      return u"Cardinal";
    case TP::tvInt64:
      return u"Int64";
    case TP::tvDouble:
      return u"Double";
    case TP::tvString:
      return u"String";
    case TP::tvBoolean:
      return u"Boolean";
    case TP::tvProprietes:
      return u"Proprietes";
    case TP::tvSet:
      return u"Set";
    case TP::tvBlob:
      return u"Blob";
    case TP::tvTDateTime:
      return u"TDateTime";
  }
  return u"";
}

// Tests for the four XML white space characters only; a no-break space counts as text. The empty
// string passes too, which is why the caller checks for it first.
bool EstBlanc(const QString &s) {
  for (QChar c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// Writes one level in the tree's sorted order. Each element is attached to its parent before its
// content is filled in, so an exception leaves the elements written so far in the document.
void EcrireNiveau(const TProprietes &props, TDomNode noeud) {
  TDomDocument doc = noeud.OwnerDocument();
  for (int i = 0; i < props.NbProprietes(); ++i) {
    QString nom;
    TP::TypeValeurProp v;
    props.GetPropNumero(i, nom, v);
    TDomNode e = noeud.AppendChild(doc.CreateElement(QString::fromUtf16(NomElement(v.TypeProp))));
    e.SetAttribute(QStringLiteral("nom"), nom);
    QString val;
    switch (v.TypeProp) {
      case TP::tvInteger:
        val = QString::number(v.VInteger);
        break;
      case TP::tvCardinal:
        val = QString::number(v.VCardinal);
        break;
      case TP::tvInt64:
        val = QString::number(v.VInt64);
        break;
      case TP::tvDouble:
      case TP::tvTDateTime:
        val = TexteDoubleCourt(v.VDouble);
        break;
      case TP::tvBoolean:
        // True is written as -1, which LireBooleen reads back as a non-zero number.
        val = v.VBoolean ? QStringLiteral("-1") : QStringLiteral("0");
        break;
      case TP::tvString: {
        const QString texte = QString::fromUtf8(v.VString);
        // A value made only of blanks would be dropped when the file is loaded again.
        if (!texte.isEmpty() && EstBlanc(texte))
          e.SetAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        TXMLUtils::AffecterTexte(e, texte);
        break;
      }
      // A set is always written as 32 bytes, hence 64 digits, however few bytes it was created
      // from.
      case TP::tvSet:
        TXMLUtils::AffecterTexte(
            e,
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(v.VSet.data()), 32).toHex().toUpper()));
        break;
      case TP::tvBlob:
        TXMLUtils::AffecterTexte(e, QString::fromLatin1(v.VBlob.toHex().toUpper()));
        break;
      // The child's entries go under the element just created, so the nesting of elements
      // reproduces the dotted path. The value must hold a tree, as the pointer is dereferenced
      // without a test.
      case TP::tvProprietes:
        EcrireNiveau(*v.VProprietes, e);
        break;
    }
    // Strings, sets, blobs and nested trees leave val empty and so get no "val" attribute. The
    // other kinds always produce some text, even for zero.
    if (!val.isEmpty()) e.SetAttribute(QStringLiteral("val"), val);
  }
}

// Requiring a digit first refuses signs and leading space, so "+5" raises. "4294967295" is the
// largest text accepted; "4294967296" raises.
uint32_t LireCardinal(const QString &texte) {
  bool ok = false;
  const qulonglong v = texte.toULongLong(&ok, 10);
  if (!ok || texte.isEmpty() || !texte.front().isDigit() || texte.back().isSpace() ||
      v > 0xFFFFFFFFull)
    throw EConvertError(Format(SauvegardeurXML_RS_EntierIncorrect_S, texte));
  return static_cast<uint32_t>(v);
}

// Length and digits are checked beforehand because fromHex skips characters it does not know,
// which would silently alter the bytes. "0FA0" gives the bytes 15 and 160, "0FA" raises, and empty
// text gives an empty array. Outer white space is dropped, but a line break between digits raises.
QByteArray LireHexa(const QString &texte) {
  const QString t = texte.trimmed();
  if (t.size() % 2 != 0) throw EConvertError(Format(SauvegardeurXML_RS_HexaIncorrect_S, texte));
  for (QChar c : t)
    if (!(c.unicode() < 128 && isxdigit(c.unicode())))
      throw EConvertError(Format(SauvegardeurXML_RS_HexaIncorrect_S, texte));
  return QByteArray::fromHex(t.toLatin1());
}

// Adds the node's entries to props without emptying it; Lire does that once, at the top level.
void LireNiveau(TProprietes &props, const TDomNode &noeud) {
  for (TDomNode e = noeud.FirstChild(); e; e = e.NextSibling()) {
    // Text and comments between the elements, such as indentation, are passed over; only an
    // element can raise as unknown.
    if (e.NodeType() != TTypeNoeudDom::Element) continue;
    const QString type = e.NodeName();
    const QString nom = e.GetAttribute(QStringLiteral("nom"));
    const QString val = e.GetAttribute(QStringLiteral("val"));
    TP::TypeValeurProp v;
    if (type == u"Integer") {
      v = TP::TypeValeurProp(static_cast<int32_t>(LireEntier(val, INT32_MIN, INT32_MAX)));
    } else if (type == u"Cardinal") {
      v = TP::TypeValeurProp(LireCardinal(val));
    } else if (type == u"Int64") {
      v = TP::TypeValeurProp(static_cast<int64_t>(LireEntier(val, INT64_MIN, INT64_MAX)));
    } else if (type == u"Double" || type == u"Extended") {
      // "Extended" is accepted for reading only: NomElement has no such name, so the entry becomes
      // "Double" when written again.
      v = TP::TypeValeurProp(LireTexteDouble(val));
    } else if (type == u"TDateTime") {
      v = TP::TypeValeurProp::DeDateTime(LireTexteDouble(val));
    } else if (type == u"Boolean") {
      v = TP::TypeValeurProp(LireBooleen(val));
    } else if (type == u"String") {
      v = TP::TypeValeurProp(
          NormaliserFinsDeLigne(TXMLUtils::ValeurTexte(e, QString(), QString())));
    } else if (type == u"Set") {
      const QByteArray o =
          LireHexa(NormaliserFinsDeLigne(TXMLUtils::ValeurTexte(e, QString(), QString())));
      // Bytes past the 32nd are ignored, and a shorter text passes its own byte count to DeSet.
      v = TP::TypeValeurProp::DeSet(o.constData(),
                                    static_cast<int>(std::min<qsizetype>(o.size(), 32)));
    } else if (type == u"Blob") {
      v = TP::TypeValeurProp::DeBlob(
          LireHexa(NormaliserFinsDeLigne(TXMLUtils::ValeurTexte(e, QString(), QString()))));
    } else if (type == u"Proprietes") {
      // The child is read completely before it is stored in props. If a nested element raises, the
      // unique_ptr frees the unfinished child and the parent never sees it.
      auto enfant = std::make_unique<TProprietes>();
      LireNiveau(*enfant, e);
      auto valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(std::move(enfant)));
      props.SetValeur(nom, std::move(valeur), false);
      // The entry is already stored, so the common SetValeur after the chain must not run for it.
      continue;
    } else {
      throw EExceptionSauvegardeurXML(Format(SauvegardeurXML_RS_TagInconnu_S, type));
    }
    props.SetValeur(nom, std::make_unique<TP::TValeurProp>(v), false);
  }
}

}  // namespace

void TSauvegardeurXML::Ecrire(const TProprietes &props) {
  EcrireNiveau(props, FNoeud);
}

int TSauvegardeurXML::Lire(TProprietes &props) {
  // Entries from an earlier read must not mix with the new ones.
  props.Vider();
  LireNiveau(props, FNoeud);
  return 0;
}

void TSauvegardeurXML::EcrireXML(const TProprietes &props, const TDomNode &noeud) {
  TSauvegardeurXML s(noeud);
  s.Ecrire(props);
}

int TSauvegardeurXML::LireXML(TProprietes &props, const TDomNode &noeud) {
  TSauvegardeurXML s(noeud);
  return s.Lire(props);
}
