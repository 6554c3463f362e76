#include "core/donnees/XMLUtils.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include <QFile>
#include <QRandomGenerator>

#include "core/donnees/FichierTexte.h"
#include "core/texte/Encodage.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(XMLUtils_RS_BaliseNonFermee, u"Balise non fermée");
RESOURCESTRING(XMLUtils_RS_CommentaireNonFerme, u"Commentaire non fermé");
RESOURCESTRING(XMLUtils_RS_TropDeBalisesFermantes, u"Trop de balises fermantes");
RESOURCESTRING(XMLUtils_RS_XsdBooleanIncorrect_S, u"%s n'est pas une valeur correcte pour un type xsd:boolean.");
RESOURCESTRING(XMLUtils_RS_RemplacementImpossible_SS, u"Impossible de remplacer le fichier \"%s\". %s");

namespace {

const QString DeclarationUtf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

bool EstBlanc(QStringView s) {
  for (QChar c : s)
    if (c.unicode() > u' ') return false;
  return true;
}

// The declaration of a produced text always names UTF-8.
QString VerifierDeclaration(const QString &texte) {
  if (!texte.startsWith(u"<?")) return DeclarationUtf8 + QStringLiteral("\r\n") + texte;
  const qsizetype fin = texte.indexOf(u"?>");
  if (fin < 0) return texte;
  const QStringView decl = QStringView(texte).left(fin);
  QString r = texte;
  const qsizetype enc = decl.indexOf(u"encoding");
  if (enc >= 0) {
    qsizetype i = enc + 8;
    while (i < fin && decl[i].isSpace()) ++i;
    if (i < fin && decl[i] == u'=') {
      ++i;
      while (i < fin && decl[i].isSpace()) ++i;
      if (i < fin && (decl[i] == u'"' || decl[i] == u'\'')) {
        const QChar guillemet = decl[i];
        const qsizetype debut = i + 1;
        const qsizetype finValeur = decl.indexOf(guillemet, debut);
        if (finValeur > 0 && decl.mid(debut, finValeur - debut).compare(u"UTF-8", Qt::CaseInsensitive) != 0)
          r.replace(debut, finValeur - debut, QStringLiteral("UTF-8"));
      }
    }
    return r;
  }
  const QString ajout = QStringLiteral(" encoding=\"UTF-8\"");
  const qsizetype ver = decl.indexOf(u"version");
  if (ver >= 0) {
    qsizetype i = ver + 7;
    while (i < fin && decl[i] != u'"' && decl[i] != u'\'') ++i;
    if (i < fin) {
      const qsizetype fermant = decl.indexOf(decl[i], i + 1);
      if (fermant > 0) {
        r.insert(fermant + 1, ajout);
        return r;
      }
    }
  }
  r.insert(fin, ajout);
  return r;
}

TDomNode Cible(const TDomNode &noeud, const QString &xpath) {
  return xpath.isEmpty() ? noeud : noeud.SelectNode(xpath);
}

}  // namespace

TDomDocument TXMLUtils::NouveauDocument() { return TDomDocument::Creer(); }

