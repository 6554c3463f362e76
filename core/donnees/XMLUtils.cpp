#include "core/donnees/XMLUtils.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "core/donnees/FichierTexte.h"
#include "core/texte/Encodage.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(XMLUtils_RS_BaliseNonFermee, u"Balise non fermée");
RESOURCESTRING(XMLUtils_RS_CommentaireNonFerme, u"Commentaire non fermé");
RESOURCESTRING(XMLUtils_RS_TropDeBalisesFermantes, u"Trop de balises fermantes");
RESOURCESTRING(XMLUtils_RS_XsdBooleanIncorrect_S,
               u"%s n'est pas une valeur correcte pour un type xsd:boolean.");
RESOURCESTRING(XMLUtils_RS_RemplacementImpossible_SS,
               u"Impossible de remplacer le fichier \"%s\". %s");

namespace {

const QString DeclarationUtf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Whether the text opens with the XML declaration: "<?xml" and a blank. Another processing
// instruction in first place ("<?xml-stylesheet ...?>") is data, never the declaration.
template <class Ch>
bool CommenceParDeclaration(std::basic_string_view<Ch> texte) {
  static const Ch debut[] = {'<', '?', 'x', 'm', 'l', 0};
  if (texte.size() < 6 || texte.substr(0, 5) != debut) return false;
  const Ch c = texte[5];
  return c == Ch(' ') || c == Ch('\t') || c == Ch('\r') || c == Ch('\n');
}

bool CommenceParDeclaration(const QString &texte) {
  return CommenceParDeclaration(std::u16string_view(
      reinterpret_cast<const char16_t *>(texte.utf16()), static_cast<size_t>(texte.size())));
}

// The declaration of a produced text always names UTF-8.
QString VerifierDeclaration(const QString &texte) {
  if (!CommenceParDeclaration(texte)) return DeclarationUtf8 + QStringLiteral("\r\n") + texte;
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
        if (finValeur > 0 &&
            decl.mid(debut, finValeur - debut).compare(u"UTF-8", Qt::CaseInsensitive) != 0)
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

TDomDocument TXMLUtils::NouveauDocument() {
  return TDomDocument::Creer();
}

TDomDocument TXMLUtils::NouveauDocumentAvecRacine(const QString &racine) {
  TDomDocument d = TDomDocument::Creer();
  d.AppendChild(d.CreateProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  d.AppendChild(d.CreateElement(racine));
  return d;
}

namespace {

template <class Ch>
bool EstBlancV(std::basic_string_view<Ch> s) {
  for (Ch c : s)
    if (static_cast<std::make_unsigned_t<Ch>>(c) > ' ') return false;
  return true;
}

// The layout of FormaterXML, fed in pieces. It works on the ASCII marks of the markup only, so it
// serves UTF-16 texts and UTF-8 bytes alike (SauverDocument formats the bytes it writes, piece by
// piece, without holding the whole text). Whatever cannot be decided yet (a tag not closed, a
// text whose next tag is unknown) waits for the next piece.
template <class Ch>
class TFormateurXml {
 public:
  using V = std::basic_string_view<Ch>;
  using TSortie = std::function<void(V)>;

  explicit TFormateurXml(TSortie sortie) : sortie_(std::move(sortie)) {}

  void Ajouter(V morceau) {
    attente_.append(morceau);
    Traiter(false);
  }
  void Terminer() { Traiter(true); }

 private:
  void Emettre(V v) {
    if (!v.empty()) {
      sortie_(v);
      sortieVide_ = false;
    }
  }
  void NouvelleLigne() {
    indentation_.assign(static_cast<size_t>(niveau_), Ch('\t'));
    indentation_.insert(0, 1, Ch('\n'));
    indentation_.insert(0, 1, Ch('\r'));
    Emettre(indentation_);
  }

  enum class TGenre { Element, Fermante, Commentaire, Instruction, Declaration };

  // Where the markup that opens at `lt` ends (just past its last character), or npos when its
  // end is not in the text yet. Each kind ends at its own mark, so a ">" or "->" in a comment's
  // or an instruction's data, or a quoted ">" in an attribute, does not end it early.
  static size_t FinMarque(V s, size_t lt, TGenre genre) {
    static const Ch finCommentaire[] = {'-', '-', '>', 0};
    static const Ch finInstruction[] = {'?', '>', 0};
    const size_t npos = V::npos;
    switch (genre) {
      case TGenre::Commentaire: {
        const size_t f = s.find(finCommentaire, lt + 4);
        return f == npos ? npos : f + 3;
      }
      case TGenre::Instruction: {
        const size_t f = s.find(finInstruction, lt + 2);
        return f == npos ? npos : f + 2;
      }
      default: {
        // Quoted values may hold ">"; a document type declaration holds its internal subset
        // between brackets, with declarations of its own.
        Ch guillemet = 0;
        int crochets = 0;
        for (size_t i = lt + 1; i < s.size(); ++i) {
          const Ch c = s[i];
          if (guillemet) {
            if (c == guillemet) guillemet = 0;
          } else if (c == Ch('"') || c == Ch('\'')) {
            guillemet = c;
          } else if (genre == TGenre::Declaration && c == Ch('[')) {
            ++crochets;
          } else if (genre == TGenre::Declaration && c == Ch(']') && crochets > 0) {
            --crochets;
          } else if (c == Ch('>') && crochets == 0) {
            return i + 1;
          }
        }
        return npos;
      }
    }
  }

  void Traiter(bool fin) {
    static const Ch finCData[] = {']', ']', '>', 0};
    const V s(attente_);
    const size_t npos = V::npos, n = s.size();
    size_t pos = debut_;
    while (true) {
      size_t lt = s.find(Ch('<'), std::max(pos, examine_));
      bool attendre = false;
      // CDATA sections stay inside the text around them.
      while (lt != npos) {
        if (lt + 2 >= n && !fin) {
          attendre = true;
          break;
        }
        if (!(lt + 2 < n && s[lt + 1] == Ch('!') && s[lt + 2] == Ch('['))) break;
        const size_t f = s.find(finCData, lt + 3);
        if (f == npos) {
          if (fin) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
          attendre = true;
          break;
        }
        lt = s.find(Ch('<'), f + 3);
      }
      // "<!--" takes four characters to tell from another declaration.
      if (!attendre && lt != npos && !fin && lt + 3 >= n && s[lt + 1] == Ch('!')) attendre = true;
      if (attendre) {
        examine_ = lt;
        break;
      }
      if (lt == npos) {
        if (!fin) {
          examine_ = n;
          break;
        }
        const V texte = s.substr(pos);
        if (!EstBlancV(texte)) Emettre(texte);
        pos = n;
        break;
      }
      const Ch apres = lt + 1 < n ? s[lt + 1] : Ch(0);
      TGenre genre = TGenre::Element;
      if (apres == Ch('/'))
        genre = TGenre::Fermante;
      else if (apres == Ch('?'))
        genre = TGenre::Instruction;
      else if (apres == Ch('!'))
        genre = lt + 3 < n && s[lt + 2] == Ch('-') && s[lt + 3] == Ch('-') ? TGenre::Commentaire
                                                                           : TGenre::Declaration;
      const size_t finBalise = FinMarque(s, lt, genre);
      if (finBalise == npos) {
        if (fin)
          throw Exception(LoadResString(genre == TGenre::Commentaire
                                            ? XMLUtils_RS_CommentaireNonFerme
                                            : XMLUtils_RS_BaliseNonFermee));
        examine_ = lt;
        break;
      }
      // Blanks between tags are layout and go; the text of a value is data and stays whole,
      // including a value made only of blanks (between an opening tag and its closing tag).
      const V texte = s.substr(pos, lt - pos);
      const bool fermante = genre == TGenre::Fermante;
      if (!texte.empty() && (!EstBlancV(texte) || (niveauOuvert_ && fermante))) Emettre(texte);
      const V balise = s.substr(lt, finBalise - lt);
      if (fermante) {
        if (niveau_ == 0) throw Exception(LoadResString(XMLUtils_RS_TropDeBalisesFermantes));
        --niveau_;
        if (niveauOuvert_)
          niveauOuvert_ = false;
        else
          NouvelleLigne();
      } else {
        if (!sortieVide_) NouvelleLigne();
        if (genre != TGenre::Element || balise[balise.size() - 2] == Ch('/')) {
          niveauOuvert_ = false;
        } else {
          ++niveau_;
          niveauOuvert_ = true;
        }
      }
      Emettre(balise);
      pos = finBalise;
      examine_ = pos;
    }
    debut_ = pos;
    // Drop what is consumed once it is worth the copy.
    if (debut_ > 65536 && debut_ * 2 > attente_.size()) {
      attente_.erase(0, debut_);
      examine_ = examine_ > debut_ ? examine_ - debut_ : 0;
      debut_ = 0;
    }
  }

  TSortie sortie_;
  std::basic_string<Ch> attente_;
  std::basic_string<Ch> indentation_;
  size_t debut_ = 0;    // consumed up to here
  size_t examine_ = 0;  // searched for "<" up to here without finding one
  int niveau_ = 0;
  bool niveauOuvert_ = false;  // the previous tag opened a level
  bool sortieVide_ = true;
};

}  // namespace

QString TXMLUtils::FormaterXML(const QString &contenu) {
  std::u16string r;
  r.reserve(static_cast<size_t>(contenu.size() + contenu.size() / 4));
  TFormateurXml<char16_t> f([&r](std::u16string_view v) { r.append(v); });
  f.Ajouter(std::u16string_view(reinterpret_cast<const char16_t *>(contenu.utf16()),
                                static_cast<size_t>(contenu.size())));
  f.Terminer();
  return QString(reinterpret_cast<const QChar *>(r.data()), static_cast<qsizetype>(r.size()));
}

QString TXMLUtils::DocumentEnChaine(const TDomDocument &document, bool formater) {
  // Formatted on the UTF-8 bytes, like SauverDocument, and decoded once.
  std::string texte = document.XmlUtf8Std();
  if (formater) {
    std::string forme;
    forme.reserve(texte.size() + texte.size() / 4);
    TFormateurXml<char> f([&forme](std::string_view v) { forme.append(v); });
    f.Ajouter(texte);
    f.Terminer();
    texte.swap(forme);
  }
  return VerifierDeclaration(QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size())));
}

void TXMLUtils::SauverDocument(const TDomDocument &document, const QString &fichier) {
  // DocumentEnChaine(document, true) as UTF-8, formatted and written piece by piece into a new
  // file (with the mode of the one it replaces), which then takes the place of the old one. Any
  // failure, a raising formatter included, abandons the new file and leaves the old one.
  TRemplacementFichier f(fichier);
  auto verifier = [&f, &fichier] {
    if (f.Erreur() == 0) return;
    const QString raison = SysErrorMessage(ErreurDepuisErrno(f.Erreur()));
    if (f.PendantEcriture())
      throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier, raison));
    throw EFOpenError(Format(FichierTexte_RS_OuvertureImpossible_SS, fichier, raison));
  };
  verifier();
  std::string tampon;
  bool premier = true;
  auto vider = [&] {
    if (premier) {
      // The declaration is the first tag: it is whole in the first piece written.
      QByteArray tete;
      size_t suite = 0;
      const bool declaration = CommenceParDeclaration(std::string_view(tampon));
      if (declaration && tampon.find("?>") != std::string::npos) {
        const size_t fin = tampon.find("?>") + 2;
        tete = VerifierDeclaration(QString::fromUtf8(tampon.data(), static_cast<qsizetype>(fin)))
                   .toUtf8();
        suite = fin;
      } else if (!declaration) {
        tete = (DeclarationUtf8 + QStringLiteral("\r\n")).toUtf8();
      }
      f.Ecrire(TEncoding::UTF8()->GetPreamble());
      f.Ecrire(tete);
      f.Ecrire(
          QByteArrayView(tampon.data() + suite, static_cast<qsizetype>(tampon.size() - suite)));
      premier = false;
    } else {
      f.Ecrire(QByteArrayView(tampon.data(), static_cast<qsizetype>(tampon.size())));
    }
    tampon.clear();
    verifier();
  };
  TFormateurXml<char> formateur([&](std::string_view v) {
    tampon.append(v);
    if (tampon.size() >= 256 * 1024) vider();
  });
  document.EcrireXml([&](const char *octets, size_t taille) {
    formateur.Ajouter(std::string_view(octets, taille));
  });
  formateur.Terminer();
  vider();
  if (f.Valider() != 0) {
    if (f.PendantEcriture()) verifier();
    throw EWriteError(Format(XMLUtils_RS_RemplacementImpossible_SS, fichier,
                             SysErrorMessage(ErreurDepuisErrno(f.Erreur()))));
  }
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