TDomDocument TXMLUtils::NouveauDocumentAvecRacine(const QString &racine) {
  TDomDocument d = TDomDocument::Creer();
  d.AppendChild(d.CreateProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  d.AppendChild(d.CreateElement(racine));
  return d;
}

QString TXMLUtils::DocumentEnChaine(const TDomDocument &document, bool formater) {
  QString texte = document.Xml();
  if (formater) texte = FormaterXML(texte);
  return VerifierDeclaration(texte);
}

void TXMLUtils::SauverDocument(const TDomDocument &document, const QString &fichier) {
  const QString contenu = DocumentEnChaine(document, true);
  const QString provisoire =
      fichier + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
  try {
    TFichierTexte f(provisoire, TFichierTexte::TMode::Creation);
    f.EcrireContenu(contenu, TEncoding::UTF8());
    f.Synchroniser();
  } catch (...) {
    QFile::remove(provisoire);
    throw;
  }
  const QByteArray cible = QFile::encodeName(fichier), temp = QFile::encodeName(provisoire);
  struct stat st;
  if (::stat(cible.constData(), &st) == 0) ::chmod(temp.constData(), st.st_mode & 07777);
  if (::rename(temp.constData(), cible.constData()) != 0) {
    const int e = errno;
    QFile::remove(provisoire);
    throw EWriteError(Format(XMLUtils_RS_RemplacementImpossible_SS, fichier, SysErrorMessage(ErreurDepuisErrno(e))));
  }
}

QString TXMLUtils::FormaterXML(const QString &contenu) {
  const QStringView s(contenu);
  const qsizetype n = s.size();
  QString r;
  r.reserve(n + n / 4);
  QString tabs;
  int niveau = 0;
  bool niveauOuvert = false;  // the previous tag opened a level
  qsizetype pos = 0;
  auto nouvelleLigne = [&] {
    r += u"\r\n";
    if (tabs.size() < niveau) tabs.fill(u'\t', niveau * 2);
    r += QStringView(tabs).left(niveau);
  };
  while (true) {
    qsizetype lt = s.indexOf(u'<', pos);
    // CDATA sections stay inside the text around them.
    while (lt >= 0 && lt + 2 < n && s[lt + 1] == u'!' && s[lt + 2] == u'[') {
      const qsizetype fin = s.indexOf(u"]]>", lt);
      if (fin < 0) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
      lt = s.indexOf(u'<', fin + 3);
    }
    const QStringView texte = s.mid(pos, (lt < 0 ? n : lt) - pos);
    if (!texte.isEmpty()) {
      // Blanks between tags are layout and go; the text of a value is data and stays whole,
      // including a value made only of blanks (between an opening tag and its closing tag).
      if (!EstBlanc(texte) || (niveauOuvert && lt >= 0 && lt + 1 < n && s[lt + 1] == u'/')) r += texte;
    }
    if (lt < 0) break;
    qsizetype finBalise;
    if (lt + 2 < n && s[lt + 1] == u'!' && s[lt + 2] == u'-') {
      const qsizetype f = s.indexOf(u"->", lt + 3);
      if (f < 0) throw Exception(LoadResString(XMLUtils_RS_CommentaireNonFerme));
      finBalise = f + 2;
    } else {
      const qsizetype f = s.indexOf(u'>', lt + 1);
      if (f < 0) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
      finBalise = f + 1;
    }
    const QStringView balise = s.mid(lt, finBalise - lt);
    if (balise.size() > 1 && balise[1] == u'/') {
      if (niveau == 0) throw Exception(LoadResString(XMLUtils_RS_TropDeBalisesFermantes));
      --niveau;
      if (niveauOuvert)
        niveauOuvert = false;
      else
        nouvelleLigne();
    } else {
      const QChar avantFin = balise.size() >= 2 ? balise[balise.size() - 2] : QChar();
      if (!r.isEmpty()) nouvelleLigne();
      if (avantFin == u'?' || avantFin == u'-' || avantFin == u'/') {
        niveauOuvert = false;
      } else {
        ++niveau;
        niveauOuvert = true;
      }
    }
    r += balise;
    pos = finBalise;
  }
  return r;
}

QString TXMLUtils::ValeurAttribut(const TDomNode &noeud, const QString &attribut) {
  if (!noeud || noeud.NodeType() != TTypeNoeudDom::Element) return {};
  return noeud.GetAttribute(attribut);
}

QString TXMLUtils::ValeurTexte(const TDomNode &noeud, const QString &xpath, const QString &defaut) {
  if (!noeud) return defaut;
  const TDomNode cible = Cible(noeud, xpath);
  if (!cible) return defaut;
  if (cible.NodeType() != TTypeNoeudDom::Element) return cible.NodeValue();
  for (TDomNode f = cible.FirstChild(); f; f = f.NextSibling())
    if (f.NodeType() == TTypeNoeudDom::Texte) return f.NodeValue();
  return defaut;
}

bool TXMLUtils::ValeurBool(const TDomNode &noeud, const QString &xpath, bool defaut) {
  const QString t = ValeurTexte(noeud, xpath, QString());
  if (t.isEmpty()) return defaut;
  return t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1";
}

int32_t TXMLUtils::ValeurInt(const TDomNode &noeud, const QString &xpath, int32_t defaut) {
  bool ok = false;
  const int32_t v = ValeurTexte(noeud, xpath, QString()).toInt(&ok, 10);
  return ok ? v : defaut;
}

int64_t TXMLUtils::ValeurInt64(const TDomNode &noeud, const QString &xpath, int64_t defaut) {
  bool ok = false;
  const int64_t v = ValeurTexte(noeud, xpath, QString()).toLongLong(&ok, 10);
  return ok ? v : defaut;
}

void TXMLUtils::AffecterAttribut(const TDomNode &noeud, const QString &attribut, const QString &valeur) {
  TDomNode n = noeud;
  if (valeur.isEmpty())
    n.RemoveAttribute(attribut);
  else
    n.SetAttribute(attribut, valeur);
}

void TXMLUtils::AffecterTexte(const TDomNode &noeud, const QString &valeur) {
  TDomNode n = noeud;
  for (TDomNode f = n.FirstChild(); f; f = f.NextSibling()) {
    if (f.NodeType() != TTypeNoeudDom::Texte) continue;
    if (valeur.isEmpty())
      n.RemoveChild(f);
    else
      f.SetNodeValue(valeur);
    return;
  }
  if (!valeur.isEmpty()) n.AppendChild(n.OwnerDocument().CreateTextNode(valeur));
}

TDomNode TXMLUtils::AjouterNoeudFils(const TDomNode &pere, const TDomNode &fils) {
  TDomNode p = pere;
  return p.AppendChild(fils);
}

TDomNode TXMLUtils::AjouterNoeudFils(const TDomNode &pere, const QString &nomFils) {
  TDomNode p = pere;
  return p.AppendChild(p.OwnerDocument().CreateElement(nomFils));
}

TDomNode TXMLUtils::AjouterNoeudTexte(const TDomNode &pere, const QString &nomFils, const QString &valeur) {
  TDomNode n = AjouterNoeudFils(pere, nomFils);
  if (!valeur.isEmpty()) AffecterTexte(n, valeur);
  return n;
}

TDomNode TXMLUtils::AjouterNoeudInt(const TDomNode &pere, const QString &nomFils, int32_t valeur) {
  return AjouterNoeudTexte(pere, nomFils, QString::number(valeur));
}

TDomNode TXMLUtils::AjouterNoeudInt64(const TDomNode &pere, const QString &nomFils, int64_t valeur) {
  return AjouterNoeudTexte(pere, nomFils, QString::number(valeur));
}

TDomNode TXMLUtils::AjouterNoeudBool(const TDomNode &pere, const QString &nomFils, bool valeur) {
  return AjouterNoeudTexte(pere, nomFils, valeur ? QStringLiteral("true") : QStringLiteral("false"));
}

void TXMLUtils::SupprimerNoeud(const TDomNode &noeud) {
  TDomNode parent = noeud.ParentNode();
  if (parent) parent.RemoveChild(noeud);
}

bool NoeudXPathExiste(const TDomNode &noeud, const QString &xpath) {
  return static_cast<bool>(noeud.SelectNode(xpath));
}

TDomNode SelectionnerNoeudXPath(const TDomNode &noeud, const QString &xpath) { return noeud.SelectNode(xpath); }

bool XsdBooleanVersBooleen(const QString &texte) {
  if (texte == u"false" || texte == u"0") return false;
  if (texte == u"true" || texte == u"1") return true;
  throw EConvertError(Format(XMLUtils_RS_XsdBooleanIncorrect_S, texte));
}

void TExtensionsMsxml::SetSelectionNamespaces(const TDomDocument &document, const QString &valeur) {
  TDomDocument d = document;
  d.SetSelectionNamespaces(valeur);
}