void TXMLUtils::AffecterAttribut(const TDomNode &noeud, const QString &attribut,
                                 const QString &valeur) {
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

TDomNode TXMLUtils::AjouterNoeudTexte(const TDomNode &pere, const QString &nomFils,
                                      const QString &valeur) {
  TDomNode n = AjouterNoeudFils(pere, nomFils);
  if (!valeur.isEmpty()) AffecterTexte(n, valeur);
  return n;
}

TDomNode TXMLUtils::AjouterNoeudInt(const TDomNode &pere, const QString &nomFils, int32_t valeur) {
  return AjouterNoeudTexte(pere, nomFils, QString::number(valeur));
}

TDomNode TXMLUtils::AjouterNoeudInt64(const TDomNode &pere, const QString &nomFils,
                                      int64_t valeur) {
  return AjouterNoeudTexte(pere, nomFils, QString::number(valeur));
}

TDomNode TXMLUtils::AjouterNoeudBool(const TDomNode &pere, const QString &nomFils, bool valeur) {
  return AjouterNoeudTexte(pere, nomFils,
                           valeur ? QStringLiteral("true") : QStringLiteral("false"));
}

void TXMLUtils::SupprimerNoeud(const TDomNode &noeud) {
  TDomNode parent = noeud.ParentNode();
  if (parent) parent.RemoveChild(noeud);
}

bool NoeudXPathExiste(const TDomNode &noeud, const QString &xpath) {
  return static_cast<bool>(noeud.SelectNode(xpath));
}

TDomNode SelectionnerNoeudXPath(const TDomNode &noeud, const QString &xpath) {
  return noeud.SelectNode(xpath);
}

bool XsdBooleanVersBooleen(const QString &texte) {
  if (texte == u"false" || texte == u"0") return false;
  if (texte == u"true" || texte == u"1") return true;
  throw EConvertError(Format(XMLUtils_RS_XsdBooleanIncorrect_S, texte));
}

void TExtensionsMsxml::SetSelectionNamespaces(const TDomDocument &document, const QString &valeur) {
  TDomDocument d = document;
  d.SetSelectionNamespaces(valeur);
}
